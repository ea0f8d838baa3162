// The numbers, durations and dates the writers give out, each made in place: the shortest text
// that reads back as the value, the xsd:duration of a number of seconds and the ISO date and
// time, in a table of cases each.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exchange/exchange_text.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml.h"

namespace kv6::exchange {
namespace {

TEST(DecimalText, ASingleAsTheShortestTextThatReadsBackAsIt) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},         {-0.0f, "0"},  // never "-0"
      {280.0f, "280"},     {-3.0f, "-3"},
      {0.5f, "0.5"},       {0.1f, "0.1"},  // not 0.100000001
      {-2.75f, "-2.75"},   {16777215.0f, "16777215"},
      {16777216.0f, "16777216"}, {16777218.0f, "16777218"},  // past 2^24, whole numbers still
      {1e10f, "10000000000"},
      {std::numeric_limits<float>::infinity(), "0"}, {std::nanf(""), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalText(c.value), c.text) << c.value;
}

TEST(DecimalText, ADoubleAsTheShortestTextThatReadsBackAsIt) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.0, "0"},
      {9007199254740991.0, "9007199254740991"},
      {9007199254740992.0, "9007199254740992"},
      {9007199254740994.0, "9007199254740994"},
      {1e17, "100000000000000000"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalText(c.value), c.text) << c.value;
}

TEST(DurationText, SecondsAsHoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "PT0H0M0S"},          {57600, "PT16H0M0S"},     {3723, "PT1H2M3S"},
      {-3600, "-PT1H0M0S"},     {90.5, "PT0H1M30.5S"},    {1e9, "PT277777H46M40S"},
  };
  for (const Case& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

TEST(IsoDateTime, FourDigitYearsAndTwoDigitFields) {
  struct Case {
    DateTime t;
    const char* date;
    const char* dateTime;
  };
  const Case cases[] = {
      {{1986, 11, 3, 8, 0, 0}, "1986-11-03", "1986-11-03T08:00:00"},
      {{2031, 12, 31, 23, 59, 7}, "2031-12-31", "2031-12-31T23:59:07"},
      {{987, 1, 2, 0, 0, 0}, "0987-01-02", "0987-01-02T00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isoDate(c.t), c.date) << c.date;
    EXPECT_EQ(isoDateTime(c.t), c.dateTime) << c.dateTime;
  }
}

}  // namespace
}  // namespace kv6::exchange
