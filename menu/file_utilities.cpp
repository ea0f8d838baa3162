#include "menu/file_utilities.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/calendar.h"
#include "common/colours.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/field_check.h"
#include "common/file_chooser.h"
#include "common/forms.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/save_recovery.h"
#include "menu/file_utility_copy.h"

namespace kv6::menu {

namespace {

// Error-log locations of the rename and delete steps (the copy's are in file_utility_copy.cpp).
// 4602, 4603 and 4605 were the task file's own rename, undo and delete (now one unit with the
// definition); the numbers are not given again.
constexpr int kRenameLocation = 4601;
constexpr int kDeleteLocation = 4604;
constexpr int kNewTaskFileLocation = 4606;

constexpr int kMessageNotFound = 32;  // a file that must exist cannot be opened / no name
constexpr int kMessageBadName = 27;   // a name holds a character other than letters and digits
constexpr int kMessageFunction = 44;  // the function is not R, D or C
constexpr int kMessageExists = 45;    // a file of the new name is already there

// The five kinds: menu line, the chooser's kind, the existence type applied to the chosen
// file. A project is the definition (.KVP) with its task file (.KVT) and, when it has
// baselines, its baseline file (.KVB).
struct UtilityKind {
  std::string_view menuLine;
  FileKind kind;
  std::string_view existenceType;
};

constexpr std::array<UtilityKind, 5> kUtilityKinds{{
    {" 1  Calendar Files     ", kCalendarKind, "CF"},
    {" 2  Resource Files     ", kResourceKind, "RF"},
    {" 3  Project Files      ", kProjectKind, "TF"},
    {" 4  Device Profiles    ", kDeviceKind, "OF"},
    {" 5  Report Definitions ", kReportKind, "PF"},
}};

bool isProject(const UtilityKind& kind) { return kind.kind.extension == kProjectKind.extension; }

constexpr FormSpec kUtilityMenuForm[] = {
    {"13310105", "             Enter Option: ", ""},
    {"143101AD", " (R)ename,(D)elete,(C)opy: ", ""},
    {"END", "", ""},
};

enum class Function { rename, remove, copy };

// A function's form: field 1 the drive, field 2 the name or list number, field 3 (rename and
// copy) the new name. The result line of the function is shown at `resultColumn`.
struct FunctionForm {
  std::string_view title;
  std::array<FormSpec, 4> specs;
  bool hasNewName;
  int resultColumn;
};

constexpr FunctionForm kRenameForm{
    " RENAME UTILITY ",
    {{{"194001DD", "          Enter Disk Drive Letter ", ""},
      {"204008FN", " Name Or Number Of File To Rename ", ""},
      {"214008NF", "                    New File Name ", ""},
      {"END", "", ""}}},
    true,
    25};

constexpr FunctionForm kDeleteForm{
    " DELETE UTILITY ",
    {{{"204001DD", "          Enter Disk Drive Letter ", ""},
      {"214008FN", " Name Or Number Of File To Delete ", ""},
      {"END", "", ""},
      {"END", "", ""}}},
    false,
    30};

constexpr FunctionForm kCopyForm{
    " COPY UTILITY ",
    {{{"194001DD", "        Enter Disk Drive Letter ", ""},
      {"204010FN", " Name Or Number Of File To Copy ", ""},
      {"214010NF", "                  New File Name ", ""},
      {"END", "", ""}}},
    true,
    25};

const FunctionForm& formOf(Function f) {
  switch (f) {
    case Function::rename: return kRenameForm;
    case Function::remove: return kDeleteForm;
    case Function::copy: return kCopyForm;
  }
  return kRenameForm;
}

constexpr int kDriveField = 1, kNameField = 2, kNewNameField = 3;

// The text shown on the utility menu after an action, once; with a message for row 24.
// `writeGivenUp`: a copy whose target could not be written (the user gave up at the
// disk-error dialogue); the function form stays with what was typed so that it can be tried
// again.
struct ResultLine {
  std::string text;
  int column = 0;
  int message = 0;
  bool writeGivenUp = false;
  // What the disk met of another save's leftovers in the folder (70, 71 or 51 with the files):
  // shown in place of `message`.
  ScreenLine said;
};

struct Choice {
  const UtilityKind* kind;
  Function function;
};

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A file name of the package: 1 to 8 capital letters and digits.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!isLetter(c) && !isDigit(c)) return false;
  return true;
}

