#pragma once
// The calendar file NAME.KVC: work days of the week and up to 28 holidays.
//   line 1       "CALENDAR"
//   line 2       release, installation text (readers pass over both)
//   line 3       seven work-day flags, Monday first: "W" work day, "N" day off
//   lines 4-31   holiday 1 to 28: a date MMDDYY, or "" for an empty entry
// The holidays are stored in ascending date order, empty entries last.
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/datafile.h"
#include "common/session.h"

namespace kv6 {

inline constexpr std::string_view kCalendarExtension = "KVC";

// The flags and holidays of a new calendar: Monday to Friday work days, no holidays.
CalendarInput defaultCalendar();

// Reads a calendar file's bytes into `calendar`. Returns false, leaving `calendar` as it was,
// when the first item is not "CALENDAR" (after sounding `bell`, when given). Items a short file
// lacks keep the values `calendar` had. `readInPart` (when given) is set when the file is a
// calendar but not a whole one: cut short, an item cut or run together, or items past the
// last holiday (every writer writes exactly 31 lines, so any of these is damage).
bool parseCalendarFile(std::string_view bytes, CalendarInput& calendar, const BellFn& bell = {},
                       bool* readInPart = nullptr);

// Puts the holidays into ascending date order (year, month, day compared as the texts YYMMDD)
// with the empty entries last. Equal dates are both kept; the order is stable.
void sortHolidays(CalendarInput& calendar);

// The 31-line file of `calendar` as it stands (sort it first); line 2 from the session's
// `formatVersion` and `installationText`.
std::string calendarFileText(const CalendarInput& calendar, const SessionState& session);

// The path of a calendar named in a project definition: `name` + ".KVC", with the session's
// data drive and ":" in front when the name carries no ":".
std::string calendarPath(std::string_view name, const SessionState& session);

}  // namespace kv6
