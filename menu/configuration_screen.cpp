#include "menu/configuration_screen.h"

#include <string>

#include "common/calendar.h"
#include "common/colours.h"
#include "common/config_file.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/save_recovery.h"
#include "menu/file_places.h"

namespace kv6::menu {

namespace {

constexpr std::string_view kBeepMarker = "BEEP.KV6";

// A row's position is its field number, counted from 1, and the functions below address fields by
// that number, so adding or moving a row means changing them too.
constexpr FormSpec kConfigForm[] = {
    {"043040LC", "              Company Name ", ""},
    {"053001MC", " Monochrome/Color(M/N/C/D) ", "M"},
    {"063001DD", "     Data Disk Drive (A-Z) ", "A"},
    {"084003AI", "     Critical Task Character Value ", ""},
    {"094003AI", " Non-Critical Task Character Value ", ""},
    {"104003AI", "        Task Float Character Value ", ""},
    {"114003AI", "     Finished Task Character Value ", ""},
    {"124003AI", " Task Dependencies Character Value ", ""},
    {"134003AI", "   Task Successors Character Value ", ""},
    {"144003AI", "     No Successors Character Value ", ""},
    {"154003AI", "   No Dependencies Character Value ", ""},
    {"164003AI", " Project Milestone Character Value ", ""},
    {"194201YN", " Command Help Menu Displayed? (Y/N) ", "Y"},
    {"204201IS", "  Initial Screen To Display (G,T,L) ", "G"},
    {"END", "", ""},
};

constexpr int kFirstSymbolField = 4;  // fields 4-12 hold symbols 1-9

// Puts the session's configuration into the form (after a read).
void fillForm(Form& form, const SessionState& s, const ConfigFile& read) {
  form.setValue(1, s.companyName);
  form.setValue(2, s.displayMode);
  form.setValue(3, s.dataDrive);
  // Symbols come from the texts read but the other fields from the session, so the file must be
  // applied to the session before this call. Symbol 1 goes to field 4, symbol 9 to field 12.
  for (int k = 1; k <= 9; ++k) form.setValue(kFirstSymbolField - 1 + k, read.symbolTexts[k]);
  form.setValue(13, s.helpMenu);
  form.setValue(14, s.initialScreen);
}

// Another data drive makes every calendar name mean a file on that drive.
void setDataDrive(SessionState& s, const std::string& drive) {
  // A first drive is no change: going from "" to "B" calls nothing, from "B" to "C" does.
  if (!s.dataDrive.empty() && drive != s.dataDrive) calendarFilesChanged(s);
  s.dataDrive = drive;
}

// 0, or the error the save was given up with.
int saveConfiguration(Runtime& rt, const Form& form) {
  SessionState& s = rt.session();
  s.companyName = form.value(1);
  s.displayMode = form.value(2);
  setDataDrive(s, form.value(3));
  for (int k = 1; k <= 9; ++k)
    s.symbolCodes[k] = symbolCodeOf(form.value(kFirstSymbolField - 1 + k));
  s.helpMenu = form.value(13);
  s.initialScreen = form.value(14);
  // The text is made from the session, so the form's values must be there by now; they stay there
  // even if the write fails.
  const std::string bytes = configFileText(configOfSession(s));
  const int e = trapped(rt, place::writeConfig, [&] {
    return rt.machine().disk.replaceFiles({{std::string(kConfigFileName), bytes}});
  });
  // Runs after a failed write too, as the session already holds the new values; e keeps the
  // write's own result.
  applyStartUpSettings(rt);
  return e;
}

}  // namespace

int loadConfiguration(Runtime& rt, Form* form) {
  SessionState& s = rt.session();
  const std::string driveBefore = s.dataDrive;
  s.dataDrive = "B";
  std::string bytes;
  int error = trapped(rt, place::readConfig,
                      [&] { return rt.machine().disk.readFile(kConfigFileName, bytes); });
  if (error != 0) handOverMissingFile(rt, kConfigFileName);
  ConfigFile read = configOfSession(s);
  bool readInPart = false;
  const bool isConfiguration =
      parseConfigFile(bytes, read, sessionBell(rt.machine(), s), &readInPart);
  if (isConfiguration) {
    applyConfigFile(read, s);
    if (form) fillForm(*form, s, read);
  }
  // The file may name another drive than the session had (a configuration whose save failed).
  const std::string driveRead = s.dataDrive;
  s.dataDrive = driveBefore;
  setDataDrive(s, driveRead);
  if (!isConfiguration) return msg::fileNotRead;
  return readInPart ? msg::fileReadInPart : 0;
}

void applyStartUpSettings(Runtime& rt) {
  applyDisplayKind(rt);
  rt.screen().locate(1, 1);
  rt.screen().setCursorVisible(false);
  rt.session().timeScale = "D";
  int error = trapped(rt, place::beepMarker, [&] { return rt.machine().disk.exists(kBeepMarker); });
  // Any failure of the check counts as no marker; when the marker is found, beepOn is left as it
  // was.
  if (error != 0) rt.session().beepOn = 1;
}

void runConfigurationScreen(Runtime& rt) {
  TextScreen& screen = rt.screen();
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  screen.writeAt(2, 30, "INSTALLATION/CONFIGURATION");

  Form form(rt);
  form.loadForm(kConfigForm);
  for (int k = 1; k <= 9; ++k)
    form.setValue(kFirstSymbolField - 1 + k, symbolCodeText(defaultSymbolCode(k)));

  setColour(rt, ColourRole::Note);
  screen.writeAt(18, 5, "   Scheduler Program Default Options   ");
  screen.writeAt(20, 46, " G=GRAPH, T=TASKS, L=LEVEL ");
  setColour(rt, ColourRole::Prompt);
  screen.writeAt(22, 7, " Make Any Desired Changes And Press The RETURN Key ");
  setColour(rt, ColourRole::Title);

  EditedFile edited({std::string(kConfigFileName)}, std::string(kConfigFileName));
  edited.open(rt.machine().disk);
  const int notice = loadConfiguration(rt, &form);
  form.currentField = 1;
  form.drawForm();
  // Said before a save can write the settings shown over the file.
  if (notice != 0) showMessageWithNames(rt, notice, {std::string(kConfigFileName)});
  edited.tell(rt);
  // A save given up at the disk-error dialogue says so, one refused while another copy is on
  // this screen or over a change on disk says why (55, 56), and the form keeps what was typed
  // so that RETURN saves again.
  for (bool changed = false;;) {
    if (!form.editUntilValid()) return;
    changed = changed || form.formChanged == 1;

    SessionState& s = rt.session();
    s.companyName = form.value(1);
    s.displayMode = form.value(2);
    setDataDrive(s, form.value(3));
    if (!changed) return;
    if (!edited.maySave(rt)) continue;
    const int error = saveConfiguration(rt, form);
    if (error == 0) return leaveSavedLineForMenu(rt);
    showNotSaved(rt, error);
  }
}

}  // namespace kv6::menu