// The refusal of a new name as typed (blanks removed), 0 when it is a plain name - for a copy
// optionally after "d:". A drive with no name after it is no name (32); anything else that is
// not 1 to 8 letters and digits is a bad name (27).
int newNameMessage(std::string_view text, bool driveAllowed) {
  if (driveAllowed && text.size() >= 2 && text[1] == ':') {
    if (!isLetter(text[0])) return kMessageBadName;
    text.remove_prefix(2);
    if (text.empty()) return kMessageNotFound;
  }
  return isPlainName(text) ? 0 : kMessageBadName;
}

char driveOf(const std::string& value, char otherwise) {
  return !value.empty() && isLetter(value[0]) ? value[0] : otherwise;
}

// ---- The utility menu ----

void drawUtilityMenu(Runtime& rt, const ResultLine& pending) {
  TextScreen& s = rt.screen();
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  s.writeAt(2, 32, " UTILITY MENU ");
  for (int k = 0; k < static_cast<int>(kUtilityKinds.size()); ++k)
    s.writeAt(6 + k, 30, kUtilityKinds[k].menuLine);
  if (!pending.text.empty()) {
    setColour(rt, ColourRole::Accent);
    s.writeAt(16, pending.column, pending.text);
  }
  setColour(rt, ColourRole::Prompt);
  s.writeAt(18, 8, " Enter The Option And Function You Wish To Perform And Press RETURN ");
  setColour(rt, ColourRole::Title);
  if (pending.said.number != 0)
    showScreenLine(rt, pending.said);
  else if (pending.message != 0)
    showMessage(rt, pending.message);
}

std::optional<Function> functionOf(const std::string& value) {
  if (value == "R") return Function::rename;
  if (value == "D") return Function::remove;
  if (value == "C") return Function::copy;
  return std::nullopt;
}

const UtilityKind* kindOf(const std::string& value) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '5') return nullptr;
  return &kUtilityKinds[static_cast<std::size_t>(value[0] - '1')];
}

// Runs the option and function form; nullopt for ESC. The form can be ended with RETURN in the
// option field while the function field is still empty: that is refused with message 44 and
// the cursor goes to the function field.
std::optional<Choice> chooseUtility(Runtime& rt) {
  Form form(rt);
  form.loadForm(kUtilityMenuForm);
  form.currentField = 1;
  form.drawForm();
  for (;;) {
    form.editForm();
    if (form.escapeHit()) return std::nullopt;
    if (form.fieldError != 0) continue;
    const UtilityKind* kind = kindOf(form.value(1));
    if (kind == nullptr) {
      showMessage(rt, msg::outOfRange, "05");
      form.currentField = 1;
      continue;
    }
    std::optional<Function> function = functionOf(form.value(2));
    if (!function) {
      showMessage(rt, kMessageFunction);
      form.currentField = 2;
      continue;
    }
    return Choice{kind, *function};
  }
}

// ---- The actions ----

ResultLine failure(const std::string& oldName, std::string_view what, int column, int message = 0) {
  return {" " + oldName + std::string(what), column, message};
}

// The message shown with a failed rename: a name that is taken (45), a file that is not
// there (32); the disk-error dialogue has already spoken for the other failures.
int renameMessage(int error) {
  if (error == err::fileExists) return kMessageExists;
  if (error == err::fileNotFound) return kMessageNotFound;
  return 0;
}

// A project's pair is renamed and deleted as one unit on the disk: both files or neither.
ResultLine renameFiles(Runtime& rt, const UtilityKind& kind, const std::string& oldName,
                       const std::string& newName, int column) {
  Disk& disk = rt.machine().disk;
  const std::string ext = "." + std::string(kind.kind.extension);
  std::vector<std::pair<std::string, std::string>> moves{{oldName + ext, newName + ext}};
  if (isProject(kind)) moves.emplace_back(oldName + ".KVT", newName + ".KVT");
  // A project's baselines go with it, in the same unit.
  if (isProject(kind) && disk.exists(oldName + ".KVB") == 0)
    moves.emplace_back(oldName + ".KVB", newName + ".KVB");
  const int e = trapped(rt, kRenameLocation, [&] { return disk.renameFiles(moves); });
  if (e == 0) return {" " + oldName + " File Renamed To " + newName + " ", column, 0, false, savedLine(rt)};
  if (isProject(kind) && e == err::fileNotFound && disk.exists(oldName + ext) == 0)
    return failure(oldName, " Not Renamed: Task File Not Found ", column, kMessageNotFound);
  // Leftovers of another save kept as found refuse the rename as a taken name would: they are
  // named, not the name.
  ResultLine failed = failure(oldName, " File Not Renamed ", column, renameMessage(e));
  failed.said = refusalLine(rt, e);
  return failed;
}

