/*
 * Reads and writes data files made of quoted or bare items separated by commas and line ends. The
 * reader walks one position through the bytes, and next() does the work for the other reading
 * calls; its flags record a file that ran short, was malformed or had the wrong type word. The
 * writer collects bytes and remembers whether a line is open, which decides where commas and line
 * ends go.
 */
#include "common/datafile.h"

#include "common/numbers.h"

namespace kv6 {

namespace {

constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

BellFn sessionBell(Machine& machine, const SessionState& session) {
  // Both objects are captured by reference and must outlive the returned function. The beep
  // setting is looked up at each ring, so a later change takes effect.
  return [&machine, &session] {
    if (session.beepOn == 1) machine.bell();
  };
}

DataFileReader::DataFileReader(std::string bytes) : bytes_(std::move(bytes)) {
  // Data ends at the first Ctrl-Z, or at the last byte when there is none; what follows the mark
  // is not read.
  end_ = bytes_.find(kCtrlZ);
  if (end_ == std::string::npos) end_ = bytes_.size();
  // A file saved by an editor that marks UTF-8: the mark is no part of the first item.
  if (bytes_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 && end_ >= kByteOrderMark.size())
    pos_ = kByteOrderMark.size();
}

bool DataFileReader::atEnd() const {
  std::size_t i = pos_;
  while (i < end_ && (isBlank(bytes_[i]) || isLineEnd(bytes_[i]))) ++i;
  return i >= end_;
}

std::string DataFileReader::next() {
  // After a failed type word each read gives an empty item without setting the ran-short flag.
  if (wrongFile_) return {};
  while (pos_ < end_ && (isBlank(bytes_[pos_]) || isLineEnd(bytes_[pos_]))) ++pos_;
  if (pos_ >= end_) {
    ranShort_ = true;
    return {};
  }
  std::string item;
  if (bytes_[pos_] == '"') {
    // The search for the closing quote crosses line ends. If a line "B lacks its closing quote and
    // "61" follows, the item runs to the quote before 61, and the 6 found after it marks the file
    // as malformed.
    const std::size_t close = bytes_.find('"', pos_ + 1);
    const std::size_t stop = (close == std::string::npos || close > end_) ? end_ : close;
    if (stop == end_) malformed_ = true;  // cut inside the item
    item = bytes_.substr(pos_ + 1, stop - pos_ - 1);
    pos_ = stop < end_ ? stop + 1 : end_;
    // After the closing quote: blanks, then one comma or one line end.
    while (pos_ < end_ && isBlank(bytes_[pos_])) ++pos_;
    if (pos_ < end_ && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) malformed_ = true;
    passItemEnd();
    return item;
  }
  // A bare item may be empty: a,,b gives "a", "" and "b". Blank lines give no item, as they are
  // skipped before an item starts.
  std::size_t stop = pos_;
  while (stop < end_ && bytes_[stop] != ',' && !isLineEnd(bytes_[stop])) ++stop;
  item = bytes_.substr(pos_, stop - pos_);
  while (!item.empty() && isBlank(item.back())) item.pop_back();
  pos_ = stop;
  passItemEnd();
  return item;
}

// Passes one separator at most, with CR LF counting as one. Taking a second comma would lose the
// empty item between them.
void DataFileReader::passItemEnd() {
  if (pos_ >= end_) return;
  if (bytes_[pos_] == ',') {
    ++pos_;
  } else if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < end_ && bytes_[pos_] == '\n') ++pos_;
  } else if (bytes_[pos_] == '\n') {
    ++pos_;
  }
}

float DataFileReader::nextNumber() { return singleOf(numericValue(next())); }

void DataFileReader::skip(int count) {
  for (int i = 0; i < count; ++i) next();
}

bool DataFileReader::checkTypeWord(std::string_view typeWord, const BellFn& bell) {
  if (wrongFile_) return false;
  if (next() == typeWord) return true;
  if (bell) bell();
  // Later checks on this reader fail at once, without a second bell.
  wrongFile_ = true;
  return false;
}

bool DataFileReader::checkTypeWord(std::string_view typeWord, Machine& machine,
                                   const SessionState& session) {
  return checkTypeWord(typeWord, sessionBell(machine, session));
}

ReleaseLine DataFileReader::readReleaseLine() {
  ReleaseLine line;
  line.release = next();
  line.installationText = next();
  return line;
}

std::string quotedItem(std::string_view text) {
  std::string item = "\"";
  for (char c : text) {
    // The reader ends a quoted item at the next quote and knows no escape, so a quote inside the
    // text is stored as an apostrophe.
    if (c == '"') {
      item += '\'';
    } else if (c == kCtrlZ) {
      item += ' ';  // read back, it would end the file's data here
    } else {
      item += c;
    }
  }
  item += '"';
  return item;
}

void DataFileWriter::item(std::string_view text) {
  if (lineOpen_) bytes_ += ',';
  bytes_ += quotedItem(text);
  lineOpen_ = true;
}

void DataFileWriter::endLine() {
  bytes_ += "\r\n";
  lineOpen_ = false;
}

void DataFileWriter::line(std::initializer_list<std::string_view> items) {
  // Closes a line left open by item(), so that these items start a line of their own.
  if (lineOpen_) endLine();
  for (std::string_view text : items) item(text);
  endLine();
}

void DataFileWriter::line(const std::vector<std::string>& items) {
  if (lineOpen_) endLine();
  for (const std::string& text : items) item(text);
  endLine();
}

void DataFileWriter::typeWordLine(std::string_view typeWord) { line({typeWord}); }

void DataFileWriter::releaseLine(const SessionState& session) {
  line({session.formatVersion, session.installationText});
}

void DataFileWriter::header(std::string_view typeWord, const SessionState& session) {
  typeWordLine(typeWord);
  releaseLine(session);
}

const std::string& DataFileWriter::bytes() {
  // Ends a last open line first; a second call adds nothing. The reference returned is to the
  // writer's own buffer, so it lasts no longer than the writer.
  if (lineOpen_) endLine();
  return bytes_;
}

}  // namespace kv6
