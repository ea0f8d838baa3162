// Every date of the package lies in 1980-1989: the real date keeps its month and day and the
// last digit of its year.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace kv6 {
namespace {

struct DateCase {
  DateTime real;
  int year, month, day;
};

TEST(PackageDate, MapsIntoTheEighties) {
  const DateCase cases[] = {
      {{2026, 12, 22, 10, 30, 5}, 1986, 12, 22},
      {{2020, 1, 1}, 1980, 1, 1},
      {{2029, 12, 31}, 1989, 12, 31},
      {{1986, 6, 15}, 1986, 6, 15},
      {{2000, 2, 29}, 1980, 2, 29},  // 1980 is a leap year
      {{2024, 2, 29}, 1984, 2, 29},
      {{2028, 2, 29}, 1988, 2, 29},
      {{2032, 2, 29}, 1982, 2, 28},  // 1982 has no 29 February
      {{2036, 2, 29}, 1986, 2, 28},
      {{2031, 3, 1}, 1981, 3, 1},
  };
  for (const DateCase& c : cases) {
    DateTime t = packageDate(c.real);
    EXPECT_EQ(t.year, c.year) << c.real.year << "-" << c.real.month << "-" << c.real.day;
    EXPECT_EQ(t.month, c.month) << c.real.year << "-" << c.real.month << "-" << c.real.day;
    EXPECT_EQ(t.day, c.day) << c.real.year << "-" << c.real.month << "-" << c.real.day;
    EXPECT_EQ(t.hour, c.real.hour);
    EXPECT_EQ(t.minute, c.real.minute);
    EXPECT_EQ(t.second, c.real.second);
  }
}

TEST(PackageDate, SystemClockIsInTheEighties) {
  SystemClock clock;
  DateTime t = clock.now();
  EXPECT_GE(t.year, 1980);
  EXPECT_LE(t.year, 1989);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

TEST(StatusDate, ParsesCalendarDatesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    DateTime t;
    bool timeGiven;
  };
  const Case cases[] = {
      {"2026-12-22", true, {2026, 12, 22, 0, 0, 0}, false},
      {"2028-02-29", true, {2028, 2, 29, 0, 0, 0}, false},
      {"2030-12-31T23:59", true, {2030, 12, 31, 23, 59, 0}, true},
      {"2027-02-28 12:00:30", true, {2027, 2, 28, 12, 0, 30}, true},
      {"1989-01-01", true, {1989, 1, 1, 0, 0, 0}, false},
      {"2027-02-29", false, {}, false},   // 2027 is not a leap year
      {"2100-02-29", false, {}, false},   // nor is 2100
      {"2026-13-01", false, {}, false},
      {"2026-04-31", false, {}, false},
      {"2026-00-10", false, {}, false},
      {"26-12-22", false, {}, false},
      {"122286", false, {}, false},
      {"2026-12-22x", false, {}, false},
      {"2026-12-22T24:00", false, {}, false},
      {"2026-12-22T10", false, {}, false},
      {"", false, {}, false},
      {"tomorrow", false, {}, false},
  };
  for (const Case& c : cases) {
    bool timeGiven = !c.timeGiven;
    std::optional<DateTime> t = parseStatusDate(c.text, &timeGiven);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(t->year, c.t.year) << c.text;
    EXPECT_EQ(t->month, c.t.month) << c.text;
    EXPECT_EQ(t->day, c.t.day) << c.text;
    EXPECT_EQ(t->hour, c.t.hour) << c.text;
    EXPECT_EQ(t->minute, c.t.minute) << c.text;
    EXPECT_EQ(t->second, c.t.second) << c.text;
    EXPECT_EQ(timeGiven, c.timeGiven) << c.text;
  }
}

// A status date is folded into the 1980s like the machine's date: 29 February, a year ending
// in 0 or 9, and late on 31 December running on into the next year.
TEST(StatusDate, TheClockFoldsTheStatusDateAndRunsOnFromItsTime) {
  struct Case {
    const char* text;
    long long elapsed;  // seconds since the start
    DateTime folded;
  };
  const Case cases[] = {
      {"2028-02-29", 0, {1988, 2, 29}},
      {"2032-02-29", 0, {1982, 2, 28}},         // 1982 has no 29 February
      {"2030-06-15", 0, {1980, 6, 15}},         // a year ending in 0
      {"2029-12-31", 0, {1989, 12, 31}},        // a year ending in 9
      {"2030-12-31T23:59", 30, {1980, 12, 31, 23, 59, 30}},
      {"2030-12-31T23:59", 61, {1981, 1, 1, 0, 0, 1}},  // the year turns: 1980 to 1981
      {"2029-12-31T23:59:59", 1, {1980, 1, 1, 0, 0, 0}},  // 2030 folds to 1980
      {"2028-02-28T23:30", 3600, {1988, 2, 29, 0, 30, 0}},
      {"2027-02-28T23:30", 3600, {1987, 3, 1, 0, 30, 0}},
  };
  for (const Case& c : cases) {
    bool timeGiven = false;
    std::optional<DateTime> start = parseStatusDate(c.text, &timeGiven);
    ASSERT_TRUE(start) << c.text;
    StatusDateClock clock(*start, timeGiven, [&] { return c.elapsed; });
    DateTime t = clock.now();
    EXPECT_EQ(t.year, c.folded.year) << c.text << " +" << c.elapsed;
    EXPECT_EQ(t.month, c.folded.month) << c.text << " +" << c.elapsed;
    EXPECT_EQ(t.day, c.folded.day) << c.text << " +" << c.elapsed;
    if (timeGiven) {
      EXPECT_EQ(t.hour, c.folded.hour) << c.text << " +" << c.elapsed;
      EXPECT_EQ(t.minute, c.folded.minute) << c.text << " +" << c.elapsed;
      EXPECT_EQ(t.second, c.folded.second) << c.text << " +" << c.elapsed;
    }
  }
}

TEST(StatusDate, ADateWithoutTimeStaysAllDay) {
  StatusDateClock clock(DateTime{2030, 12, 31}, false, [] { return 86400LL * 3; });
  DateTime t = clock.now();
  EXPECT_EQ(t.year, 1980);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
}

}  // namespace
}  // namespace kv6