// A task file that was never there is no failure.
ResultLine deleteFiles(Runtime& rt, const UtilityKind& kind, const std::string& oldName,
                       int column) {
  Disk& disk = rt.machine().disk;
  const std::string ext = "." + std::string(kind.kind.extension);
  std::vector<std::string> paths{oldName + ext};
  if (isProject(kind)) paths.push_back(oldName + ".KVT");
  if (isProject(kind)) paths.push_back(oldName + ".KVB");  // its baselines, when it has any
  if (const int e = trapped(rt, kDeleteLocation, [&] { return disk.removeFiles(paths); }); e != 0) {
    ResultLine failed = failure(oldName, " File Not Deleted ", column);
    failed.said = refusalLine(rt, e);
    return failed;
  }
  return {" " + oldName + " File Deleted ", column, 0, false, savedLine(rt)};
}

ResultLine copyFiles(Runtime& rt, const UtilityKind& kind, const std::string& oldName,
                     const std::string& newName, int column) {
  switch (copyDataFile(rt, oldName, newName, kind.kind.extension)) {
    case CopyOutcome::copied:
      return {" " + oldName + " File Copied To " + newName + " ", column, 0, false, savedLine(rt)};
    case CopyOutcome::sourceMissing:
      return failure(oldName, " File Not Copied ", column, kMessageNotFound);
    case CopyOutcome::taskFileMissing:
      return failure(oldName, " Not Copied: Task File Not Found ", column, kMessageNotFound);
    case CopyOutcome::noEndRecord:
      return failure(oldName, " Not Copied: Task File Has No End Record ", column);
    case CopyOutcome::writeFailed: {
      ResultLine given = failure(oldName, " File Not Copied ", column);
      given.writeGivenUp = true;
      return given;
    }
  }
  return failure(oldName, " File Not Copied ", column);
}

// ---- One utility ----

// A task file, or a project's baseline file, of that name.
bool taskFileThere(Runtime& rt, const std::string& name) {
  Disk& disk = rt.machine().disk;
  if (trapped(rt, kNewTaskFileLocation, [&] { return disk.exists(name + ".KVT"); }) == 0) return true;
  return trapped(rt, kNewTaskFileLocation, [&] { return disk.exists(name + ".KVB"); }) == 0;
}

// What the function form's values lead to.
enum class Next { runFormAgain, relist, act };

struct Target {
  std::string oldName;  // drive ":" name
  std::string newName;  // drive ":" name, rename and copy
};

// Checks the function form's values and composes the names. On a refusal the message is shown
// and `form.currentField` names the field to edit.
Next checkValues(Runtime& rt, const UtilityKind& kind, const FunctionForm& spec, Form& form,
                 const FileList& list, char& drive, Target& target) {
  const char typedDrive = driveOf(form.value(kDriveField), drive);
  const std::string name = withoutBlanks(form.value(kNameField));
  const std::string newText = spec.hasNewName ? withoutBlanks(form.value(kNewNameField)) : "";
  if (name.empty() && newText.empty()) {
    drive = typedDrive;
    return Next::relist;
  }
  if (name.empty()) {
    showMessage(rt, kMessageNotFound);
    form.currentField = kNameField;
    return Next::runFormAgain;
  }

  // Which the entry is (name or list number) is found again from the value as it stands.
  if (checkField(rt, form.value(kNameField), "FN", form.checks) != 0) {
    form.currentField = kNameField;
    return Next::runFormAgain;
  }
  const int nameOrNumber = form.checks.nameOrNumber;
  // A list number names a file of the listed drive; a typed name goes to the drive in the drive
  // field, so a name typed together with a new drive letter is never taken from the old drive.
  const char actDrive = nameOrNumber == 1 ? drive : typedDrive;
  target.oldName = std::string{actDrive, ':'} + resolveEntry(form.value(kNameField), nameOrNumber, list);
  if (checkField(rt, target.oldName, kind.existenceType, form.checks) != 0) {
    form.currentField = kNameField;
    return Next::runFormAgain;
  }
  // A file another copy has open for editing is its: renaming, deleting or copying it here
  // would pull it from under that copy, or copy a state that copy is about to replace.
  if (openInAnotherCopy(rt, target.oldName + "." + std::string(kind.kind.extension),
                        target.oldName))
    return Next::runFormAgain;
  if (!spec.hasNewName) return Next::act;

  form.currentField = kNewNameField;
  if (checkField(rt, newText, "BF", form.checks) != 0) return Next::runFormAgain;
  const bool copy = &spec == &kCopyForm;
  if (int message = newNameMessage(newText, copy); message != 0) {
    showMessage(rt, message);
    return Next::runFormAgain;
  }
  // The new name must not exist on the drive it goes to (the drive the files are on, or the
  // drive a copy's new name names); nothing is replaced by a rename or a copy.
  form.checks.utilityDrive = actDrive;
  if (checkField(rt, newText, "NF", form.checks) != 0) return Next::runFormAgain;
  target.newName = newText.find(':') != std::string::npos ? newText
                                                          : std::string{actDrive, ':'} + newText;
  // A task file (or baseline file) left without its definition under the new name would be
  // paired with the renamed or copied definition (or replaced by the copied one): refused too.
  if (isProject(kind) && taskFileThere(rt, target.newName)) {
    showMessage(rt, kMessageExists);
    return Next::runFormAgain;
  }
  return Next::act;
}

