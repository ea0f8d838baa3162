#include "common/forms.h"

#include "common/colours.h"
#include "common/demo_playback.h"
#include "common/frame.h"
#include "common/keyboard.h"
#include "common/numbers.h"

namespace kv6 {
namespace {

int twoDigits(const std::string& spec, std::size_t pos) {
  if (spec.size() <= pos) return 0;
  return static_cast<int>(numericValue(std::string_view(spec).substr(pos, 2)));
}

constexpr FormFlavour kMainMenuFlavour{.pageKeysAsF1F3 = true, .symbolPreview = true,
                                       .f10Quits = true};
constexpr FormFlavour kSchedulerFlavour{.pageKeysAsF1F3 = true,
                                        .lineFeedEnds = true,
                                        .homeStoresOnlyEdited = true,
                                        .endKeyGroups = true,
                                        .singleFieldEnds = true,
                                        .leaveKeys = true};
constexpr FormFlavour kReportMenuFlavour{.f10Quits = true};
constexpr FormFlavour kPlainFlavour{};

// The double quote ends a quoted item of every data file; a value holding one would read back
// shifted, so no field accepts it.
constexpr uint8_t kDoubleQuote = '"';

// A code the engine writes into a field: 32-122 and 128-255 (123-127 and control codes are not).
bool isWritable(uint8_t c) { return (c >= 32 && c <= 122) || c >= 128; }

}  // namespace

// ---- FormField ----

int FormField::row() const { return twoDigits(spec, 0); }
int FormField::column() const { return twoDigits(spec, 2); }
int FormField::length() const { return twoDigits(spec, 4); }
bool FormField::hasLength() const { return spec.size() > 4 && !isEnd(); }
std::string FormField::typeCode() const { return spec.size() > 6 ? spec.substr(6, 2) : ""; }
bool FormField::isEnd() const { return spec == "END" || spec == "end"; }

const FormFlavour& FormFlavour::of(ProgramId program) {
  switch (program) {
    case ProgramId::KV6C: return kMainMenuFlavour;
    case ProgramId::KV6S: return kSchedulerFlavour;
    case ProgramId::KV6R: return kReportMenuFlavour;
    default: return kPlainFlavour;
  }
}

std::string readFieldText(const TextScreen& screen, int row, int col, int length) {
  // Read from the last position back to the first: blanks before any other character are
  // dropped, everything after the first non-blank is kept.
  std::string text;
  bool seenNonBlank = false;
  for (int c = col + length - 1; c >= col; --c) {
    if (c < 1 || c > kCols) continue;
    uint8_t ch = screen.charAt(row, c);
    if (ch == ' ' && !seenNonBlank) continue;
    seenNonBlank = true;
    text.insert(text.begin(), static_cast<char>(ch));
  }
  return text;
}

// ---- Form ----

Form::Form(Runtime& rt) : Form(rt, FormFlavour::of(rt.id)) {}
Form::Form(Runtime& rt, const FormFlavour& flavour) : rt_(rt), flavour_(flavour) {
  fields_[1].spec = "END";
}

void Form::loadForm(std::span<const FormSpec> lines) {
  int n = 1;
  for (const FormSpec& line : lines) {
    if (n > kMaxFormFields) break;
    FormField& f = fields_[n];
    f.spec = std::string(line.spec);
    f.label = std::string(line.label);
    f.value = std::string(line.value);
    if (f.isEnd()) break;
    ++n;
  }
  FormField& end = fields_[n];
  if (!end.isEnd()) end = FormField{"END", "", ""};
  endIndex_ = n;
  fieldError = 0;
  resume_ = Resume{};
}

void Form::switchOff(int n) {
  FormField& f = fields_.at(n);
  f.spec.clear();
  f.label.clear();
  f.value.clear();
}

void Form::drawForm() {
  resume_ = Resume{};  // the values are shown afresh: nothing typed is left to carry on with
  TextScreen& s = rt_.screen();
  for (int n = 1; n < endIndex_; ++n) {
    const FormField& f = fields_[n];
    if (!f.hasLength()) continue;
    const int r = f.row(), c = f.column(), len = f.length();
    s.setCursorVisible(false);
    const int labelCol = c - static_cast<int>(f.label.size()) - 1;
    s.locate(r, labelCol < 1 ? 1 : labelCol);
    s.print(f.label);
    s.print(std::string(1, static_cast<char>(kFieldStartMarker)));
    s.print(std::string(static_cast<std::size_t>(len), ' '));
    s.writeAt(r, c + len, std::string(1, static_cast<char>(kFieldEndMarker)));
    // A default longer than the field would overwrite its end marker: only the field is shown.
    s.writeAt(r, c, std::string_view(f.value).substr(0, static_cast<std::size_t>(len)));
    if (flavour_.symbolPreview && f.typeCode() == "AI")
      showSymbol(r, c + 6, static_cast<int>(numericValue(f.value)));
  }
}

void Form::showSymbol(int row, int col, int code) {
  // Blank, the character, blank, in the symbol colours; then title colours again.
  TextScreen& s = rt_.screen();
  const uint8_t attr = roleAttr(ColourRole::Symbol, rt_.useColour);
  const int r0 = s.cursorRow(), c0 = s.cursorCol();
  const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
  const uint8_t cells[3] = {' ', ch, ' '};
  for (int i = 0; i < 3; ++i)
    if (col + i >= 1 && col + i <= kCols) s.putCell(row, col + i, cells[i], attr);
  s.locate(r0, c0);
  setColour(rt_, ColourRole::Title);
}

void Form::bell() {
  if (rt_.session().beepOn == 1) rt_.machine().bell();
}

void Form::placeCursor(int row, int col) {
  rt_.screen().locate(row, col);
  rt_.screen().setCursorVisible(true);
}

void Form::goToFieldStart() {
  // A field whose last check failed stays "edited", so leaving it again checks it again.
  fieldEdited = fieldError != 0 ? 1 : 0;
  moveDirection = 1;
  showActivePage(rt_);
  const FormField& f = fields_.at(currentField);
  placeCursor(f.row(), f.column());
}

void Form::editForm() {
  rt_.screen().setCursorVisible(false);
  for (int n = 1; n <= 11; ++n) rt_.functionKeyFlags[n] = false;
  formChanged = 0;
  lineFeedHit_ = false;
  if (currentField < 1 || currentField >= endIndex_) currentField = 1;

  Step step = Step::fieldStart;
  if (resume_.pending && resume_.field == currentField) {
    fieldEdited = resume_.fieldEdited;
    placeCursor(rt_.screen().cursorRow(), rt_.screen().cursorCol());
    step = Step::readKey;
  }
  resume_ = Resume{};
  for (;;) {
    if (step == Step::fieldStart) goToFieldStart();
    lastKey_ = readKey(rt_);
    // An empty script line gives the empty key: nothing to act on.
    if (isNoKey(lastKey_)) {
      step = Step::readKey;
      continue;
    }
    step = lastKey_.extended() ? handleExtended(lastKey_) : handleCharacter(lastKey_);
    if (step == Step::done) return;
  }
}

bool Form::editUntilValid() {
  int changed = 0;
  do {
    editForm();
    changed |= formChanged;
    formChanged = changed;
    if (escapeHit()) return false;
  } while (fieldError != 0);
  return true;
}

Form::Step Form::functionKey(int n) {
  if (keyMask.size() < static_cast<std::size_t>(n) || keyMask[n - 1] != '1') {
    bell();
    return Step::readKey;  // the cursor stays where it was
  }
  rt_.functionKeyFlags[n] = true;
  if (flavour_.f10Quits && n == 10) quitPackage(rt_);
  if (flavour_.leaveKeys && (n == 7 || n == 8 || n == 10)) {
    if (leaveRoutine) leaveRoutine(n);
    // Called off: the input ends unstored, but what was typed stays on the screen and still
    // counts as typed, and the cursor is back where it was. The next editForm carries on from
    // there, so text typed before the key is neither lost nor typed over from the field start.
    resume_ = Resume{true, currentField, fieldEdited};
    return Step::done;
  }
  storeField();
  return Step::done;
}

void Form::moveToFirstFieldWithLength() {
  for (int n = 1; n < endIndex_; ++n) {
    if (fields_[n].hasLength()) {
      currentField = n;
      return;
    }
  }
  currentField = 1;
}

void Form::endKeyJump() {
  // The task form's groups: 1 stays; 2-8 to 9; 9-19 to 20; 20 and beyond back to 2.
  if (currentField >= 20)
    currentField = 2;
  else if (currentField >= 9)
    currentField = 20;
  else if (currentField >= 2)
    currentField = 9;
  if (currentField >= endIndex_) currentField = 1;
}

Form::Step Form::handleExtended(const Key& key) {
  TextScreen& s = rt_.screen();
  const int r = s.cursorRow(), c = s.cursorCol();
  switch (key.scan) {
    case scan::ShiftTab:
      moveDirection = 0;
      nextField();
      moveDirection = 1;
      return Step::fieldStart;
    case scan::Home:
      if (!flavour_.homeStoresOnlyEdited || fieldEdited == 1) storeField();
      if (fieldError == 0) moveToFirstFieldWithLength();
      return Step::fieldStart;
    case scan::Left:
      if (c > 1 && s.charAt(r, c - 1) != kFieldStartMarker) s.locate(r, c - 1);
      return Step::readKey;
    case scan::Right:
      if (c < kCols && s.charAt(r, c + 1) == kFieldEndMarker) {
        nextField();
        return fieldError != 0 ? Step::fieldStart : Step::readKey;
      }
      if (c < kCols) s.locate(r, c + 1);
      return Step::readKey;
    case scan::End:
      if (!flavour_.endKeyGroups || endIndex_ <= 9 || fields_[9].typeCode() != "TD") break;
      storeField();
      if (fieldError == 0) endKeyJump();
      return Step::fieldStart;
    case scan::PgDn:
      if (flavour_.pageKeysAsF1F3) return functionKey(1);
      break;
    case scan::PgUp:
      if (flavour_.pageKeysAsF1F3) return functionKey(3);
      break;
    default:
      if (key.scan >= scan::F1 && key.scan <= scan::F10) return functionKey(key.scan - 58);
      break;
  }
  return afterKey();
}

Form::Step Form::handleCharacter(const Key& key) {
  TextScreen& s = rt_.screen();
  uint8_t ch = key.ch;
  if (ch == keychar::Enter || (ch == keychar::LineFeed && flavour_.lineFeedEnds)) {
    storeField();
    if (fieldError != 0) return Step::fieldStart;
    lineFeedHit_ = ch == keychar::LineFeed;
    return Step::done;
  }
  if (ch == keychar::Tab) {
    nextField();
    return Step::fieldStart;
  }
  if (ch == keychar::Esc) {
    rt_.functionKeyFlags[11] = true;
    // Ended unstored, but the caller may go on with this form (the leave question answered
    // "no"): what was typed stays on the screen and must still count as typed, or leaving the
    // field would keep the old value under the new text.
    resume_ = Resume{true, currentField, fieldEdited};
    return Step::done;
  }
  const int r = s.cursorRow(), c = s.cursorCol();
  if (ch == keychar::Backspace) {
    fieldEdited = 1;
    formChanged = 1;
    if (c > 1 && s.charAt(r, c - 1) != kFieldStartMarker) {
      s.putCell(r, c - 1, ' ', s.currentAttr());
      s.locate(r, c - 1);
    }
    return Step::readKey;
  }
  if (ch == kDoubleQuote) {
    bell();
    return Step::readKey;
  }
  if (fields_.at(currentField).typeCode() != "LC" && ch >= 'a' && ch <= 'z')
    ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (isWritable(ch)) {
    s.putCell(r, c, ch, s.currentAttr());
    s.locate(r, c < kCols ? c + 1 : c);
    fieldEdited = 1;
    formChanged = 1;
  }
  return afterKey();
}

Form::Step Form::afterKey() {
  // KV6S: a form of one 1-long field ends on the first key.
  if (flavour_.singleFieldEnds && fieldCount() == 1 && fields_[1].hasLength() &&
      fields_[1].length() == 1) {
    storeField();
    if (fieldError == 0) return Step::done;
    formChanged = 0;
    return Step::fieldStart;
  }
  // Auto-advance: the cursor has reached the end marker, the field is full.
  TextScreen& s = rt_.screen();
  if (s.charAt(s.cursorRow(), s.cursorCol()) == kFieldEndMarker) {
    nextField();
    if (fieldError != 0) return Step::fieldStart;
  }
  return Step::readKey;
}

void Form::nextField() {
  rt_.screen().setCursorVisible(false);
  if (fieldEdited == 1) {
    storeField();
    if (fieldError != 0) return;
  }
  const int last = endIndex_ - 1;
  int n = currentField;
  // Fields without a length are skipped in both directions; the guard ends the search on a
  // form where no field has one.
  for (int guard = 0; guard <= 2 * kMaxFormFields; ++guard) {
    n += moveDirection == 1 ? 1 : -1;
    if (n <= 0) n = last;
    if (n <= 0 || fields_[n].isEnd() || fields_[n].hasLength()) break;
  }
  if (n <= 0 || fields_[n].isEnd() || !fields_[n].hasLength()) n = 1;
  currentField = n;
  // The new field starts unedited: leaving it untouched does not check its default.
  fieldEdited = 0;
  const FormField& f = fields_[n];
  placeCursor(f.row(), f.column());
}

void Form::storeField() {
  TextScreen& s = rt_.screen();
  s.setCursorVisible(false);
  FormField& f = fields_.at(currentField);
  const int r = f.row(), c = f.column();
  std::string text = readFieldText(s, r, c, f.length());
  const std::string code = f.typeCode();
  const bool symbolField = flavour_.symbolPreview && code == "AI";
  if (symbolField && text.size() == 1) {
    // One character stands for its code: "=" becomes " 61", written back into the field.
    std::string number = numberText(static_cast<uint8_t>(text[0]));
    text = number.size() > 3 ? number.substr(number.size() - 3) : number;
    const int r0 = s.cursorRow(), c0 = s.cursorCol();
    s.writeAt(r, c, text);
    s.locate(r0, c0);
  }
  checks.field1 = fields_[1].value;
  fieldError = checkField(rt_, text, code, checks);
  if (symbolField && fieldError == 0) showSymbol(r, c + 6, static_cast<int>(numericValue(text)));
  f.value = text;
  s.setCursorVisible(true);
}

}  // namespace kv6
