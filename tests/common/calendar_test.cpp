// The project calendar: dates, building the periods, date <-> period, headings, rebuild rule.
#include "common/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace kv6 {
namespace {

// Work-day flags from a 7-letter pattern, Monday first: "WWWWWNN".
CalendarInput calendarInput(std::string_view week = "WWWWWNN") {
  CalendarInput input;
  for (int d = 1; d <= 7; ++d) input.workDayFlags[d] = std::string(1, week[d - 1]);
  return input;
}

SessionState builtSession(std::string_view start, std::string_view scale,
                          std::string_view week = "WWWWWNN") {
  SessionState s;
  s.startDate = start;
  s.timeScale = scale;
  CalendarInput input = calendarInput(week);
  buildProjectCalendar(s, input);
  return s;
}

struct PeriodCase {
  int period;
  int code;
};

void expectPeriods(const SessionState& s, std::initializer_list<PeriodCase> cases) {
  for (const PeriodCase& c : cases) {
    EXPECT_EQ(s.projectCalendar[c.period], c.code) << "period " << c.period;
  }
}

// The real calendar, to check the package's date reckoning against.
using std::chrono::sys_days;
using Day = sys_days;

Day realDay(int year, unsigned month, unsigned day) {
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
}

std::chrono::year_month_day partsOf(Day d) { return std::chrono::year_month_day{d}; }

// MMDDYY of a day of 1980-1999.
std::string mmddyyOf(Day d) {
  const auto ymd = partsOf(d);
  char text[16];
  std::snprintf(text, sizeof text, "%02u%02u%02d", unsigned(ymd.month()), unsigned(ymd.day()),
                int(ymd.year()) % 100);
  return text;
}

int16_t codeOf(Day d) {
  const auto ymd = partsOf(d);
  return dateCode(int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(ymd.year()) % 100);
}

// Weekday flag of a day in a 7-letter pattern, Monday first.
bool worksOn(Day d, std::string_view week) {
  return week[std::chrono::weekday{d}.iso_encoding() - 1] == 'W';
}

Day firstWorkDayFrom(Day d, std::string_view week) {
  while (!worksOn(d, week)) d += std::chrono::days{1};
  return d;
}

// Checks a "D" or "W" build against the real calendar from the day `first` (the start date,
// or the day it is carried to): with "D" every work day is a period; with "W" a period begins
// on the first work day on or after the start and each further one on the first work day at
// least seven days after the previous beginning.
void expectRealPeriods(const SessionState& s, Day first, std::string_view week,
                       const std::string& label) {
  Day day = firstWorkDayFrom(first, week);
  for (int k = 1; k <= s.periodCount; ++k) {
    if (s.projectCalendar[k] != codeOf(day)) {
      ADD_FAILURE() << label << " " << week << " period " << k << ": " << s.projectCalendar[k]
                    << ", the real calendar gives " << codeOf(day) << " (" << mmddyyOf(day) << ")";
      return;
    }
    day = firstWorkDayFrom(day + std::chrono::days{s.timeScale == "W" ? 7 : 1}, week);
  }
}

TEST(DateCode, PacksMonthDayAndYearDigit) {
  EXPECT_EQ(dateCode(1, 3, 83), 1033);
  EXPECT_EQ(dateCode(12, 31, 83), 12313);
  EXPECT_EQ(dateCode(12, 31, 1989), 12319);
  EXPECT_EQ(dateCode(3, 1, 90), 3010) << "past 1989 the digit wraps to 0";
  EXPECT_EQ(dateCodeOfText("010383"), 1033);
  EXPECT_EQ(dateCodeOfText("123183"), 12313);
  EXPECT_EQ(dateCodeOfText(""), 0);
  EXPECT_EQ(dateCodeOfText("810186"), 32767) << "a month of 81 stays within 16 bits";
  EXPECT_EQ(datePartsOf("022984").month, 2);
  EXPECT_EQ(datePartsOf("022984").day, 29);
  EXPECT_EQ(datePartsOf("022984").year, 84);
}

TEST(Weekday, OfDatesAcrossTheDecade) {
  struct Case {
    const char* date;
    int weekday;  // 1 = Monday
  };
  const Case cases[] = {
      {"010183", 6}, {"010383", 1}, {"010180", 2}, {"030180", 6}, {"022984", 3},
      {"070486", 5}, {"122586", 4}, {"081689", 3}, {"081789", 4},  // beyond 16 bits
      {"123189", 7}, {"022880", 4}, {"030185", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(weekdayOf(c.date), c.weekday) << c.date;
  EXPECT_GT(dayNumber(8, 17, 89), 32767L);
}

// The weekday reckoning is the real calendar's on every day the package can meet.
TEST(Weekday, IsTheRealWeekdayOnEveryDayOfTheDecade) {
  for (Day d = realDay(1980, 1, 1); d <= realDay(1989, 12, 31); d += std::chrono::days{1}) {
    const std::string text = mmddyyOf(d);
    ASSERT_EQ(weekdayOf(text), int(std::chrono::weekday{d}.iso_encoding())) << text;
  }
}

// Serial day numbers and month lengths agree with the real calendar: one more per day, over
// every month's and year's end, February 1980 included.
TEST(SerialDays, RunOnByOneOnEveryDayOfTheDecade) {
  for (Day d = realDay(1980, 1, 1); d < realDay(1989, 12, 31); d += std::chrono::days{1}) {
    const std::string today = mmddyyOf(d);
    ASSERT_EQ(serialOfDateText(mmddyyOf(d + std::chrono::days{1})) - serialOfDateText(today), 1)
        << today;
    const auto ymd = partsOf(d);
    if (ymd.day() == std::chrono::day{1}) {
      const auto last = std::chrono::year_month_day_last{ymd.year() / ymd.month() / std::chrono::last};
      ASSERT_EQ(monthLength(int(unsigned(ymd.month())), int(ymd.year()) % 100),
                int(unsigned(last.day())))
          << today;
    }
  }
}

// February 1980 has 29 days, not 28: the weekday reckoning above, the serial day numbers and
// the real calendar all count 29 February 1980, and a build that skipped it would give every
// day after it the weekday of the day before (work on Saturdays, none on Mondays).
TEST(MonthLength, February1984Has29AndFebruary1980Too) {
  struct Case {
    int month, yy, days;
  };
  const Case cases[] = {
      {2, 80, 29}, {2, 84, 29}, {2, 88, 29}, {2, 81, 28}, {2, 83, 28}, {2, 89, 28},
      {2, 92, 29},  // a build that runs past the decade keeps the real calendar
      {2, 90, 28}, {1, 80, 31}, {3, 80, 31}, {9, 85, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(monthLength(c.month, c.yy), c.days) << c.month << "/" << c.yy;
  // Thursday 28 February 1980 and Saturday 1 March 1980 are two days apart.
  EXPECT_EQ(weekdayOf("022880"), 4);
  EXPECT_EQ(weekdayOf("030180"), 6);
  // A Monday-to-Friday build over the end of February 1980: Friday the 29th is a period, and
  // Monday 3 March follows it (with 28 days the build would take Saturday 1 March instead).
  expectPeriods(builtSession("022580", "D"),
                {{1, 2250}, {4, 2280}, {5, 2290}, {6, 3030}, {10, 3070}, {11, 3100}});
  expectPeriods(builtSession("010780", "W"), {{8, 2250}, {9, 3030}, {10, 3100}});
}

TEST(MonthLength, FebruaryInLeapYearsOfTheDecade) {
  EXPECT_EQ(monthLength(2, 84), 29);
  EXPECT_EQ(monthLength(2, 88), 29);
  EXPECT_EQ(monthLength(2, 80), 29);
  EXPECT_EQ(monthLength(2, 83), 28);
  EXPECT_EQ(monthLength(2, 86), 28);
  EXPECT_EQ(monthLength(4, 83), 30);
  EXPECT_EQ(monthLength(12, 83), 31);
  EXPECT_EQ(monthName(1), "JAN");
  EXPECT_EQ(monthName(12), "DEC");
  EXPECT_EQ(monthName(13), "");
}

TEST(BuildCalendar, DaysMondayToFridayFromASaturday) {
  const SessionState s = builtSession("010183", "D");
  EXPECT_EQ(s.periodCount, 400);
  // 1983 has 260 work days, so period 261 is Monday 2 January 1984 and period 400, 28 weeks
  // on, Friday 13 July 1984.
  expectPeriods(s, {{1, 1033}, {2, 1043}, {5, 1073}, {6, 1103}, {21, 1313}, {22, 2013},
                    {260, 12303}, {261, 1024}, {400, 7134}});
}

TEST(BuildCalendar, HolidaysAreSkippedAndUsedUp) {
  SessionState s;
  s.startDate = "010183";
  s.timeScale = "D";
  CalendarInput input = calendarInput();
  input.holidays[1] = "010383";
  input.holidays[2] = "010783";
  EXPECT_EQ(buildProjectCalendar(s, input), 400);
  expectPeriods(s, {{1, 1043}, {2, 1053}, {3, 1063}, {4, 1103}});
  EXPECT_EQ(input.holidays[1], "999999");
  EXPECT_EQ(input.holidays[2], "999999");
  EXPECT_EQ(input.holidays[3], "");
}

TEST(BuildCalendar, HolidayListEndsAtFirstEmptyAndPassesOver99) {
  struct Case {
    const char* first;
    const char* second;
    int period1;
  };
  const Case cases[] = {
      {"", "010383", 1033},        // list ends at the empty first entry
      {"991231", "010383", 1043},  // "99" entry passed over
      {"010384", "010383", 1043},  // other year does not match
      {"010383", "010383", 1043},  // equal holidays: the first is used up, the second stays
  };
  for (const Case& c : cases) {
    SessionState s;
    s.startDate = "010183";
    s.timeScale = "D";
    CalendarInput input = calendarInput();
    input.holidays[1] = c.first;
    input.holidays[2] = c.second;
    buildProjectCalendar(s, input);
    EXPECT_EQ(s.projectCalendar[1], c.period1) << c.first << " " << c.second;
  }
}

TEST(BuildCalendar, HolidaysPlayNoPartForWeeksAndMonths) {
  for (const char* scale : {"W", "M"}) {
    SessionState s;
    s.startDate = "010383";
    s.timeScale = scale;
    CalendarInput input = calendarInput();
    input.holidays[1] = "010383";
    input.holidays[2] = "020183";
    buildProjectCalendar(s, input);
    EXPECT_EQ(input.holidays[1], "010383") << scale;
    EXPECT_EQ(s.projectCalendar[1], std::string(scale) == "W" ? 1033 : 1013) << scale;
  }
}

TEST(BuildCalendar, WeeksBeginOnFirstWorkDaySevenDaysOn) {
  struct Case {
    const char* start;
    const char* week;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"010183", "WWWWWNN", {1033, 1103, 1173, 1243, 1313, 2073}},
      {"010583", "WWWWWNN", {1053, 1123, 1193}},  // starts on a Wednesday
      {"010183", "NNWNNNN", {1053, 1123, 1193}},  // Wednesdays only
      {"010683", "NWNWNNN", {1063, 1133, 1203}},  // Tuesdays and Thursdays, from a Thursday
  };
  for (const Case& c : cases) {
    const SessionState s = builtSession(c.start, "W", c.week);
    EXPECT_EQ(s.periodCount, 300);
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      EXPECT_EQ(s.projectCalendar[k + 1], c.codes[k]) << c.start << " " << c.week << " period " << k + 1;
    }
  }
}

TEST(BuildCalendar, MonthsBeginOnTheFirst) {
  const SessionState s = builtSession("030185", "M", "NNNNNNN");  // work days do not matter
  EXPECT_EQ(s.periodCount, 200);
  expectPeriods(s, {{1, 3015}, {2, 4015}, {3, 5015}, {10, 12015}, {11, 1016}, {200, 10011}});
  // The day part is ignored: a start in mid-month gives the same table.
  const SessionState mid = builtSession("031585", "M");
  EXPECT_EQ(mid.projectCalendar, s.projectCalendar);
}

TEST(BuildCalendar, LeapFebruary) {
  expectPeriods(builtSession("022784", "D", "WWWWWWW"), {{1, 2274}, {2, 2284}, {3, 2294}, {4, 3014}});
  expectPeriods(builtSession("022783", "D", "WWWWWWW"), {{1, 2273}, {2, 2283}, {3, 3013}});
  // 29 February 1980 exists and keeps the weekdays in step: 1 March 1980 was a Saturday.
  expectPeriods(builtSession("022880", "D"), {{1, 2280}, {2, 2290}, {3, 3030}});
}

TEST(BuildCalendar, DayBeyondMonthEndCarriesIntoNextMonth) {
  // 02/30/83: 1 March 1983 (a Tuesday) is the first candidate, with its own weekday.
  expectPeriods(builtSession("023083", "D"), {{1, 3013}, {2, 3023}, {3, 3033}, {4, 3043}, {5, 3073}});
  expectPeriods(builtSession("043183", "D"), {{1, 5023}});  // 1 May 1983 was a Sunday
}

// Day and week builds from every start day of the decade give the real calendar's work days,
// over February 1980 and past the decade's end (the year digit then wraps).
TEST(BuildCalendar, DayAndWeekBuildsFollowTheRealCalendar) {
  struct Pattern {
    const char* scale;
    const char* week;
    int everyNthDay;  // start days tried: every day, or every n-th
  };
  const Pattern patterns[] = {
      {"D", "WWWWWNN", 1}, {"D", "WWWWWWW", 7}, {"D", "NNNNNNW", 5},  // Sundays: 400 reach 1992
      {"D", "WNWNWNN", 3}, {"W", "WWWWWNN", 2}, {"W", "NNWNNNN", 3}, {"W", "NWNWNNN", 5},
  };
  for (const Pattern& p : patterns) {
    for (Day d = realDay(1980, 1, 1); d <= realDay(1989, 12, 31); d += std::chrono::days{p.everyNthDay}) {
      const std::string start = mmddyyOf(d);
      const SessionState s = builtSession(start, p.scale, p.week);
      expectRealPeriods(s, d, p.week, std::string(p.scale) + " " + start);
      if (HasFailure()) return;
    }
  }
}

// A start day past its month's end (the date field takes any day up to 31) carries into the
// next month: that month's first day is the first candidate, with its own real weekday. (The
// weekday reckoning of the impossible date itself would be one or two days off for 02/30 and
// 02/31 and shift every weekday of the build.)
TEST(BuildCalendar, StartDayPastTheMonthsEndTakesTheNextMonthsFirst) {
  struct Case {
    const char* start;
    Day first;
  };
  const Case cases[] = {
      {"023083", realDay(1983, 3, 1)}, {"023183", realDay(1983, 3, 1)},
      {"022983", realDay(1983, 3, 1)}, {"023084", realDay(1984, 3, 1)},
      {"023184", realDay(1984, 3, 1)}, {"043183", realDay(1983, 5, 1)},
      {"063185", realDay(1985, 7, 1)}, {"113186", realDay(1986, 12, 1)},
      {"123283", realDay(1984, 1, 1)}, {"024583", realDay(1983, 3, 1)},
  };
  for (const Case& c : cases) {
    for (const char* week : {"WWWWWNN", "WWWWWWW", "NWNNNWN"}) {
      for (const char* scale : {"D", "W"}) {
        expectRealPeriods(builtSession(c.start, scale, week), c.first, week,
                          std::string(scale) + " " + c.start);
      }
    }
  }
}

// A start date that is not a date (a damaged project file) still builds a whole table: a month
// outside 1-12 is January, a day below 1 the first; a time scale other than "W" and "M" builds
// as days, the scale every project starts with.
TEST(BuildCalendar, StartDatesAndScalesThatAreNotValid) {
  struct Case {
    const char* start;
    const char* scale;
    const char* sameAs;  // the valid start date that builds the same table
    const char* sameScale;
  };
  const Case cases[] = {
      {"130583", "D", "010583", "D"}, {"000583", "D", "010583", "D"},
      {"990583", "W", "010583", "W"}, {"010083", "D", "010183", "D"},
      {"06  83", "D", "060183", "D"}, {"130583", "M", "010183", "M"},
      {"010383", "", "010383", "D"},  {"010383", "X", "010383", "D"},
      {"010383", "w", "010383", "D"},
  };
  for (const Case& c : cases) {
    const SessionState odd = builtSession(c.start, c.scale);
    const SessionState valid = builtSession(c.sameAs, c.sameScale);
    EXPECT_EQ(odd.periodCount, valid.periodCount) << c.start << " " << c.scale;
    EXPECT_EQ(odd.projectCalendar, valid.projectCalendar) << c.start << " " << c.scale;
  }
  SessionState empty = builtSession("", "D");
  EXPECT_EQ(empty.periodCount, 400);
  EXPECT_NE(empty.projectCalendar[400], 0) << "an empty start date still fills the table";
}

TEST(BuildCalendar, NoWorkDayStopsAtTheCandidateLimit) {
  for (const char* scale : {"D", "W"}) {
    SessionState s;
    s.startDate = "010183";
    s.timeScale = scale;
    s.projectCalendar.fill(777);
    CalendarInput input = calendarInput("NNNNNNN");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(buildProjectCalendar(s, input), 0) << scale;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    // Periods the build could not fill hold no date, never the earlier calendar's dates.
    EXPECT_EQ(s.projectCalendar[1], 0);
    EXPECT_EQ(s.projectCalendar[s.periodCount], 0);
    if (s.periodCount < 400) {
      EXPECT_EQ(s.projectCalendar[400], 777) << "past periodCount: kept";
    }
    EXPECT_EQ(s.periodCount, std::string(scale) == "D" ? 400 : 300);
  }
}

TEST(BuildCalendar, PastTheDecadeTheYearDigitWraps) {
  const SessionState s = builtSession("120189", "M");
  expectPeriods(s, {{1, 12019}, {2, 1010}, {3, 2010}});
}

TEST(BuildCalendar, EntriesPastTheLastFilledKeepTheirContents) {
  SessionState s = builtSession("010183", "D");
  const int16_t day400 = s.projectCalendar[400];
  s.timeScale = "M";
  CalendarInput input = calendarInput();
  EXPECT_EQ(buildProjectCalendar(s, input), 200);
  EXPECT_EQ(s.projectCalendar[1], 1013);
  EXPECT_EQ(s.projectCalendar[400], day400);
}

TEST(DateToPeriod, FirstEntryOfTheSameYearNotBefore) {
  const SessionState s = builtSession("010183", "D");
  struct Case {
    const char* date;
    int period;
  };
  const Case cases[] = {
      {"010383", 1}, {"010783", 5}, {"010883", 6},  // Saturday -> next Monday
      {"010983", 6},                                // Sunday -> next Monday
      {"010183", 1},                                // before the first period, same year
      {"123182", 1},                                // a year the calendar does not reach
      {"010179", 1},                                // 1979
      {"020183", 22}, {"010284", 261},
  };
  for (const Case& c : cases) EXPECT_EQ(periodOfDate(s, c.date), c.period) << c.date;
  EXPECT_EQ(periodOfDateCode(s, 1103), 6);
  EXPECT_EQ(periodOfDateCode(s, 12319), 1);
}

// A date after the last period of its year goes on into the next year's first period: the
// year digit alone would find no entry and give period 1.
TEST(DateToPeriod, ADateAfterTheLastPeriodOfItsYearGoesToTheNextYear) {
  const SessionState weeks = builtSession("110386", "W");  // Mondays from 11/03/86
  EXPECT_EQ(periodOfDate(weeks, "123086"), 10);            // Tuesday -> Monday 01/05/87
  EXPECT_EQ(periodDateText(weeks, 10), " 10587");
  EXPECT_EQ(periodOfDate(weeks, "122986"), 9);
  const SessionState days = builtSession("010188", "D");  // 12/31/88 is a Saturday
  EXPECT_EQ(periodDateText(days, periodOfDate(days, "123188")), " 10289");
  const SessionState months = builtSession("110186", "M");
  EXPECT_EQ(periodOfDate(months, "121586"), 3);  // the month that begins after it: January
}

// Dates after the day the last period begins have no period (Date to period would give 1).
TEST(DateToPeriod, DatesAfterTheCalendarsLastPeriod) {
  struct Case {
    const char* start;
    const char* scale;
    const char* date;
    bool after;
  };
  const Case cases[] = {
      // Days, Monday to Friday from 01/03/83: period 400 is Friday 07/13/84.
      {"010383", "D", "071384", false},
      {"010383", "D", "071484", true},  // the Saturday after it
      {"010383", "D", "123084", true},
      {"010383", "D", "123083", false},
      {"010383", "D", "010383", false},
      // Weeks from 01/03/83: period 300 begins Monday 09/26/88.
      {"010383", "W", "092688", false},
      {"010383", "W", "092788", true},
      {"010383", "W", "010189", true},
      // Months from 03/85 run past 1989 (the year digit wraps): every date of the decade.
      {"030185", "M", "123189", false},
      {"030185", "M", "030185", false},
  };
  for (const Case& c : cases) {
    const SessionState s = builtSession(c.start, c.scale);
    EXPECT_EQ(dateAfterCalendar(s, c.date), c.after) << c.scale << " " << c.date;
    if (c.after) {
      EXPECT_EQ(periodOfDate(s, c.date), 1) << "the stored-file rule is unchanged";
    }
  }
  EXPECT_FALSE(dateAfterCalendar(SessionState{}, "123089")) << "an empty calendar";
}

TEST(TodayPeriod, DaysAndMonths) {
  const SessionState days = builtSession("010183", "D");
  EXPECT_EQ(todayText(DateTime{1983, 1, 10}), "011083");
  EXPECT_EQ(todayPeriod(days, DateTime{1983, 1, 10}), 6);
  EXPECT_EQ(todayPeriod(days, DateTime{1983, 1, 9}), 6);
  EXPECT_EQ(todayPeriod(days, DateTime{1982, 12, 31}), 0) << "today before the start date";

  const SessionState months = builtSession("030185", "M");
  EXPECT_EQ(todayPeriod(months, DateTime{1985, 6, 15}), 4) << "June 1985";
  EXPECT_EQ(todayPeriod(months, DateTime{1985, 6, 1}), 3) << "first of a month: the month before";
  EXPECT_EQ(todayPeriod(months, DateTime{1985, 2, 28}), 0);
}

// Today's period is the one that holds today: on a week scale the week that began on or
// before today, also in the last days of a year; past the calendar's last period, that period.
TEST(TodayPeriod, TheWeekOrMonthThatHoldsTodayAlsoAcrossNewYearAndPastTheCalendar) {
  const SessionState weeks = builtSession("110386", "W");  // Mondays from 11/03/86
  struct Case {
    DateTime today;
    int period;
  };
  const Case weekCases[] = {
      {{1986, 11, 3}, 1},  {{1986, 11, 9}, 1},    // the first week, to its Sunday
      {{1986, 11, 10}, 2}, {{1986, 11, 12}, 2},   // a week's Monday and its Wednesday
      {{1986, 12, 29}, 9}, {{1986, 12, 30}, 9},   // the last week of the year
      {{1987, 1, 2}, 9},   {{1987, 1, 5}, 10},
  };
  for (const Case& c : weekCases)
    EXPECT_EQ(todayPeriod(weeks, c.today), c.period) << todayText(c.today);

  const SessionState months = builtSession("110186", "M");
  EXPECT_EQ(todayPeriod(months, DateTime{1986, 12, 15}), 2) << "December";
  EXPECT_EQ(todayPeriod(months, DateTime{1986, 12, 1}), 1) << "first of a month: the month before";
  EXPECT_EQ(todayPeriod(months, DateTime{1987, 1, 20}), 3);

  const SessionState days = builtSession("010188", "D");  // 12/31/88 is a Saturday
  EXPECT_EQ(periodDateText(days, todayPeriod(days, DateTime{1988, 12, 31})), " 10289");

  // Past the last period: 400 work days from 01/01/85 end in 1986; 300 weeks from 01/03/83 in
  // 1988.
  EXPECT_EQ(todayPeriod(builtSession("010185", "D"), DateTime{1986, 12, 22}), 400);
  EXPECT_EQ(todayPeriod(builtSession("010383", "W"), DateTime{1989, 1, 1}), 300);
}

TEST(PeriodToDate, SixCharacterReportAndSerialForms) {
  SessionState s;
  s.periodCount = 400;
  s.projectCalendar[1] = 1033;
  s.projectCalendar[2] = 12313;
  s.projectCalendar[3] = 3014;
  s.projectCalendar[4] = 1014;
  struct Case {
    int period;
    const char* text;
    const char* report;
    long serial;
  };
  const Case cases[] = {
      {0, "", "", 0},
      {1, " 10383", " 1/03/83", 365 * 83 + 21 + 3},
      {2, "123183", "12/31/83", 365 * 83 + 21 + 334 + 31},
      {3, " 30184", " 3/01/84", 365 * 84 + 21 + 31 + 29 + 1},
      {4, " 10184", " 1/01/84", 365 * 84 + 21 + 1},
      {401, "", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(periodDateText(s, c.period), c.text) << c.period;
    EXPECT_EQ(periodReportDate(s, c.period), c.report) << c.period;
    EXPECT_EQ(periodSerial(s, c.period), c.serial) << c.period;
  }
  // Serial day numbers run on without a gap over a year's end and over February.
  EXPECT_EQ(serialOfDateText("010184") - serialOfDateText("123183"), 1);
  EXPECT_EQ(serialOfDateText("010181") - serialOfDateText("123180"), 1);
  EXPECT_EQ(serialOfDateText("030184") - serialOfDateText("022884"), 2);
}

TEST(Headings, DayCalendarWindowOfThirty) {
  const SessionState s = builtSession("010383", "D");
  const TimeScaleHeadings h = timeScaleHeadings(s, 1, 30, 0);
  EXPECT_EQ(h.periodsPerWindow, 10);
  EXPECT_EQ(h.lastPeriod, 10);
  EXPECT_EQ(h.monthLine, " JAN83" + std::string(24, ' '));
  EXPECT_EQ(h.dayLine, " 03 04 05 06 07 10 11 12 13 14");
  EXPECT_EQ(h.periodLine, "  1  2  3  4  5  6  7  8  9 10");
  EXPECT_EQ(h.ruler, "  .  .  .  .  .  .  .  .  .  .");
  EXPECT_EQ(h.yearText, "1983");
}

TEST(Headings, MonthCalendarAlternatesLines) {
  const SessionState s = builtSession("030185", "M");
  const TimeScaleHeadings h = timeScaleHeadings(s, 1, 30, 0);
  EXPECT_EQ(h.dayLine, " MAR   MAY   JUL   SEP   NOV  ");
  // The month line began "    APR   JUN ..."; characters 5 and 6 became the year.
  EXPECT_EQ(h.monthLine, "    85R   JUN   AUG   OCT   DE");
  EXPECT_EQ(h.periodLine, "  1  2  3  4  5  6  7  8  9 10");
}

TEST(Headings, WindowAcrossAMonthTodayMarkAndOddWidths) {
  const SessionState s = builtSession("010383", "D");
  // Period 20 is 28 January 1983.
  const TimeScaleHeadings h = timeScaleHeadings(s, 20, 15, 22);
  EXPECT_EQ(h.periodsPerWindow, 5);
  EXPECT_EQ(h.monthLine, " JAN83 F+B     ");
  EXPECT_EQ(h.dayLine, " 28 31 01 02 03");
  EXPECT_EQ(h.periodLine, " 20 21 22 23 24");

  struct Case {
    int width;
    int periods;
  };
  for (const Case& c : {Case{28, 9}, Case{31, 10}, Case{32, 11}, Case{3, 1}}) {
    const TimeScaleHeadings w = timeScaleHeadings(s, 1, c.width, 0);
    EXPECT_EQ(w.periodsPerWindow, c.periods) << c.width;
    EXPECT_EQ(w.ruler.size(), static_cast<std::size_t>(c.width));
    EXPECT_EQ(w.periodLine.size(), static_cast<std::size_t>(3 * c.periods)) << c.width;
  }
  // Today outside the window leaves no mark; today in the window's last period marks it.
  EXPECT_EQ(timeScaleHeadings(s, 1, 30, 11).monthLine.find('+'), std::string::npos);
  EXPECT_EQ(timeScaleHeadings(s, 1, 30, 10).monthLine[29], '+');
}

TEST(Headings, WindowAtTheCalendarEndStopsAtTheLastPeriod) {
  const SessionState s = builtSession("030185", "M");
  const TimeScaleHeadings h = timeScaleHeadings(s, 199, 30, 0);
  EXPECT_EQ(h.periodLine, "199200");
  EXPECT_EQ(h.yearText, "1981");  // period 199 is September 2001: its digit reads as 1981
}

// The plain heading lines a screen graph draws: a fixed number of periods, nothing written
// over them, blank past the calendar.
TEST(Headings, PlainLinesOfAFixedNumberOfPeriods) {
  const SessionState days = builtSession("012483", "D");  // Monday 24 January 1983
  PeriodHeadingLines d = periodHeadingLines(days.projectCalendar, days.periodCount, "D", 1, 8);
  EXPECT_EQ(d.monthLine, " JAN" + std::string(15, ' ') + "FEB   ") << "no year digits";
  EXPECT_EQ(d.dayLine, " 24 25 26 27 28 31 01 02");
  EXPECT_EQ(d.periodLine, "  1  2  3  4  5  6  7  8");
  EXPECT_EQ(d.yearText, "1983");
  // The common headings are the same lines with the year, today and the cut.
  const TimeScaleHeadings full = timeScaleHeadings(days, 1, 24, 2);
  EXPECT_EQ(full.monthLine, " JAN8+" + std::string(13, ' ') + "FEB  ");
  EXPECT_EQ(full.dayLine, d.dayLine);

  // Months alternate between the lines; periods past the calendar (200 for months) are blank
  // on both lines, which stay in step.
  const SessionState months = builtSession("030185", "M");
  PeriodHeadingLines m = periodHeadingLines(months.projectCalendar, months.periodCount, "M", 197, 6);
  EXPECT_EQ(m.dayLine, " JUL   SEP      " + std::string(3, ' '));
  EXPECT_EQ(m.monthLine, "    AUG   OCT      ");
  EXPECT_EQ(m.periodLine, "197198199200201202");
  EXPECT_EQ(m.dayLine.size(), m.monthLine.size());

  // Entries an earlier, longer build left behind are never shown.
  SessionState weeks = builtSession("010383", "W");
  weeks.projectCalendar[301] = 7013;
  PeriodHeadingLines w = periodHeadingLines(weeks.projectCalendar, weeks.periodCount, "W", 300, 3);
  EXPECT_EQ(w.monthLine.find("JUL"), std::string::npos);
  EXPECT_EQ(w.dayLine.substr(3), std::string(6, ' '));
  EXPECT_EQ(w.periodLine, "300301302");
  const PeriodHeadingLines past = periodHeadingLines(weeks.projectCalendar, 300, "W", 320, 2);
  EXPECT_EQ(past.yearText, "1980");
  EXPECT_EQ(past.monthLine, std::string(7, ' '));
}

// A window that opens before period 1 keeps its lines aligned, blank where there is no period.
TEST(Headings, WindowBeforeTheFirstPeriodStaysAligned) {
  const SessionState s = builtSession("010383", "D");
  const TimeScaleHeadings h = timeScaleHeadings(s, -1, 15, 0);
  EXPECT_EQ(h.periodLine, " -1  0  1  2  3");
  EXPECT_EQ(h.dayLine, "       03 04 05");
  EXPECT_EQ(h.monthLine, "       JAN     ");
}

TEST(CalendarOnDemand, RebuiltOnlyWhenStaleOrKeyChanged) {
  SessionState s;
  s.startDate = "010383";
  s.calendarFile = "B:WORK";
  s.timeScale = "D";
  EXPECT_EQ(calendarKeyOf(s), "010383B:WORKD");

  s.calendarStale = 1;  // fresh start of the main menu
  ASSERT_TRUE(projectCalendarNeedsBuild(s));
  CalendarInput input = calendarInput();
  rebuildProjectCalendar(s, input);
  EXPECT_EQ(s.calendarStale, 0);
  EXPECT_EQ(s.calendarKey, "010383B:WORKD");
  EXPECT_EQ(s.projectCalendar[1], 1033);

  EXPECT_FALSE(projectCalendarNeedsBuild(s)) << "same key";
  s.timeScale = "W";
  EXPECT_TRUE(projectCalendarNeedsBuild(s)) << "time scale changed";
  EXPECT_EQ(s.calendarStale, 1);
  s.timeScale = "D";
  EXPECT_TRUE(projectCalendarNeedsBuild(s)) << "stays stale until rebuilt, even with the old key";
}

}  // namespace
}  // namespace kv6