ResultLine act(Runtime& rt, const UtilityKind& kind, Function function, const Target& target,
               int column) {
  // A calendar renamed, deleted or copied: a calendar name may now mean another file.
  if (kind.kind.extension == kCalendarKind.extension) calendarFilesChanged(rt.session());
  switch (function) {
    case Function::rename: return renameFiles(rt, kind, target.oldName, target.newName, column);
    case Function::remove: return deleteFiles(rt, kind, target.oldName, column);
    case Function::copy: return copyFiles(rt, kind, target.oldName, target.newName, column);
  }
  return {};
}

ResultLine runUtility(Runtime& rt, const UtilityKind& kind, Function function) {
  const FunctionForm& spec = formOf(function);
  char drive = dataDriveLetter(rt.session());  // the kind's current drive and the utility drive
  Form form(rt);
  for (;;) {
    const FileList list = scanFiles(rt, drive, kind.kind.extension);
    showChooser(rt, ChooserLayout::mainMenu(), kind.kind, drive, list);
    rt.screen().writeAt(2, 32, spec.title);
    form.loadForm(spec.specs);
    form.setValue(kDriveField, std::string(1, drive));
    form.checks.fileCount = list.count;
    form.checks.nameOrNumber = 0;
    form.checks.utilityDrive = drive;
    form.checks.utilityExtension = std::string(kind.kind.extension);
    form.keyMask = "0000000001";
    form.currentField = kNameField;
    form.drawForm();

    // A copy given up at the disk-error dialogue keeps the form as typed and says so
    // (message 52): RETURN tries it again; ESC leaves with the failure on the result line.
    ResultLine givenUp;
    bool typed = false;
    Next next = Next::runFormAgain;
    while (next != Next::relist) {
      form.checks.utilityDrive = drive;
      form.editForm();
      if (form.escapeHit()) return givenUp;
      typed = typed || form.formChanged == 1;
      if (!typed) return {};
      if (form.fieldError != 0) continue;
      Target target;
      next = checkValues(rt, kind, spec, form, list, drive, target);
      if (next != Next::act) continue;
      ResultLine result = act(rt, kind, function, target, spec.resultColumn);
      if (!result.writeGivenUp) return result;
      givenUp = result;
      // Leftovers of another save kept as found refuse every write into their folder: they
      // are named (51) in place of message 52.
      givenUp.said = refusalLine(rt, err::fileExists);
      if (givenUp.said.number != 0)
        showScreenLine(rt, givenUp.said);
      else
        showMessage(rt, msg::notSavedKept);
    }
  }
}

}  // namespace

void runFileUtilities(Runtime& rt) {
  ResultLine pending;
  for (;;) {
    drawUtilityMenu(rt, pending);
    pending = {};  // the result line is shown once
    std::optional<Choice> choice = chooseUtility(rt);
    if (!choice) return;
    pending = runUtility(rt, *choice->kind, choice->function);
  }
}

}  // namespace kv6::menu
