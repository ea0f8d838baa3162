#pragma once
// The project calendar: for each period 1.. of the project's time scale (days, weeks or
// months) the `dateCode` of the day on which the period begins, built from the start date,
// the time scale and the work days and holidays of the project's calendar file. Also dates to
// periods and back, today's period and the time-scale headings of graphs and reports.
//
// Every date of the package lies in 1980-1989; a stored date keeps only the last digit of its
// year and the decade is always "198".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/session.h"
#include "platform/clock.h"

namespace kv6 {

inline constexpr int kHolidayCount = 28;
// A build looks at no more candidate days than this, so a work week without work days ends.
inline constexpr int kCandidateLimit = 32767;

// The calendar input as read from a calendar file (.KVC).
struct CalendarInput {
  // [1..7], Monday first and Sunday last: "W" marks a work day, anything else a day off.
  std::array<std::string, 8> workDayFlags{};
  // [1..28]: holidays as MMDDYY, or "". The list ends at the first empty entry; an entry
  // beginning "99" is passed over. A build consumes the list: each holiday it meets becomes
  // "999999", so the list must be read from the file again before every build.
  std::array<std::string, kHolidayCount + 1> holidays{};
};

// A date MMDDYY read as the numeric values of characters 1-2, 3-4 and 5-6.
struct DateParts {
  int month = 0;
  int day = 0;
  int year = 0;  // two digits
};
DateParts datePartsOf(std::string_view mmddyy);

// month x 1000 + day x 10 + last digit of the year (the year may have any number of digits).
int16_t dateCode(int month, int day, int year);
// The number formed by the first four characters of MMDDYY followed by its last character
// (month, day, last digit of the year): "010383" gives 1033. Texts shorter than 5 give 0.
int16_t dateCodeOfText(std::string_view mmddyy);

// A leap year by its two digits: divisible by 4, other than 00 (80, 84, 88; 92, 96 for builds
// that run past the decade). This is the rule of the weekday reckoning (dayNumber) and of the
// serial day numbers, and the real calendar's: 1980 is a leap year too.
bool isLeapYear(int yy);
// Days of `month` (1-12) in the two-digit year `yy`: February has 29 days in a leap year. A
// 28-day February 1980 would make every weekday a build counts after it one day off the
// weekday reckoning (work on Saturdays, none on Mondays) and leave a gap in the serial day
// numbers. Outside 1-12: 31.
int monthLength(int month, int yy);
// "JAN" .. "DEC"; "" outside 1-12.
std::string_view monthName(int month);

// Day number of a date: floor(365.25 yy) + floor(30.56 mm) + K + dd, K = 2 for January and
// February (1 in a leap year other than 00), else 0. Computed in 32 bits.
long dayNumber(int month, int day, int yy);
// Weekday of a date MMDDYY: 1 = Monday .. 7 = Sunday. "010183" gives 6.
int weekdayOf(std::string_view mmddyy);

// Builds the calendar into `calendar` [1..400] and `periodCount` for the start date MMDDYY and
// the time scale "D", "W" or "M" (any other text builds as "D", the scale every project starts
// with). Consumes input.holidays. A start date whose month is outside 1-12 or whose day is
// below 1 is taken as month 1 or day 1. A day beyond its month's length (02/30/83) is carried
// into the next month: its first day is the first candidate, with that day's own weekday.
// Entries past the last one filled keep their earlier contents. Returns the number of entries
// filled: fewer than `periodCount` only when the candidate limit was reached (no work day).
int buildProjectCalendar(std::string_view startDate, std::string_view timeScale,
                         CalendarInput& input, std::array<int16_t, kMaxPeriods + 1>& calendar,
                         int16_t& periodCount);
// The same into the session's `projectCalendar` and `periodCount`, from its `startDate` and
// `timeScale`.
int buildProjectCalendar(SessionState& session, CalendarInput& input);

// The first period k (1..periodCount) that begins on the date `code` or after it, the entries
// taken in date order (a date after the last period of its year goes to the first period of
// the next); 1 when there is none (a date after the calendar's last period).
int periodOfDateCode(const SessionState& session, int code);
// Date to period for a text MMDDYY (through dateCodeOfText).
int periodOfDate(const SessionState& session, std::string_view mmddyy);
// True when the date MMDDYY (year 80-89) lies after the day the calendar's last period begins:
// no period of the calendar holds it, and Date to period would give 1. Entries are read in
// order, a year digit lower than the one before counting as the next decade, so a calendar
// that runs past 1989 holds every date. An empty calendar holds every date.
bool dateAfterCalendar(const SessionState& session, std::string_view mmddyy);

// Today as MMDDYY from the clock's date.
std::string todayText(const DateTime& today);
// The period that contains today: Date to period of today, minus 1 for the month scale (so
// a month's first day gives the month before) and for a week that began before today; the
// last period when today is after the day it begins; 0 when the start date (as YYMMDD) is
// after today.
int todayPeriod(const SessionState& session, const DateTime& today);

// Period to date text. p = 0 (or a period outside 1..400, or an empty entry) gives "".
// 6 characters MMDDYY with the month's leading zero shown as a blank: code 1033 gives " 10383".
std::string periodDateText(const SessionState& session, int period);
// 8 characters MM/DD/YY, month's leading zero as a blank: " 1/03/83".
std::string periodReportDate(const SessionState& session, int period);
// "122286" as "12/22/86"; a text shorter than six characters as it is.
std::string slashedDate(std::string_view mmddyy);
// The year a plan starting on `start` (MMDDYY) starts in: the package's years are 1980-1989.
int planStartYear(std::string_view start);
// The whole year of a date MMDDYY of a plan that starts on `start` (MMDDYY, in 1980-1989): the
// first year at or after the start's with the date's last digit, as a calendar that runs past
// 1989 goes on into 1990 and later ("010580" of a plan starting "111389" is in 1990).
int yearInPlan(std::string_view mmddyy, std::string_view start);
// Serial day number: 365 yy + ceiling(yy / 4) + days of the months before + dd; 0 for an empty
// date. 01/03/83 gives 365 x 83 + 21 + 3.
long periodSerial(const SessionState& session, int period);
// The serial form of a 6-character date text as periodDateText gives it.
long serialOfDateText(std::string_view dateText);

// The heading lines of `count` periods from `firstPeriod`, three characters per period, as a
// graph shows them over its bars: the month line (one blank, then a month name where the month
// changes: for "M" only the even months, the odd ones going to the day line), the day line
// (the day of each period for "D" and "W"; one blank, then the odd months, for "M") and the
// period numbers right-aligned in three characters (the last three digits from 1000 on). A
// period outside 1..`periodCount` is blank, never an entry an earlier, longer build left
// behind. Nothing is written over the lines: no year digits, no today mark, no cut to a width
// (the month line keeps its leading blank, so it is one longer than the others).
// `yearText` is "198" and the year digit of the first period (a blank period gives "1980").
struct PeriodHeadingLines {
  std::string monthLine;
  std::string dayLine;
  std::string periodLine;
  std::string yearText;
};
PeriodHeadingLines periodHeadingLines(const std::array<int16_t, kMaxPeriods + 1>& calendar,
                                      int periodCount, std::string_view timeScale,
                                      int firstPeriod, int count);

// The time-scale headings of a window of periods, three characters per period.
struct TimeScaleHeadings {
  std::string monthLine;   // month names (the first followed by the 2-digit year), "+" today
  std::string dayLine;     // days of the month ("D", "W"); odd months ("M")
  std::string periodLine;  // period numbers, right-aligned in three characters
  std::string ruler;       // `width` blanks with "." at 3, 6, 9 ...
  std::string yearText;    // "198" and the last digit of the first period's date code
  int periodsPerWindow = 0;
  int lastPeriod = 0;      // first + periodsPerWindow - 1
};
// For the window that begins at `firstPeriod` and is `width` characters wide, with today's
// period `todayPeriod` marked on the month line, on the session's calendar and time scale:
// the periodHeadingLines of periods f .. f + n (stopping after the calendar's last period),
// characters 5 and 6 of the month line replaced by the year's two digits, "+" at character
// (today - f) x 3 + 3 of the month line, and the three lines cut to 3 x n characters.
TimeScaleHeadings timeScaleHeadings(const SessionState& session, int firstPeriod, int width,
                                    int todayPeriod);

// Build on demand. The project's key is `startDate`, `calendarFile` and `timeScale` joined.
std::string calendarKeyOf(const SessionState& session);
// A project in months starts on the first of its start month: the scheduler sets the day of
// `startDate` to 01 when it loads such a project.
void alignStartToScale(SessionState& session);

// Marks the calendar stale when `calendarKey` is not the project's key; returns true when the
// calendar must be rebuilt now (`calendarStale` is 1). The caller then reads the calendar file
// ("Reading Calendar File") and calls rebuildProjectCalendar ("Creating Project Calendar").
bool projectCalendarNeedsBuild(SessionState& session);
// Stores the project's key in `calendarKey`, builds the calendar from `input` (consuming its
// holidays) and clears `calendarStale`.
void rebuildProjectCalendar(SessionState& session, CalendarInput& input);
// What a calendar name refers to may have changed (a calendar saved, copied, renamed or
// deleted, or another data drive): the key alone no longer proves that the table matches the
// file, so the next use rebuilds it.
void calendarFilesChanged(SessionState& session);

}  // namespace kv6
