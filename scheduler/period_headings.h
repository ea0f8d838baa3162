#pragma once
// The three heading lines over the 16-period window of the GRAPH and LEVEL screens: month
// names, days and period numbers, plus the year text.
#include <array>
#include <cstdint>
#include <string>

namespace kv6::sched {

struct PeriodHeadings {
  std::string monthLine;
  std::string dayLine;
  std::string numberLine;
  std::string yearText;  // "198" and the year digit of the first shown period
};

// `calendar` holds the date code of each period ([1..400]), `periodCount` how many of them
// belong to the project's calendar; `timeScale` is "D", "W" or "M". Periods past
// `periodCount` (a window opened on a task that runs past the calendar) give blank names and
// days, never the entries an earlier, longer calendar left behind.
//
// The lines are the calendar's periodHeadingLines (common/calendar.h), not the report graph's
// time-scale headings: the screen shows the year apart, at row 3, column 27, so the month line
// keeps the first month's neighbour instead of the two year digits written over it there;
// today is an arrow drawn on the screen, not a "+" in the line; and the window is always 16
// periods with no cut to a width.
PeriodHeadings buildPeriodHeadings(const std::array<int16_t, 401>& calendar, int periodCount,
                                   int firstShownPeriod, char timeScale);

}  // namespace kv6::sched
