#include "menu/project_definition.h"

#include <string>

#include "common/calendar.h"
#include "common/colours.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/field_check.h"
#include "common/forms.h"
#include "common/kept_files.h"
#include "common/messages.h"
#include "common/frame.h"
#include "common/project_file.h"
#include "common/save_recovery.h"
#include "menu/file_places.h"
#include "menu/launch.h"
#include "menu/main_menu.h"

namespace kv6::menu {

namespace {

// The start date's default (field 3) is today's date, put in after loading.
constexpr FormSpec kDefinitionForm[] = {
    {"072540LC", "    Name Of Project ", ""},
    {"082525LC", "     Project Leader ", ""},
    {"092506SD", " Project Start Date ", ""},
    {"112510CF", " Calendar File Name ", "CALENDAR"},
    {"122510RF", " Resource File Name ", "RESOURCE"},
    {"143401TS", " Time Scale Code ", "D"},
    {"163401YN", " Compute Critical Path? (Y/N) ", "Y"},
    {"182510PF", " Quick Print Report ", ""},
    {"END", "", ""},
};

// Reads the definition file into the session and the form; a file that cannot be read is a
// new project with the form's defaults, unless a task file of the name is there: a new
// project's save would replace those tasks with none, so it is refused as a definition that
// cannot be opened (a definition missing, or a folder or pipe in its place).
void loadDefinition(Runtime& rt, Form& form) {
  SessionState& s = rt.session();
  std::string bytes;
  if (trapped(rt, place::readProject,
              [&] { return rt.machine().disk.readFile(s.projectFile, bytes); }) != 0) {
    if (rt.machine().disk.exists(taskFileName(s.projectFile)) == 0) {
      sessionBell(rt.machine(), s)();
      handOverMissingFile(rt, s.projectFile);
    }
    s.newProject = "Y";
    return;
  }
  s.newProject = "";
  bool wrongFile = false;
  ProjectDefinition d = parseProjectDefinition(bytes, wrongFile);
  // A definition that cannot be read says nothing sure about its task file's record length:
  // beside a task file it is refused as a file that cannot be opened, and the task file is
  // neither read with a guessed layout nor replaced by a save.
  if (definitionUnreadable(d, wrongFile) &&
      rt.machine().disk.exists(taskFileName(s.projectFile)) == 0) {
    sessionBell(rt.machine(), s)();
    handOverMissingFile(rt, s.projectFile);
  }
  if (wrongFile) {
    sessionBell(rt.machine(), s)();
    return;
  }
  storeProjectDefinition(d, s);
  const std::string* values[] = {&d.projectName,  &d.projectLeader, &d.startDate,
                                 &d.calendarFile, &d.resourceFile,  &d.timeScale,
                                 &d.criticalPath, &d.quickPrintReport};
  for (int n = 1; n <= 8; ++n) form.setValue(n, *values[n - 1]);
}

// The first field of a definition read from its file whose value the form would refuse (a
// start date that is no date, a time scale other than D, W or M, an answer other than Y or N:
// a file damaged or edited by hand), 0 when none. The file names are checked at the launch.
// The caller puts the cursor there with the field's message, so that RETURN checks it before
// the project can open on it.
int firstRefusedField(Runtime& rt, const Form& form, int& message) {
  FieldCheckContext checks;
  for (int n = 1; n <= 8; ++n) {
    const std::string_view spec = kDefinitionForm[n - 1].spec;
    const std::string_view typeCode = spec.substr(6, 2);
    if (typeCode != "SD" && typeCode != "TS" && typeCode != "YN") continue;
    std::string text = form.value(n);
    text.erase(text.find_last_not_of(' ') + 1);
    message = fieldErrorOf(rt, text, typeCode, checks);
    if (message != 0) return n;
  }
  return 0;
}

void drawDefinitionScreen(Runtime& rt, const std::string& shownName) {
  TextScreen& screen = rt.screen();
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  screen.writeAt(2, 30, " PROJECT DEFINITION ");
  screen.writeAt(4, 3, " File Name: " + shownName);
  setColour(rt, ColourRole::Prompt);
  screen.writeAt(14, 40, " D=Days, W=Weeks, M=Months ");
  screen.writeAt(21, 10, " Enter Any Desired Changes And Press RETURN ");
  setColour(rt, ColourRole::Title);
}

}  // namespace

void runProjectDefinition(Runtime& rt) {
  SessionState& s = rt.session();
  char drive = dataDriveLetter(s);
  Form form(rt);
  ChooserResult choice;
  do {
    // An empty name field shows the chooser again, for the drive in the drive field.
    choice = chooseFile(rt, form, ChooserLayout::mainMenu(), kProjectKind, drive);
    if (choice.outcome == ChooserOutcome::escaped) return;
  } while (choice.outcome != ChooserOutcome::chosen);
  s.projectFile = choice.path;

  // A save of this project interrupted since the start is finished or undone before it is read.
  const RecoveryReport recovered = recoverInterruptedSaves(rt);
  s.openProject = std::make_shared<EditedFile>(
      std::vector<std::string>{s.projectFile, taskFileName(s.projectFile)},
      shownFileName(s.projectFile));
  s.openProject->open(rt.machine().disk);
  form.loadForm(kDefinitionForm);
  form.setValue(3, todayText(rt.machine().clock.now()));
  loadDefinition(rt, form);

  drawDefinitionScreen(rt, std::string{drive, ':'} + choice.name);
  form.currentField = 1;
  int refusal = 0;
  const int refusedField = s.newProject == "Y" ? 0 : firstRefusedField(rt, form, refusal);
  if (refusedField != 0) form.currentField = refusedField;
  form.drawForm();
  showRecovery(rt, recovered);
  // Unsaved edits of this project kept at an ending by a signal: said when it is opened. The
  // claim's line would hide it (or the recovery's line), so it waits: a project open read only
  // here is said so on the scheduler's first frame, before anything typed can be saved (and 58
  // at the next file opened).
  bool lineTaken = recovered.outcome != RecoveryReport::Outcome::nothing;
  if (!lineTaken) {
    const StartNotice pairs = recoveryNotice(recoveryPairsOf(rt.machine().disk, drive, choice.name));
    showNotice(rt, pairs);
    lineTaken = pairs.message != 0;
  }
  if (!lineTaken) s.openProject->tell(rt);
  // Said last: it stays on the line over the field it names until that field is mended.
  if (refusedField != 0) showMessage(rt, refusal);
  if (s.calendarKey.empty()) s.calendarKey = form.value(3) + form.value(4) + form.value(6);
  for (;;) {
    if (!form.editUntilValid()) {
      s.openProject.reset();  // back to the menu: the project is closed
      return;
    }
    // RETURN checks only the field it is pressed in: a value read from the file that another
    // field would refuse is taken up before the project opens on it.
    const int next = s.newProject == "Y" ? 0 : firstRefusedField(rt, form, refusal);
    if (next == 0) break;
    form.currentField = next;
    showMessage(rt, refusal);
  }

  s.projectName = form.value(1);
  s.projectLeader = form.value(2);
  s.startDate = form.value(3);
  // Blanks typed into a file name are not part of it: the files are found, and the definition
  // keeps them, under the names without blanks (as the field checks looked them up).
  s.calendarFile = withoutBlanks(form.value(4));
  s.resourceFile = withoutBlanks(form.value(5));
  s.timeScale = form.value(6);
  s.criticalPath = form.value(7);
  s.quickPrintReport = withoutBlanks(form.value(8));
  s.definitionChanged = form.formChanged == 1 ? 1 : 0;
  launchScheduler(rt);
}

}  // namespace kv6::menu
