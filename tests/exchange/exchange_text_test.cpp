// The numbers, durations and dates the writers give out, each made in place: the shortest text
// that reads back as the value, the xsd:duration of a number of seconds and the ISO date and
// time, in a table of cases each.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

// What the reader takes from the texts other tools write: every form of the schema's types
// (white space around a value, a sign, an exponent, a zone, a time without seconds, zero years
// and months), and nothing else (a comma, hexadecimal, words), which the reader reports.
TEST(XmlValues, TheSchemasFormsAreReadAndNoOtherText) {
  const struct {
    const char* text;
    bool read;
    double value;
  } numbers[] = {
      {"40", true, 40},    {" 40\n", true, 40}, {"+5", true, 5},     {"-.5", true, -0.5}, {"5.", true, 5},
      {"1E2", true, 100},  {"1.5e-1", true, 0.15}, {"1,5", false, 0}, {"0x10", false, 0}, {"12abc", false, 0},
      {"1 2", false, 0},   {"NaN", false, 0},  {"INF", false, 0},   {"", false, 0},      {".", false, 0},
      {"1E", false, 0},    {"--1", false, 0},
  };
  for (const auto& c : numbers) {
    double value = 0;
    EXPECT_EQ(readXmlNumber(c.text, value), c.read) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  const struct {
    const char* text;
    double seconds;  // -1: not read
  } durations[] = {
      {"PT8H0M0S", 28800},  {" PT8H0M0S\n", 28800}, {"P0Y0M0DT8H0M0S", 28800}, {"PT1.5H", 5400},
      {"P1D", 86400},       {"-PT1H", -3600},       {"P1M", -1},              {"P1Y", -1},
      {"PT.H", -1},         {"PT1.2.3H", -1},       {"PT", -1},               {"PT8,5H", -1},
  };
  for (const auto& c : durations) {
    double seconds = -1;
    EXPECT_EQ(parseDuration(c.text, seconds), c.seconds != -1) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
  }
  // Days and months of the date part in the file's own units (a working day of 8 hours, a month
  // of 20 of them), and whether the text counts any.
  const DurationUnits working{8 * 3600, 20 * 8 * 3600};
  const struct {
    const char* text;
    double seconds;  // -1: not read
    bool datePart;
  } inUnits[] = {
      {"P1D", 28800, true},          {"P1DT4H", 43200, true}, {"P1M", 576000, true},  {"P0Y0M0DT8H0M0S", 28800, false},
      {"PT16H0M0S", 57600, false},   {"P1Y", -1, false},      {"PT1D", -1, false},    {"-P2D", -57600, true},
  };
  for (const auto& c : inUnits) {
    double seconds = -1;
    bool datePart = !c.datePart;
    EXPECT_EQ(parseDuration(c.text, seconds, working, &datePart), c.seconds != -1) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
    if (c.seconds != -1) {
      EXPECT_EQ(datePart, c.datePart) << c.text;
    }
  }
  const struct {
    const char* text;
    bool read;
    int hour, minute;
  } dates[] = {
      {"2024-03-11T08:30:00", true, 8, 30},     {"2024-03-11T08:30", true, 8, 30},
      {"2024-03-11T08:30Z", true, 8, 30},       {"2024-03-11T08:30:00+02:00", true, 8, 30},
      {"2024-03-11T08:30-05:00", true, 8, 30},  {"2024-03-11T08:30:00.000Z", true, 8, 30},
      {" 2024-03-11T08:30:00\n", true, 8, 30}, {"2024-03-11", true, 0, 0},
      {"2024-03-11Z", true, 0, 0},              {"11/03/2024", false, 0, 0},
      {"2024-03-11T8:30", false, 0, 0},         {"2024-02-30", false, 0, 0},
  };
  for (const auto& c : dates) {
    DateTime t{};
    EXPECT_EQ(parseIsoDateTime(c.text, t), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute}),
                std::vector<int>({2024, 3, 11, c.hour, c.minute}))
          << c.text;
    }
  }
}

}  // namespace
}  // namespace kv6::exchange
