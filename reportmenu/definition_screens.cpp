/*
 * Lets the user choose a report definition, edit it on two form screens and save it. The file is
 * read into a fresh definition that fills the screens, while values accepted with RETURN go into
 * the state's own definition, and that is the one written. Both screens use the state's single
 * form in turn, so screen 1's values must be taken out before screen 2 is loaded. Form tables and
 * pointer tables are tied by position: field n belongs to pointer entry n. The same tables also
 * serve to check a definition without showing a screen.
 */
#include "reportmenu/definition_screens.h"

#include <algorithm>
#include <array>
#include <span>
#include <tuple>
#include <type_traits>

#include "common/colours.h"
#include "common/datafile.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/frame.h"
#include "common/messages.h"
#include "reportmenu/profile_screen.h"
#include "common/save_recovery.h"

namespace kv6 {

namespace {

// Fields 7, 10 and 11 have no length: they are not on the screen and keep their values.
constexpr std::array<FormSpec, 12> kScreenOneForm{{
    {"044030LC", "           Title Of Report ", ""},
    {"054014", "       Output Profile Name ", ""},
    {"064001YN", "     Print Detail Records? ", "Y"},
    {"074001YN", "   Print Resource Summary? ", "N"},
    {"084001YN", "       Print Cost Summary? ", "N"},
    {"094014", "            Text File Name ", ""},
    {"1040", " Print Project Statistics? ", "N"},
    {"124003NP", "   Select From Task Number ", "000"},
    {"134003NP", "            To Task Number ", "999"},
    {"1440", "   Select From Date/Period ", "0"},
    {"1540", "            To Date/Period ", "999"},
    {"END", "", ""},
}};

// A spec is row, column, length and type code, two characters each: "07700219" is row 07, column
// 70, two characters, type code 19. The place in this table is the field number, so a line put in
// or moved renumbers the fields after it, and screenTwoValues must change with it.
constexpr std::array<FormSpec, 27> kScreenTwoForm{{
    {"043001XX", "  1.        Task Number ", ""},
    {"053001XX", "  2.   Reference Number ", ""},
    {"063001XX", "  3.   Task Description ", ""},
    {"073001XX", "  4.        Task Status ", ""},
    {"083001XX", "  5.      Task Duration ", ""},
    {"093001XX", "  6.   Early Start Date ", ""},
    {"103001XX", "  7.  Early Finish Date ", ""},
    {"113001XX", "  8.    Late Start Date ", ""},
    {"123001XX", "  9.   Late Finish Date ", ""},
    {"133001XX", " 10.         Float Time ", ""},
    {"143001XX", " 11.    Task Start Date ", ""},
    {"153001XX", " 12.        Task Offset ", ""},
    {"163001XX", " 13.       Dependencies ", ""},
    {"173001XX", " 14. Actual Finish Date ", ""},
    {"183001XX", " 15.   Task Direct Cost ", ""},
    {"193001XX", " 16.     Task Resources ", ""},
    {"203001XX", " 17.      Resource Cost ", ""},
    {"213001XX", " 18.    Task Total Cost ", ""},
    {"223001XX", " 19.         Time Graph ", ""},
    {"047001YN", " Print Critical Tasks Only? ", "N"},
    {"057001YN", "     Print Open Tasks Only? ", "N"},
    {"07700219", "     First Sort Item Number ", ""},
    {"08700219", "    Second Sort Item Number ", ""},
    {"09700219", "     Third Sort Item Number ", ""},
    {"11700103", "    Line Spacing Code 1/2/3 ", "1"},
    {"13700219", "       New Page Item Number ", ""},
    {"END", "", ""},
}};

// The screen-1 values by field number 1..11.
std::array<std::string*, 12> screenOneValues(ReportDefinition& d) {
  // Entry 0 is null because fields count from 1; loops over this table start at 1. The pointers
  // lead into `d`, so the table is good only while `d` lives, and writing through it changes `d`.
  return {nullptr,
          &d.title,
          &d.outputProfileName,
          &d.printDetailRecords,
          &d.printResourceSummary,
          &d.printCostSummary,
          &d.textFileName,
          &d.printProjectStatistics,
          &d.fromTaskNumber,
          &d.toTaskNumber,
          &d.fromDatePeriod,
          &d.toDatePeriod};
}

// The screen-2 values by field number 1..26 (1-19 the column items).
std::array<std::string*, 27> screenTwoValues(ReportDefinition& d) {
  // Entry 0 stays null here too. The fixed entries start right after the 19 column items: with a
  // twentieth item, its pointer in entry 20 would be overwritten by criticalTasksOnly.
  std::array<std::string*, 27> v{};
  for (int i = 1; i <= kColumnItems; ++i) v[i] = &d.columnItems[i];
  v[20] = &d.criticalTasksOnly;
  v[21] = &d.openTasksOnly;
  v[22] = &d.firstSortItem;
  v[23] = &d.secondSortItem;
  v[24] = &d.thirdSortItem;
  v[25] = &d.lineSpacingCode;
  v[26] = &d.newPageItem;
  return v;
}

void drawDefinitionScreen(ReportMenuState& state, std::string_view title, int promptColumn) {
  Runtime& rt = state.rt;
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  state.screen().writeAt(2, 26, title);
  setColour(rt, ColourRole::Prompt);
  state.screen().writeAt(23, promptColumn, " Make Any Desired Changes And Press RETURN ");
  setColour(rt, ColourRole::Title);
}

// The form's values into `kept` (entries 1..).
void takeFromForm(const Form& form, std::span<std::string* const> kept) {
  // Starting at 1 skips the null entry 0; the other entries must not be null. Fields that are not
  // on the screen are copied as well, so they hand back the value they were filled with.
  for (std::size_t i = 1; i < kept.size(); ++i) *kept[i] = form.value(static_cast<int>(i));
}

// Runs one definition screen: its form filled from `shown` (entries 1..), then, unless it
// ended with ESC (false), its values taken into `kept`.
bool runDefinitionScreen(ReportMenuState& state, std::span<const FormSpec> spec,
                         std::string_view title, int promptColumn,
                         std::span<std::string* const> shown, std::span<std::string* const> kept,
                         const EditedFile* edited = nullptr, int notice = 0,
                         std::string_view path = {}) {
  // `shown` and `kept` may belong to different definitions, which lets ESC leave `kept` untouched.
  // The form is loaded first, then filled, then drawn, so that the first drawing already has the
  // file's values.
  Form& form = state.form;
  drawDefinitionScreen(state, title, promptColumn);
  form.loadForm(spec);
  for (std::size_t i = 1; i < shown.size(); ++i) form.setValue(static_cast<int>(i), *shown[i]);
  form.currentField = 1;
  form.drawForm();
  // A file of another kind (62) or read only in part (72): said before a save can write over it.
  if (notice != 0) showMessageWithNames(state.rt, notice, {std::string(path)});
  // Comes after the drawing because the message is shown over the finished screen. Screen 2 passes
  // no `edited`, so it is told once per option.
  if (edited) edited->tell(state.rt);
  form.editForm();
  if (form.escapeHit()) return false;
  takeFromForm(form, kept);
  return true;
}

}  // namespace

// Works on a copy because the pointer tables need a definition they could write to. The result
// holds its own strings, so it outlives the copy.
RefusedValue refusedDefinitionValue(Runtime& rt, const ReportDefinition& definition) {
  ReportDefinition d = definition;
  const auto readOnly = [](const auto& pointers) {
    std::array<const std::string*, std::tuple_size_v<std::decay_t<decltype(pointers)>>> out{};
    std::copy(pointers.begin(), pointers.end(), out.begin());
    return out;
  };
  // Screen 1 is checked first and screen 2 only when it passes, so with a bad value on each screen
  // the caller hears of the one on screen 1.
  RefusedValue refused = firstRefusedValue(rt, kScreenOneForm, readOnly(screenOneValues(d)));
  if (refused.message == 0)
    refused = firstRefusedValue(rt, kScreenTwoForm, readOnly(screenTwoValues(d)));
  return refused;
}

// The bytes are read completely before any parsing, so a failed read cannot touch `definition`. A
// missing file is kept apart from other errors because a new name is a normal start, while an
// unreadable file must stop the option.
FileRead loadReportDefinition(ReportMenuState& state, std::string_view path,
                              ReportDefinition& definition) {
  std::string bytes;
  const int e = readUnderTrap(state, reportmenu_location::readDefinition, path, bytes);
  if (e == err::fileNotFound) return FileRead::absent;
  if (e != err::ok) return FileRead::unreadable;
  bool readInPart = false;
  if (parseReportDefinition(bytes, definition, &readInPart))
    return readInPart ? FileRead::readInPart : FileRead::read;
  sessionBell(state.rt.machine(), state.session())();
  return FileRead::otherKind;
}

// Goes from chooser to claim, read, screen 1, screen 2 and save. Each early return before the save
// loop leaves the disk file as it was.
void maintainReportDefinitions(ReportMenuState& state) {
  char drive = dataDriveLetter(state.session());
  const ChooserResult choice = chooseFile(state.rt, state.form, ChooserLayout::reportMenu(),
                                          kDefinitionsKindR, drive);
  if (choice.outcome != ChooserOutcome::chosen) return;

  // The values the screens start from: the file's when it was read, else the defaults.
  ReportDefinition fromFile;
  EditedFile edited({choice.path}, shownFileName(choice.path));
  // The claim is opened before the read, so what the screens show was read under it.
  edited.open(state.disk());
  const FileRead read = loadReportDefinition(state, choice.path, fromFile);
  if (read == FileRead::unreadable) return;
  // A reference, not a copy: values accepted on a screen stay in the state after this option ends,
  // even when nothing was saved. The screens are still filled from `fromFile`, so an earlier
  // definition's values do not show up in the next one.
  ReportDefinition& kept = state.definition;

  if (!runDefinitionScreen(state, kScreenOneForm, " REPORT DEFINITION SCREEN 1 ", 5,
                           screenOneValues(fromFile), screenOneValues(kept), &edited,
                           fileReadNotice(read), choice.path))
    return;
  // ESC here returns without saving, though screen 1's values are already in `kept`. No notice is
  // passed, since screen 1 has shown it.
  if (!runDefinitionScreen(state, kScreenTwoForm, " REPORT DEFINITION SCREEN 2 ", 35,
                           screenTwoValues(fromFile), screenTwoValues(kept)))
    return;
  const SessionState& s = state.session();
  // A save given up at the disk-error dialogue says so (message 52), one refused while another
  // copy has the file open or over a change on disk says why (55, 56), and screen 2 stays with
  // what was typed (screen 1's values are kept too): RETURN saves again, ESC leaves without
  // saving.
  for (;;) {
    // When saving is not allowed the write is skipped and control drops to the form below, just as
    // after a failed write.
    if (edited.maySave(state.rt)) {
      const int error = trapped(state.rt, reportmenu_location::writeDefinition, [&] {
        return writeReportDefinition(state.disk(), choice.path, kept, s.formatVersion,
                                     s.installationText);
      });
      if (error == 0) return leaveSavedLineForMenu(state.rt);
      showNotSaved(state.rt, error);
    }
    // The form still has screen 2 loaded with what was typed, so it is edited again without
    // loading or filling. Only screen 2's values need to be taken again.
    Form& form = state.form;
    form.editForm();
    if (form.escapeHit()) return;
    takeFromForm(form, screenTwoValues(kept));
  }
}

}  // namespace kv6
