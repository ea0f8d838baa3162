#include "menu/calendar_definition.h"

#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/colours.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/forms.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/save_recovery.h"
#include "menu/file_places.h"
#include "menu/leave_question.h"

namespace kv6::menu {

namespace {

constexpr int kFlagFields = 7;  // fields 1-7: Monday to Sunday; fields 8-35: holidays 1-28

// The 35 fields: flags on row 10, holidays on rows 15-18, seven to a row, ten columns apart.
std::vector<FormSpec> calendarFormSpecs() {
  // Built once and kept for the program's life, so the returned specs can refer to these strings.
  // Field 1 becomes "100701WN", field 8 "150406DT" and field 35 "186406DT".
  static const std::vector<std::string> specs = [] {
    std::vector<std::string> out;
    const char* cols[] = {"07", "17", "27", "37", "47", "57", "67"};
    for (const char* c : cols) out.push_back(std::string("10") + c + "01WN");
    const char* holidayCols[] = {"04", "14", "24", "34", "44", "54", "64"};
    for (int row = 15; row <= 18; ++row)
      for (const char* c : holidayCols) out.push_back(std::to_string(row) + c + "06DT");
    return out;
  }();
  std::vector<FormSpec> form;
  // n counts from 0 and fields from 1: n 0-4 give Monday to Friday "W", n 5 and 6 give the weekend
  // "N", and holidays start blank.
  for (int n = 0; n < static_cast<int>(specs.size()); ++n)
    form.push_back({specs[n], "", n < 5 ? "W" : n < kFlagFields ? "N" : ""});
  form.push_back({"END", "", ""});
  return form;
}

CalendarInput calendarOfForm(const Form& form) {
  CalendarInput cal;
  for (int d = 1; d <= 7; ++d) cal.workDayFlags[d] = form.value(d);
  for (int h = 1; h <= kHolidayCount; ++h) cal.holidays[h] = form.value(kFlagFields + h);
  return cal;
}

void fillForm(Form& form, const CalendarInput& cal) {
  for (int d = 1; d <= 7; ++d) form.setValue(d, cal.workDayFlags[d]);
  for (int h = 1; h <= kHolidayCount; ++h) form.setValue(kFlagFields + h, cal.holidays[h]);
}

void drawCalendarScreen(Runtime& rt, const std::string& path) {
  TextScreen& screen = rt.screen();
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  screen.writeAt(2, 30, " CALENDAR DEFINITION ");
  screen.writeAt(4, 3, " File Name: " + path.substr(0, path.find('.')));
  screen.writeAt(7, 3, " Work Days  (W = Work Day, N = Non-Work Day) ");
  screen.writeAt(9, 3,
                 "  Monday   Tuesday  Wednesday  Thursday   Friday   Saturday   Sunday ");
  screen.writeAt(13, 3, " Holidays and Other Non-Work Days ");
  setColour(rt, ColourRole::Prompt);
  screen.writeAt(23, 5, " Enter Any Desired Changes And Press The RETURN Key ");
  setColour(rt, ColourRole::Title);
}

// 0, or the error the save was given up with.
int writeCalendar(Runtime& rt, const std::string& path, CalendarInput cal) {
  // Called before the write, so it takes place even when the save is given up.
  calendarFilesChanged(rt.session());
  // cal is this function's own copy, so sorting leaves the order in the form as typed.
  sortHolidays(cal);
  const std::string bytes = calendarFileText(cal, rt.session());
  return trapped(rt, place::writeCalendar,
                 [&] { return rt.machine().disk.replaceFiles({{path, bytes}}); });
}

}  // namespace

void runCalendarDefinition(Runtime& rt) {
  char drive = dataDriveLetter(rt.session());
  Form form(rt);
  ChooserResult choice = chooseFile(rt, form, ChooserLayout::mainMenu(), kCalendarKind, drive);
  if (choice.outcome != ChooserOutcome::chosen) return;

  const std::vector<FormSpec> specs = calendarFormSpecs();
  form.loadForm(specs);
  EditedFile edited({choice.path}, shownFileName(choice.path));
  edited.open(rt.machine().disk);
  std::string bytes;
  bool notRead = false;  // the file is there but is no calendar: the defaults stand
  bool readInPart = false;  // a calendar cut short or damaged: the defaults stand for the rest
  if (trapped(rt, place::readCalendar,
              [&] { return rt.machine().disk.readFile(choice.path, bytes); }) == 0) {
    CalendarInput cal = calendarOfForm(form);
    if (parseCalendarFile(bytes, cal, sessionBell(rt.machine(), rt.session()), &readInPart))
      fillForm(form, cal);
    else notRead = true;
  }

  drawCalendarScreen(rt, choice.path);
  form.keyMask = "0000000001";
  form.currentField = 1;
  form.drawForm();
  // Said before a save can write the defaults over the file.
  if (notRead) showMessageWithNames(rt, msg::fileNotRead, {choice.path});
  if (readInPart) showMessageWithNames(rt, msg::fileReadInPart, {choice.path});
  edited.tell(rt);
  bool changed = false;
  for (;;) {
    form.editForm();
    changed = changed || form.formChanged == 1;
    if (form.escapeHit()) {
      if (!changed || confirmLeaveWithoutSaving(rt)) return;
      continue;
    }
    if (!edited.maySave(rt)) {
      changed = true;  // said why; the form keeps what was typed
      continue;
    }
    const int error = writeCalendar(rt, choice.path, calendarOfForm(form));
    if (error == 0) return leaveSavedLineForMenu(rt);
    // Given up at the disk-error dialogue (or refused for another save's leftovers): said so,
    // and the form keeps what was typed.
    changed = true;
    showNotSaved(rt, error);
  }
}

}  // namespace kv6::menu
