// Calendar files: reading, sorting the holidays and writing.
#include "common/calendar_file.h"

#include <gtest/gtest.h>

namespace kv6 {
namespace {

// Takes a calendar through sorting, writing and parsing, and a file name through path building,
// and compares the outcome with literal values. The session built here supplies what the calendar
// itself does not hold: release and installation text go into the file's second line, and the data
// drive goes before a name that has none. Flags and holidays are addressed from 1, as on the
// calendar form.
SessionState release2() {
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "INST";
  s.dataDrive = "B";
  return s;
}

TEST(CalendarFile, HolidaysSortByYearThenMonthAndDayWithEmptiesLast) {
  // Dates are MMDDYY text, so a plain text comparison would put 010186 before 123185; the year has
  // to be compared first. The gaps between the filled slots must close up as well.
  CalendarInput cal = defaultCalendar();
  cal.holidays[1] = "122586";
  cal.holidays[3] = "010186";
  cal.holidays[6] = "070486";
  cal.holidays[7] = "123185";  // an earlier year sorts first although its month is later
  cal.holidays[9] = "070486";  // equal dates are both kept
  cal.holidays[28] = "020386";
  sortHolidays(cal);
  const char* expected[] = {"123185", "010186", "020386", "070486", "070486", "122586"};
  for (int h = 1; h <= 6; ++h) EXPECT_EQ(cal.holidays[h], expected[h - 1]) << h;
  for (int h = 7; h <= kHolidayCount; ++h) EXPECT_EQ(cal.holidays[h], "") << h;
}

TEST(CalendarFile, EntriesThatAreNotDatesStillSortBeforeTheEmptyOnes) {
  CalendarInput cal = defaultCalendar();
  cal.holidays[1] = "N";
  cal.holidays[3] = "010186";
  sortHolidays(cal);
  EXPECT_EQ(cal.holidays[1], "010186");
  EXPECT_EQ(cal.holidays[2], "N");
  for (int h = 3; h <= kHolidayCount; ++h) EXPECT_EQ(cal.holidays[h], "") << h;
}

TEST(CalendarFile, WrittenFileHas31LinesAndReadsBack) {
  SessionState s = release2();
  CalendarInput cal = defaultCalendar();
  cal.workDayFlags[6] = "W";
  cal.holidays[1] = "010186";
  cal.holidays[2] = "122586";
  std::string text = calendarFileText(cal, s);
  EXPECT_TRUE(text.starts_with(
      "\"CALENDAR\"\r\n\"2.0\",\"INST\"\r\n\"W\",\"W\",\"W\",\"W\",\"W\",\"W\",\"N\"\r\n\"010186\"\r\n"))
      << text;
  int lines = 0;
  for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  // One type line, one release line, one line of seven flags and 28 holiday lines make 31, so
  // empty holidays are written too.
  EXPECT_EQ(lines, 31);

  CalendarInput back;
  ASSERT_TRUE(parseCalendarFile(text, back));
  EXPECT_EQ(back.workDayFlags, cal.workDayFlags);
  EXPECT_EQ(back.holidays, cal.holidays);
}

TEST(CalendarFile, WrongTypeWordKeepsTheDefaults) {
  CalendarInput cal = defaultCalendar();
  int rings = 0;
  // The refusal is reported twice: by the result and by one call of the callback.
  EXPECT_FALSE(parseCalendarFile("\"RESOURCE\"\r\n\"X\",\"Y\",\"Z\"\r\n", cal, [&] { ++rings; }));
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(cal.workDayFlags[1], "W");
  EXPECT_EQ(cal.workDayFlags[7], "N");
}

TEST(CalendarFile, PathTakesTheDataDriveUnlessTheNameHasOne) {
  SessionState s = release2();
  EXPECT_EQ(calendarPath("CALENDAR", s), "B:CALENDAR.KVC");
  EXPECT_EQ(calendarPath("C:OFFICE", s), "C:OFFICE.KVC");
}

}  // namespace
}  // namespace kv6
