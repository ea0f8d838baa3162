#pragma once
// Text data files: lines of items in double quotes, separated by commas, ended by CR LF.
//
// Reading takes items one after another whatever their spread over lines:
//   - blanks, tabs and line ends before an item are passed over;
//   - an item that begins with a double quote runs to its closing quote (it may hold commas,
//     blanks and even line ends); the quotes are removed; after it, blanks and then one comma
//     or one line end are passed over;
//   - any other item runs to the next comma or line end (CR or LF), which is passed over;
//     its trailing blanks are removed; a comma straight away gives an empty item;
//   - a Ctrl-Z byte (the old end-of-file mark) ends the data like the end of the bytes;
//   - a UTF-8 byte order mark at the very start (an editor's) is passed over;
//   - past the end every item is "" and `ranShort()` tells that the file ended too early;
//   - a quoted item that has no closing quote, or whose closing quote is followed by anything
//     but blanks and a comma or a line end, is taken as read, and `damaged()` tells that the
//     file was cut or run together there (what follows may be read out of place).
//
// Every file the package writes begins with a type-word line and (except the resource file
// and the transfer file) the release line: the release text (session `formatVersion`) and the
// installation text (session `installationText`).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/session.h"
#include "platform/machine.h"

namespace kv6 {

// The type words of the package's text data files.
namespace typeword {
inline constexpr std::string_view config = "CONFIG";
inline constexpr std::string_view calendar = "CALENDAR";
inline constexpr std::string_view resource = "RESOURCE";
inline constexpr std::string_view project = "PROJECT";
inline constexpr std::string_view profile = "PROFILE";
inline constexpr std::string_view setup = "SETUP";  // report definition
}  // namespace typeword

// Line 2 of a text data file.
struct ReleaseLine {
  std::string release;         // "1.0" or "2.0"
  std::string installationText;
};

// Sounds the caller's bell; it decides whether the bell is on.
using BellFn = std::function<void()>;

// A bell that rings the machine's bell only when the session's `beepOn` is 1.
BellFn sessionBell(Machine& machine, const SessionState& session);

class DataFileReader {
 public:
  // `bytes`: the whole file as read by Disk::readFile.
  explicit DataFileReader(std::string bytes);

  // The next item; "" when the data has ended (then `ranShort()` becomes true) or when the
  // file was found to be of the wrong kind (then nothing more is read).
  std::string next();
  // numericValue of the next item, held within the float range (0 past the end).
  float nextNumber();
  // Passes over `count` items.
  void skip(int count);

  // Reads the first item and compares it with `typeWord`. On a mismatch sounds `bell` (when
  // given), sets the wrong-file flag and reads nothing more: every later next() gives "".
  // Returns true when the type word matched.
  bool checkTypeWord(std::string_view typeWord, const BellFn& bell);
  // Same, with the session's bell rule (bell only when `beepOn` is 1).
  bool checkTypeWord(std::string_view typeWord, Machine& machine, const SessionState& session);

  // The two items of line 2.
  ReleaseLine readReleaseLine();

  bool wrongFile() const { return wrongFile_; }
  // True once an item was asked for after the data had ended.
  bool ranShort() const { return ranShort_; }
  // True when the file ran short or an item read so far was cut or run into what follows:
  // the items read may be fewer than the file once held, or out of place.
  bool damaged() const { return ranShort_ || malformed_; }
  // True when an item read so far was cut or run into what follows (not counting a short end).
  bool itemCut() const { return malformed_; }
  // True when no item is left (only blanks and line ends remain).
  bool atEnd() const;

 private:
  // Passes over the one comma or line end (CR LF, CR or LF) that ends an item, if one is next.
  void passItemEnd();

  std::string bytes_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;  // first byte not part of the data (Ctrl-Z or the size)
  bool wrongFile_ = false;
  bool ranShort_ = false;
  bool malformed_ = false;
};

class DataFileWriter {
 public:
  // One line of quoted items, separated by commas, ended by CR LF.
  void line(std::initializer_list<std::string_view> items);
  void line(const std::vector<std::string>& items);
  // Item by item: item() adds one quoted item to the current line, endLine() ends the line.
  void item(std::string_view text);
  void endLine();

  // The type-word line, then the release line from the session's `formatVersion` and
  // `installationText`.
  void header(std::string_view typeWord, const SessionState& session);
  void typeWordLine(std::string_view typeWord);
  void releaseLine(const SessionState& session);

  // The file so far (a line begun with item() but not ended is ended first).
  const std::string& bytes();

 private:
  std::string bytes_;
  bool lineOpen_ = false;
};

// Writes a text as one item: in double quotes. The format has no way to hold a double quote
// inside an item, so any '"' in the text is written as "'" - otherwise the item would end early
// and every later item of the file would be read out of place. A Ctrl-Z byte is written as a
// blank: read back, it would end the file's data and every later item would be lost.
std::string quotedItem(std::string_view text);

}  // namespace kv6
