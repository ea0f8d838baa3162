// Every date of the package lies in 1980-1989: the real date keeps its month and day and the
// last digit of its year.
#include "platform/clock.h"

#include <gtest/gtest.h>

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
