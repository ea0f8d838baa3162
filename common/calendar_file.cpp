/*
 * Turns the bytes of a calendar file into a CalendarInput and back, and puts its holidays into
 * date order. Reading checks the type word, then takes flags and holidays item by item from a
 * DataFileReader; writing puts the seven flags on one line and each holiday on a line of its own.
 * Writing does not sort, so sortHolidays has to run before calendarFileText.
 */
#include "common/calendar_file.h"

#include "common/file_chooser.h"

#include <utility>

namespace kv6 {

namespace {

void readInto(DataFileReader& in, std::string& target) {
  std::string item = in.next();
  // The test follows the read because only the attempt to read shows that no item was left. An
  // empty item that is present still replaces the target.
  if (!in.ranShort()) target = std::move(item);
}

// The sort key of a holiday: YY + MMDD, or "999999" for an empty entry (sorts last).
std::string holidayKey(const std::string& mmddyy) {
  if (mmddyy.empty()) return "999999";
  std::string year = mmddyy.size() > 4 ? mmddyy.substr(4, 2) : std::string();
  // With the year in front, text order is date order: "010383" becomes "830103", which sorts after
  // "821231".
  return year + mmddyy.substr(0, 4);
}

}  // namespace

CalendarInput defaultCalendar() {
  CalendarInput calendar;
  for (int d = 1; d <= 7; ++d) calendar.workDayFlags[d] = d <= 5 ? "W" : "N";
  return calendar;
}

bool parseCalendarFile(std::string_view bytes, CalendarInput& calendar, const BellFn& bell,
                       bool* readInPart) {
  DataFileReader in{std::string(bytes)};
  if (readInPart) *readInPart = false;
  if (!in.checkTypeWord(typeword::calendar, bell)) return false;
  in.skip(2);
  for (int d = 1; d <= 7; ++d) readInto(in, calendar.workDayFlags[d]);
  for (int h = 1; h <= kHolidayCount; ++h) readInto(in, calendar.holidays[h]);
  if (readInPart) *readInPart = in.damaged() || !in.atEnd();
  return true;
}

void sortHolidays(CalendarInput& calendar) {
  // Exchange passes over neighbouring pairs until a pass swaps nothing: a stable sort.
  auto& days = calendar.holidays;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int h = 1; h < kHolidayCount; ++h) {
      // Empty entries go last whatever the other entries hold.
      const auto key = [](const std::string& d) { return std::pair{d.empty(), holidayKey(d)}; };
      // Only a strictly greater key swaps; swapping equal dates too would keep the passes running
      // for ever.
      if (key(days[h]) > key(days[h + 1])) {
        std::swap(days[h], days[h + 1]);
        swapped = true;
      }
    }
  }
}

std::string calendarFileText(const CalendarInput& calendar, const SessionState& session) {
  DataFileWriter out;
  out.header(typeword::calendar, session);
  for (int d = 1; d <= 7; ++d) out.item(calendar.workDayFlags[d]);
  out.endLine();
  for (int h = 1; h <= kHolidayCount; ++h) out.line({calendar.holidays[h]});
  return out.bytes();
}

std::string calendarPath(std::string_view name, const SessionState& session) {
  return namedFilePath(name, kCalendarExtension, session);
}

}  // namespace kv6
