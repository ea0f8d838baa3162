#pragma once
// The form engine: every input screen of KV6C, KV6S and KV6R is a form, a list of fields
// drawn on the text screen and edited in place. A field's value is read back from the screen
// cells when the field is left, and checked by its type code (common/field_check.h).
//
// Use:
//   static constexpr FormSpec kOptionForm[] = {
//       {"14260106", " Enter Option ", ""},
//       {"END", "", ""}};
//   Form form(rt);                 // flavour of rt.id (KV6C / KV6S / KV6R)
//   ... draw the frame and the screen's own texts, set the title colours ...
//   form.loadForm(kOptionForm);
//   form.currentField = 1;
//   form.drawForm();
//   form.editForm();
//   if (form.escapeHit()) ...; if (form.functionKeyHit(1)) ...;
//   if (form.formChanged) use form.value(1);
//
// The three programs' differences are a FormFlavour; KV6S hands its leave routine in as
// Form::leaveRoutine.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/field_check.h"
#include "common/runtime.h"
#include "platform/keys.h"

namespace kv6 {

inline constexpr int kMaxFormFields = 50;
inline constexpr uint8_t kFieldStartMarker = 16;  // right-pointing triangle before a field
inline constexpr uint8_t kFieldEndMarker = 17;    // left-pointing triangle after a field

// One data line of a form: the 8-character spec (row 2 digits, column 2 digits, length 2
// digits, type code 2 characters), the label drawn left of the field, the default value.
// A spec of 4 characters ("1325") is a field without a length: never drawn nor entered, it
// keeps its default. A spec of 6 characters has no check. A form ends with an "END" line.
struct FormSpec {
  std::string_view spec;
  std::string_view label;
  std::string_view value;
};

// A loaded field.
struct FormField {
  std::string spec;
  std::string label;
  std::string value;

  int row() const;            // characters 1-2
  int column() const;         // characters 3-4
  int length() const;         // characters 5-6; 0 when there is no length part
  bool hasLength() const;     // the length part (characters 5-6) is not empty
  std::string typeCode() const;  // characters 7-8, "" when absent
  bool isEnd() const;         // spec "END" (or "end")
};

// How the engine differs from program to program.
struct FormFlavour {
  bool pageKeysAsF1F3 = false;   // PgDn is F1, PgUp is F3 (KV6C, KV6S)
  bool lineFeedEnds = false;     // LINE FEED ends the input like RETURN (KV6S)
  bool homeStoresOnlyEdited = false;  // Home stores the field only when it was edited (KV6S)
  bool endKeyGroups = false;     // End jumps between the task form's groups (KV6S)
  bool singleFieldEnds = false;  // a form of one 1-long field ends on any key (KV6S)
  bool symbolPreview = false;    // "AI" fields show their character, one character -> code (KV6C)
  bool f10Quits = false;         // enabled F10 returns to the system / to KV6D in demo (KV6C, KV6R)
  bool leaveKeys = false;        // enabled F7, F8, F10 run Form::leaveRoutine unstored (KV6S)

  static const FormFlavour& of(ProgramId program);
};

class Form {
 public:
  explicit Form(Runtime& rt);
  Form(Runtime& rt, const FormFlavour& flavour);

  // Reads spec, label, default triples into fields 1, 2, ... until an "END" line (stored as
  // the entry after the last field) or 50 fields. A form without "END" gets one after field 50.
  void loadForm(std::span<const FormSpec> lines);
  // Draws every field with a length: label, marker 16, blanks, marker 17, the value. Colours
  // are whatever the caller set.
  void drawForm();
  // Runs the input loop from `currentField` until RETURN with a valid field, ESC or an enabled
  // function key. May hand over (F10 in demo mode, the scheduler's leave keys) or quit.
  // Called again on the same form after ESC (or a called-off leave key) without drawing it
  // anew, it goes on from the cursor with the field's typing still counted as typed.
  void editForm();
  // Runs editForm again for as long as it ends on an invalid field (an enabled function key
  // ends the input whatever the check found). Returns false when ESC ended it. Afterwards
  // `formChanged` is 1 when anything was typed or erased in any of the runs.
  bool editUntilValid();
  // Stores the current field if it was edited and, when valid, moves one field in
  // `moveDirection` (fields without a length are skipped; past the ends it wraps).
  void nextField();
  // Reads the current field back from the screen (trailing blanks dropped), checks it, stores
  // the text as its value whatever the check found, and sets `fieldError`.
  void storeField();

  // Fields 1..fieldCount(); field(fieldCount() + 1) is the "END" entry.
  FormField& field(int n) { return fields_.at(n); }
  const FormField& field(int n) const { return fields_.at(n); }
  const std::string& value(int n) const { return fields_.at(n).value; }
  void setValue(int n, std::string_view v) { fields_.at(n).value = std::string(v); }
  void setLabel(int n, std::string_view l) { fields_.at(n).label = std::string(l); }
  // Switches a field off: spec, label and value "" (not drawn, not reachable).
  void switchOff(int n);
  int fieldCount() const { return endIndex_ - 1; }

  // How the last editForm ended (flags live in the Runtime, cleared by the screen frame too).
  bool escapeHit() const { return rt_.functionKeyFlags[11]; }
  bool functionKeyHit(int n) const { return rt_.functionKeyFlags.at(n); }
  bool lineFeedHit() const { return lineFeedHit_; }  // KV6S: LINE FEED ended the input
  const Key& lastKey() const { return lastKey_; }

  // Working values, named as the programs use them.
  int currentField = 1;
  int moveDirection = 1;  // 1 forward, 0 backward
  int fieldEdited = 0;
  int formChanged = 0;
  int fieldError = 0;
  std::string keyMask = "0000000001";  // character n "1" = Fn enabled
  FieldCheckContext checks;            // file count, nameOrNumber, task look-up ...
  // KV6S: called with 7, 8 or 10 for an enabled leave key; it normally hands over. When it
  // returns, the input ends without storing the field; the next editForm goes on in that field
  // from the cursor, with the field still counted as edited.
  std::function<void(int key)> leaveRoutine;

  const FormFlavour& flavour() const { return flavour_; }

 private:
  enum class Step { fieldStart, readKey, done };
  void goToFieldStart();
  Step handleExtended(const Key& key);
  Step handleCharacter(const Key& key);
  Step afterKey();
  Step functionKey(int n);
  void endKeyJump();
  void moveToFirstFieldWithLength();
  void placeCursor(int row, int col);
  void showSymbol(int row, int col, int code);
  void bell();

  Runtime& rt_;
  const FormFlavour& flavour_;
  std::array<FormField, kMaxFormFields + 2> fields_{};  // 1..50, then "END"
  int endIndex_ = 1;
  bool lineFeedHit_ = false;
  // Where ESC or a scheduler leave key that was called off left the input; the next editForm
  // on the same field goes on from there. loadForm and drawForm forget it.
  struct Resume {
    bool pending = false;
    int field = 0;
    int fieldEdited = 0;
  };
  Resume resume_;
  Key lastKey_{};
};

// The text of a field read back from the screen as storeField reads it: from `col` for
// `length` cells, trailing blanks dropped, leading and inner blanks kept.
std::string readFieldText(const TextScreen& screen, int row, int col, int length);

}  // namespace kv6
