// The calendar file NAME.KVC: read, holidays sorted, written back and read again, and the
// project calendar built from it for every time scale.
#include <algorithm>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

bool same(const CalendarInput& a, const CalendarInput& b) {
  return a.workDayFlags == b.workDayFlags && a.holidays == b.holidays;
}

// Gives the text a calendar should hold after one write and read, so the final comparison allows
// for the characters that writing replaces.
CalendarInput readBackAll(CalendarInput c) {
  for (std::string& s : c.workDayFlags) s = readBack(s);
  for (std::string& s : c.holidays) s = readBack(s);
  return c;
}

// Builds one project calendar, then looks up each holiday in it. The look-ups use the untouched
// `calendar`, since `input` may have lost its entries by then.
void build(const CalendarInput& calendar, std::string_view start, std::string_view scale) {
  CalendarInput input = calendar;  // a build consumes the holidays
  std::array<int16_t, kMaxPeriods + 1> periods{};
  // Starts out of range, so a build that leaves the count unset fails the check below.
  int16_t periodCount = -1;
  const int filled = buildProjectCalendar(start, scale, input, periods, periodCount);
  KV6_FUZZ_CHECK(periodCount >= 0 && periodCount <= kMaxPeriods);
  KV6_FUZZ_CHECK(filled >= 0 && filled <= periodCount);

  SessionState session;
  session.projectCalendar = periods;
  session.periodCount = periodCount;
  for (int h = 1; h <= kHolidayCount; ++h) {
    const int p = periodOfDate(session, calendar.holidays[h]);
    // With a periodCount of 0 the upper bound is still 1, so period 1 is the one accepted answer
    // for an empty calendar.
    KV6_FUZZ_CHECK(p >= 1 && p <= std::max<int>(1, periodCount));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  CalendarInput calendar = defaultCalendar();
  const CalendarInput before = calendar;
  int bells = 0;
  // A refused file must leave the defaults untouched and ring exactly once; an accepted one must
  // not ring.
  if (!parseCalendarFile(bytes, calendar, [&] { ++bells; })) {
    KV6_FUZZ_CHECK(same(calendar, before));
    KV6_FUZZ_CHECK(bells == 1);
    return 0;
  }
  KV6_FUZZ_CHECK(bells == 0);

  // Sorting keeps every entry and is stable: sorting again changes nothing.
  CalendarInput sorted = calendar;
  sortHolidays(sorted);
  {
    // Ordering both copies from slot 1 compares them with duplicates counted: a date held twice
    // must still be there twice.
    auto a = calendar.holidays, b = sorted.holidays;
    std::sort(a.begin() + 1, a.end());
    std::sort(b.begin() + 1, b.end());
    KV6_FUZZ_CHECK(a == b);
    CalendarInput twice = sorted;
    sortHolidays(twice);
    KV6_FUZZ_CHECK(same(twice, sorted));
    // Once an empty slot is seen, a later filled one fails: "a", "", "b" stops at slot 3.
    bool emptySeen = false;
    for (int h = 1; h <= kHolidayCount; ++h) {
      if (sorted.holidays[h].empty()) emptySeen = true;
      else KV6_FUZZ_CHECK(!emptySeen);  // empty entries last
    }
  }

  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "FUZZ";
  CalendarInput again = defaultCalendar();
  // Starts true so that the check after the parse proves the parser cleared it.
  bool inPart = true;  // a file the package writes always reads whole
  KV6_FUZZ_CHECK(parseCalendarFile(calendarFileText(sorted, session), again, {}, &inPart));
  KV6_FUZZ_CHECK(!inPart);
  KV6_FUZZ_CHECK(same(again, readBackAll(sorted)));

  for (const char* scale : {"D", "W", "M", "?"}) {
    build(sorted, "010186", scale);
    // The start comes from the input here, and is empty when the file has no holidays, as empty
    // entries sort last.
    build(sorted, sorted.holidays[1], scale);
  }
  for (int h = 1; h <= kHolidayCount; ++h) {
    const int w = weekdayOf(calendar.holidays[h]);
    // Must hold for any text, empty slots and impossible dates included.
    KV6_FUZZ_CHECK(w >= 1 && w <= 7);
    (void)dateCodeOfText(calendar.holidays[h]);
  }
  return 0;
}
