/*
 * Lets the user choose an output profile, edit it on one form and save it if something was
 * changed. The profile goes from file to form through putIntoForm and comes back through
 * takeFromForm, which use the same field numbers and must be changed together. The form stays
 * loaded after editing, so a save that fails can go straight back to it. The check for refused
 * values uses the same numbering without showing a screen.
 */
#include "reportmenu/profile_screen.h"

#include <array>

#include "common/colours.h"
#include "common/datafile.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/save_recovery.h"

namespace kv6 {

namespace {

// Field 8 ("Use Form Feeds?") has no length: it is not drawn and keeps its value.
constexpr std::array<FormSpec, 22> kProfileForm{{
    {"062514DN", "         Device Name ", "LPT1:"},
    {"072501FT", "         Format Code ", ""},
    {"082503PW", "    Width In Columns ", "80"},
    {"092503LP", "      Lines per Page ", "66"},
    {"102502MG", "          Top Margin ", "04"},
    {"112502MG", "       Bottom Margin ", "04"},
    {"122502MG", "         Left Margin ", "00"},
    {"1325", "     Use Form Feeds? ", "Y"},
    {"142501YN", "  Use Single Sheets? ", "N"},
    {"152503AI", " Printer Reset Codes ", ""},
    {"153303AI", "", ""},
    {"154103AI", "", ""},
    {"154903AI", "", ""},
    {"155703AI", "", ""},
    {"156503AI", "", ""},
    {"162503AI", " Printer Setup Codes ", ""},
    {"163303AI", "", ""},
    {"164103AI", "", ""},
    {"164903AI", "", ""},
    {"165703AI", "", ""},
    {"166503AI", "", ""},
    {"END", "", ""},
}};

// Field numbers count from 1 in kProfileForm. Six reset codes take fields 10 to 15 and six setup
// codes 16 to 21, so a field added before them moves both constants.
constexpr int kFirstResetField = 10;
constexpr int kFirstSetupField = 16;

void putIntoForm(Form& form, const OutputProfile& p) {
  form.setValue(1, p.deviceName);
  form.setValue(2, p.formatCode);
  form.setValue(3, p.widthInColumns);
  form.setValue(4, p.linesPerPage);
  form.setValue(5, p.topMargin);
  form.setValue(6, p.bottomMargin);
  form.setValue(7, p.leftMargin);
  form.setValue(8, p.useFormFeeds);
  form.setValue(9, p.useSingleSheets);
  // The code arrays are used from entry 1, hence the - 1: i = 1 gives fields 10 and 16, i = 6
  // gives 15 and 21.
  for (int i = 1; i <= 6; ++i) {
    form.setValue(kFirstResetField + i - 1, p.printerResetCodes[i]);
    form.setValue(kFirstSetupField + i - 1, p.printerSetupCodes[i]);
  }
}

// Overwrites every value the form carries, including field 8, which is not drawn and so returns
// what putIntoForm gave it. Call it only after ESC has been ruled out, or abandoned typing would
// reach the profile.
void takeFromForm(const Form& form, OutputProfile& p) {
  p.deviceName = form.value(1);
  p.formatCode = form.value(2);
  p.widthInColumns = form.value(3);
  p.linesPerPage = form.value(4);
  p.topMargin = form.value(5);
  p.bottomMargin = form.value(6);
  p.leftMargin = form.value(7);
  p.useFormFeeds = form.value(8);
  p.useSingleSheets = form.value(9);
  for (int i = 1; i <= 6; ++i) {
    p.printerResetCodes[i] = form.value(kFirstResetField + i - 1);
    p.printerSetupCodes[i] = form.value(kFirstSetupField + i - 1);
  }
}

// The profile name is written as plain text and is not a form field, so it cannot be edited here.
// The frame goes first, as the texts are written over it, and the title colour is left set for
// what is drawn next.
void drawProfileScreen(ReportMenuState& state, std::string_view shownName) {
  Runtime& rt = state.rt;
  drawFrame(rt);
  setColour(rt, ColourRole::Prompt);
  state.screen().writeAt(20, 5, " Make Desired Changes And Press RETURN");
  setColour(rt, ColourRole::Title);
  state.screen().writeAt(2, 32, " OUTPUT PROFILE ");
  state.screen().writeAt(4, 3, " Output Profile Name: " + std::string(shownName) + " ");
}

}  // namespace

RefusedValue refusedProfileValue(Runtime& rt, const OutputProfile& profile) {
  // The form table has 21 fields and the END line, 22 entries in all, which is just the size
  // needed for the unused entry 0 and fields 1 to 21.
  std::array<const std::string*, kProfileForm.size()> values{};
  const std::array<const std::string*, 10> firstNine{
      nullptr,          &profile.deviceName,   &profile.formatCode,
      &profile.widthInColumns, &profile.linesPerPage, &profile.topMargin,
      &profile.bottomMargin,   &profile.leftMargin,   &profile.useFormFeeds,
      &profile.useSingleSheets};
  for (std::size_t n = 1; n < firstNine.size(); ++n) values[n] = firstNine[n];
  for (int i = 1; i <= 6; ++i) {
    values[static_cast<std::size_t>(kFirstResetField + i - 1)] = &profile.printerResetCodes[i];
    values[static_cast<std::size_t>(kFirstSetupField + i - 1)] = &profile.printerSetupCodes[i];
  }
  return firstRefusedValue(rt, kProfileForm, values);
}

// Only a missing file counts as absent; other read errors give unreadable, on which the caller
// gives up. In both cases `profile` has not been touched, because parsing starts after a good
// read.
FileRead loadOutputProfile(ReportMenuState& state, std::string_view path, OutputProfile& profile) {
  std::string bytes;
  const int e = readUnderTrap(state, reportmenu_location::readProfile, path, bytes);
  if (e == err::fileNotFound) return FileRead::absent;
  if (e != err::ok) return FileRead::unreadable;
  bool readInPart = false;
  if (parseOutputProfile(bytes, profile, &readInPart))
    return readInPart ? FileRead::readInPart : FileRead::read;
  sessionBell(state.rt.machine(), state.session())();
  return FileRead::otherKind;
}

// The definition screens use this too. An absent file gives 0 because a new name needs no warning,
// and for an unreadable one the callers return before asking.
int fileReadNotice(FileRead read) {
  if (read == FileRead::otherKind) return msg::fileNotRead;
  if (read == FileRead::readInPart) return msg::fileReadInPart;
  return 0;
}

bool editOutputProfile(ReportMenuState& state, std::string_view shownName, OutputProfile& profile,
                       const EditedFile* edited, int notice, std::string_view path) {
  Form& form = state.form;
  // Loading comes before filling, since it sets up the fields that the values are put into.
  form.loadForm(kProfileForm);
  putIntoForm(form, profile);
  form.currentField = 1;
  drawProfileScreen(state, shownName);
  form.drawForm();
  if (notice != 0) showMessageWithNames(state.rt, notice, {std::string(path)});
  if (edited) edited->tell(state.rt);
  form.editForm();
  // RETURN with nothing changed counts like ESC, so the caller writes nothing. `profile` is then
  // still as it was passed in.
  if (form.escapeHit() || form.formChanged == 0) return false;
  takeFromForm(form, profile);
  return true;
}

void maintainOutputProfiles(ReportMenuState& state) {
  char drive = dataDriveLetter(state.session());
  const ChooserResult choice = chooseFile(state.rt, state.form, ChooserLayout::reportMenu(),
                                          kProfilesKindR, drive);
  if (choice.outcome != ChooserOutcome::chosen) return;

  OutputProfile profile;  // the form's defaults
  // The drive letter, a colon and the chosen name: drive C and name LASER give "C:LASER". It
  // serves both the screen and the messages about the claim.
  const std::string shownName = std::string(1, drive) + ":" + choice.name;
  EditedFile edited({choice.path}, shownName);
  edited.open(state.disk());
  const FileRead read = loadOutputProfile(state, choice.path, profile);
  if (read == FileRead::unreadable) return;
  // A new name left with the defaults unchanged therefore creates no file, and a file of another
  // kind is not replaced unless something was typed.
  if (!editOutputProfile(state, shownName, profile, &edited, fileReadNotice(read), choice.path))
    return;
  const SessionState& s = state.session();
  Form& form = state.form;
  // A save given up at the disk-error dialogue says so (message 52), one refused while another
  // copy has the file open or over a change on disk says why (55, 56), and the screen keeps
  // what was typed: RETURN saves again, ESC leaves without saving.
  for (;;) {
    if (edited.maySave(state.rt)) {
      const int error = trapped(state.rt, reportmenu_location::writeProfile, [&] {
        return writeOutputProfile(state.disk(), choice.path, profile, s.formatVersion,
                                  s.installationText);
      });
      if (error == 0) return leaveSavedLineForMenu(state.rt);
      showNotSaved(state.rt, error);
    }
    // The form is still loaded with the typed values. Unlike the first pass, formChanged is not
    // tested here: RETURN alone must be enough to try the save again.
    form.editForm();
    if (form.escapeHit()) return;
    takeFromForm(form, profile);
  }
}

}  // namespace kv6
