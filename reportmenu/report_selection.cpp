#include "reportmenu/report_selection.h"

#include <array>

#include "common/error_trap.h"
#include "common/field_check.h"
#include "common/file_chooser.h"

namespace kv6 {

namespace {

constexpr std::array<FormSpec, 6> kProjectChoiceForm{{
    {"184001DD", "      Enter Disk Drive Letter ", ""},
    {"194008FN", " Enter Project Name Or Number ", ""},
    {"204008FN", " Enter Project Name Or Number ", ""},
    {"214008FN", " Enter Project Name Or Number ", ""},
    {"224008FN", " Enter Project Name Or Number ", ""},
    {"END", "", ""},
}};

constexpr std::array<FormSpec, 6> kDefinitionChoiceForm{{
    {"184001DD", "    Enter Disk Drive Letter ", ""},
    {"194008FN", " Enter Setup Name Or Number ", ""},
    {"204008FN", " Enter Setup Name Or Number ", ""},
    {"214008FN", " Enter Setup Name Or Number ", ""},
    {"224008FN", " Enter Setup Name Or Number ", ""},
    {"END", "", ""},
}};

enum class Choice { made, escaped, nothingTyped };

bool isDriveLetter(const std::string& text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

// The form for the choice of one kind on `drive`, shown over the chooser screen. Returns the
// list it shows. An empty list switches off every field but the drive.
FileList showChoiceForm(ReportMenuState& state, std::span<const FormSpec> spec,
                        const FileKind& kind, char drive) {
  Runtime& rt = state.rt;
  Form& form = state.form;
  const FileList list = scanFiles(rt, drive, kind.extension);
  showChooser(rt, ChooserLayout::reportMenu(), kind, drive, list);
  form.loadForm(spec);
  form.setValue(1, std::string(1, drive));
  form.currentField = 2;
  form.checks.fileCount = list.count;
  form.checks.nameOrNumber = 0;
  if (list.count == 0) {
    for (int n = 2; n <= form.fieldCount(); ++n) form.switchOff(n);
    form.currentField = 1;
  }
  form.drawForm();
  return list;
}

// The name a field of the four-name forms stands for, by the rule of the chooser's name field:
// an entry of digits and blanks is a list number (blanks skipped, "1 2" is 12), an entry
// holding a letter is a name, so a name that begins with a digit ("1A") is not taken for entry
// 1 of the list. Blanks are removed from the name.
std::string nameOfEntry(Runtime& rt, const std::string& entry, const FileList& list) {
  FieldCheckContext fn;
  fn.fileCount = list.count;
  fieldErrorOf(rt, entry, "FN", fn);
  return resolveEntry(entry, fn.nameOrNumber, list);
}

// The drive a typed entry's file is on: a list number names a file of the listed drive; a
// typed name goes to the drive in the drive field, so a name typed together with a new drive
// letter is not put on the old drive (the same rule as the other choosers of the program).
char driveOfEntry(Runtime& rt, const std::string& entry, const std::string& driveField,
                  char listedDrive) {
  FieldCheckContext fn;
  fieldErrorOf(rt, entry, "FN", fn);
  if (fn.nameOrNumber == 1 || !isDriveLetter(driveField)) return listedDrive;
  return driveField[0];
}

// How the project choice and the definition choice differ.
struct FourNameChoice {
  std::span<const FormSpec> form;
  FileKind kind;
  bool stopWhenUntouched;  // RETURN without typing anything ends the choice
  bool collectInProjectFile;  // the names pass through the session's projectFile
};

// One of the two four-name choices. Fields 2 to 5 set paths 1 to 4; an empty field keeps the
// path chosen earlier in this run.
Choice chooseFour(ReportMenuState& state, const FourNameChoice& how,
                  std::array<std::string, kTransferSlots + 1>& paths) {
  const std::span<const FormSpec> spec = how.form;
  const FileKind& kind = how.kind;
  Form& form = state.form;
  char drive = dataDriveLetter(state.session());
  FileList list = showChoiceForm(state, spec, kind, drive);
  for (;;) {
    form.editForm();
    if (form.escapeHit()) return Choice::escaped;
    if (form.value(2).empty() && form.formChanged == 1) {
      if (isDriveLetter(form.value(1))) drive = form.value(1)[0];
      list = showChoiceForm(state, spec, kind, drive);
      continue;
    }
    break;
  }
  if (how.stopWhenUntouched && form.formChanged == 0) return Choice::nothingTyped;

  // Project names pass through projectFile on the way, which is left holding the name of the
  // last field (or "" when it is empty) for the programs that follow.
  std::string name;
  std::string& collected = how.collectInProjectFile ? state.session().projectFile : name;
  for (int position = 1; position <= kTransferSlots; ++position) {
    collected = "";
    const std::string& entry = form.value(position + 1);
    if (entry.empty()) continue;
    collected = nameOfEntry(state.rt, entry, list);
    const char on = driveOfEntry(state.rt, entry, form.value(1), drive);
    paths[position] = std::string{on, ':'} + collected + "." + std::string(kind.extension);
  }
  return Choice::made;
}

// The profile choice: an empty name gives the path "".
Choice chooseProfile(ReportMenuState& state, std::string& path) {
  Runtime& rt = state.rt;
  Form& form = state.form;
  char drive = dataDriveLetter(state.session());
  for (;;) {
    const FileList list = scanFiles(rt, drive, kProfilesKindR.extension);
    showChooser(rt, ChooserLayout::reportMenu(), kProfilesKindR, drive, list);
    loadChooserForm(form, drive, list);
    if (list.count == 0) {
      form.switchOff(2);
      form.currentField = 1;
    }
    form.drawForm();
    form.editForm();
    if (form.escapeHit()) return Choice::escaped;
    if (form.value(2).empty() && form.formChanged == 1) {
      if (isDriveLetter(form.value(1))) drive = form.value(1)[0];
      continue;
    }
    if (form.value(2).empty()) {
      path = "";
      return Choice::made;
    }
    const std::string& entry = form.value(2);
    const std::string name = nameOfEntry(rt, entry, list);
    const char on = driveOfEntry(rt, entry, form.value(1), drive);
    path = std::string{on, ':'} + name + "." + std::string(kProfilesKindR.extension);
    return Choice::made;
  }
}

}  // namespace

void selectAndPrint(ReportMenuState& state) {
  const FourNameChoice projects{kProjectChoiceForm, kProjectsKindR, false, true};
  const FourNameChoice definitions{kDefinitionChoiceForm, kDefinitionsKindR, true, false};
  if (chooseFour(state, projects, state.projectPaths) != Choice::made) return;
  if (chooseFour(state, definitions, state.definitionPaths) != Choice::made) return;
  std::string profilePath;
  if (chooseProfile(state, profilePath) != Choice::made) return;

  TransferFile transfer;
  transfer.projectPaths = state.projectPaths;
  transfer.definitionPaths = state.definitionPaths;
  transfer.profilePath = profilePath;
  const int failed = trapped(state.rt, reportmenu_location::writeTransferFile,
                             [&] { return writeTransferFile(state.disk(), transfer); });
  // Without the new transfer file the print program would print the previous choice.
  if (failed) return;
  handOver("KV6P");
}

}  // namespace kv6
