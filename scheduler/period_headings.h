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

// `calendar` holds the date code of each period ([1..400]); `timeScale` is "D", "W" or "M".
// Periods past the calendar read as code 0 and give blank names and days.
PeriodHeadings buildPeriodHeadings(const std::array<int16_t, 401>& calendar, int firstShownPeriod,
                                   char timeScale);

}  // namespace kv6::sched
