// The GRAPH and LEVEL period headings: month names, days, period numbers and the year.
#include <gtest/gtest.h>

#include "scheduler/period_headings.h"

namespace kv6::sched {
namespace {

// Fills periods from index 1, leaving the rest 0. A code is the month, two digits of day and the
// last digit of the year: 1243 is 01/24/83.
std::array<int16_t, 401> calendarOf(std::initializer_list<int> codes) {
  std::array<int16_t, 401> cal{};
  int k = 1;
  for (int c : codes) cal[k++] = static_cast<int16_t>(c);
  return cal;
}

TEST(PeriodHeadings, DayScaleAcrossAMonthEnd) {
  // Monday to Friday from 01/24/83: 24-28 January, then 31 January, then February.
  auto cal = calendarOf({1243, 1253, 1263, 1273, 1283, 1313, 2013, 2023, 2033, 2043, 2073, 2083, 2093, 2103,
                         2113, 2143});
  PeriodHeadings h = buildPeriodHeadings(cal, 400, 1, 'D');
  EXPECT_EQ(h.yearText, "1983");
  // Each period takes three columns, and a month name starts one column into its first period.
  // February opens period 7, whose field starts at column 18, so FEB stands at 19.
  EXPECT_EQ(h.monthLine, " JAN" + std::string(15, ' ') + "FEB" + std::string(27, ' '));
  EXPECT_EQ(h.dayLine, " 24 25 26 27 28 31 01 02 03 04 07 08 09 10 11 14");
  EXPECT_EQ(h.numberLine, "  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16");
}

TEST(PeriodHeadings, NumbersFromAWindowFurtherOn) {
  std::array<int16_t, 401> cal{};
  for (int k = 1; k <= 400; ++k) cal[k] = 3016;  // every period in March 1986
  PeriodHeadings h = buildPeriodHeadings(cal, 300, 95, 'W');
  // A three-digit number fills its field, so 99 and 100 touch.
  EXPECT_EQ(h.numberLine.substr(0, 18), " 95 96 97 98 99100");
  EXPECT_EQ(h.numberLine.size(), 48u);
  EXPECT_EQ(h.monthLine.substr(0, 4), " MAR");
  EXPECT_EQ(h.yearText, "1986");
}

TEST(PeriodHeadings, MonthScaleAlternatesLines) {
  // These run from March 1985 to June 1986; the year shown is that of the first period in the
  // window.
  auto cal = calendarOf({3015, 4015, 5015, 6015, 7015, 8015, 9015, 10015, 11015, 12015, 1016, 2016, 3016, 4016,
                         5016, 6016});
  PeriodHeadings h = buildPeriodHeadings(cal, 200, 1, 'M');
  // Odd periods put their names on the day line and even ones on the month line, because
  // neighbouring three-letter names in three-column fields would run together. Period 11 is JAN,
  // period 12 FEB.
  EXPECT_EQ(h.dayLine.substr(0, 16), " MAR   MAY   JUL");
  EXPECT_EQ(h.monthLine.substr(0, 16), "    APR   JUN   ");
  EXPECT_EQ(h.dayLine.substr(31, 3), "JAN");
  EXPECT_EQ(h.monthLine.substr(34, 3), "FEB");
  EXPECT_EQ(h.yearText, "1985");
}

TEST(PeriodHeadings, PeriodsPastTheCalendarAreBlank) {
  // A weekly calendar of 300 periods over entries a daily calendar of 400 left behind.
  std::array<int16_t, 401> cal{};
  for (int k = 1; k <= 400; ++k) cal[k] = k <= 300 ? 3016 : 7016;
  // The window covers periods 295 to 310, of which six exist. Numbers go on past 300, but days
  // stop after 6 * 3 = 18 columns.
  PeriodHeadings h = buildPeriodHeadings(cal, 300, 295, 'W');
  EXPECT_EQ(h.numberLine.substr(15, 9), "300301302");
  EXPECT_EQ(h.monthLine, " MAR" + std::string(45, ' ')) << "no JUL from the old entries";
  EXPECT_EQ(h.dayLine.substr(0, 18), " 01 01 01 01 01 01");
  EXPECT_EQ(h.dayLine.substr(18), std::string(30, ' '));
}

}  // namespace
}  // namespace kv6::sched
