#pragma once
// Time in the exchange formats. The package counts in periods of its project calendar (days,
// weeks or months, each beginning on a date of the calendar); other tools count in working
// hours on dates. This file holds the one translation both directions use:
//   - a working day is 8 hours, 08:00-12:00 and 13:00-17:00 (the other tools' default);
//   - a period is a day (8 h), a week (the calendar's work days in a week x 8 h) or a month
//     (daysPerMonth x 8 h, daysPerMonth = work days in a week x 52 / 12, rounded);
//   - a point in time "period p and a fraction f" lies on the work day f x n of period p (n =
//     the period's work days), at the time of day of the fraction left over;
//   - dates are the package's own: the years 1980-1989, as the calendar holds them (a calendar
//     that runs past 1989 goes on into 1990 and later here, where the package's files wrap);
//   - a plan is taken between the package's decade and real years by one move of whole weeks
//     for the whole plan, so that every weekday and every working-day distance stays.
#include <array>
#include <string>

#include "common/calendar.h"
#include "common/session.h"
#include "platform/clock.h"

namespace kv6::exchange {

inline constexpr int kMinutesPerDay = 480;
inline constexpr int kDayStartMinute = 8 * 60;   // 08:00
inline constexpr int kLunchMinute = 12 * 60;     // 12:00-13:00 is not worked
inline constexpr int kDayEndMinute = 17 * 60;    // 17:00

// "1986-11-03" and "1986-11-03T08:00:00"; the Chars forms write their 10 and 19 characters at
// `at` and return the end.
std::string isoDate(const DateTime& t);
std::string isoDateTime(const DateTime& t);
inline constexpr std::size_t kIsoDateLength = 10, kIsoDateTimeLength = 19;
char* isoDateChars(char* at, const DateTime& t);
char* isoDateTimeChars(char* at, const DateTime& t);
// Reads "YYYY-MM-DD" with an optional "THH:MM[:SS[.fraction]]", white space around it and a
// trailing zone ("Z", "+02:00", "-05:00") passed over. False for anything else.
bool parseIsoDateTime(std::string_view text, DateTime& out);
// The date one day later.
DateTime nextDay(const DateTime& t);
// 1 = Monday .. 7 = Sunday.
int weekdayOfDate(const DateTime& t);

// The minutes worked on a day up to a time of day (0 at 08:00 and before, 240 at noon and
// through lunch, 480 from 17:00), and the time of day after `minutes` of work.
int workedMinutesAt(int hour, int minute, int second, double* exact = nullptr);
void timeAfterWork(double minutes, DateTime& t);

// The date `days` days after t (before, for a negative count), at the same time of day.
DateTime movedByDays(const DateTime& t, long long days);
// Whole days from a to b (b's day number minus a's).
long long daysBetween(const DateTime& a, const DateTime& b);
// The move from a date to the same month and day of another year, rounded to the nearest whole
// number of weeks (a multiple of 7 days; 29 February of a year without one counts as the 28th).
long long weeksMoveDays(const DateTime& from, int toYear);
// The move that takes a plan starting at `fileStart` into the package's decade: to the year
// 1980 + the last digit of its start's year (0 for a start in 1980-1989). When the file was
// written by exportMoveDays, this is exactly its reverse.
long long importMoveDays(const DateTime& fileStart);
// The move that takes a plan of the package starting at `packageStart` to real dates near
// `realToday`: to the year of realToday's decade that has the start's last digit.
long long exportMoveDays(const DateTime& packageStart, const DateTime& realToday);
// "+2087 weeks" / "-1565 weeks".
std::string weeksText(long long days);

class PlanTime {
 public:
  // `outwardDays`: the move of every date a writer gives out (0: the package's own dates).
  PlanTime(const SessionState& session, const CalendarInput& calendar, long long outwardDays = 0);

  int periodCount() const { return periodCount_; }
  int workDaysPerWeek() const { return daysPerWeek_; }
  int daysPerMonth() const;
  // Working minutes in one period of the scale: 480, daysPerWeek x 480, daysPerMonth x 480
  // (made once: the writers ask for it at every duration).
  double periodMinutes() const { return periodMinutes_; }
  bool isWorkDay(int weekday) const { return workDay_[weekday]; }

  // The first day of period p (held into 1..periodCount), with its real year.
  DateTime dateOfPeriod(int p) const;
  // Work days of period p: 1 for days; the days of the work week from its first day up to
  // the next period's first day for weeks and months (holidays play no part there).
  int workDaysIn(int p) const;

  // The instant of a point "p + f" of the schedule. A start lies at the beginning of its work
  // time; an end (`asEnd`) at a whole period is the end (17:00) of the last work day before it.
  DateTime instantOf(double at, bool asEnd) const;
  // The point of the schedule an instant stands for: the period that holds its date plus the
  // fraction of that period worked before it. A date before the calendar gives period 1, one
  // after it the last period. The date is a real one of the plan (1986, or 1990 for a calendar
  // that runs into 1990), as dateOfPeriod gives them.
  double pointOf(const DateTime& t) const;
  // The last day of the calendar: the day before the period after the last begins.
  DateTime lastDay() const;
  // The year of the plan with that last digit: the first at or after the start's year.
  int yearOfDigit(int digit) const;
  // A date as the writers give it out (moved by `outwardDays`).
  DateTime outward(const DateTime& t) const { return movedByDays(t, outwardDays_); }
  long long outwardDays() const { return outwardDays_; }

 private:
  long long outwardDays_ = 0;
  const SessionState& session_;
  std::array<bool, 8> workDay_{};
  int daysPerWeek_ = 0;
  int periodCount_ = 0;
  std::string scale_;
  std::array<int, kMaxPeriods + 2> years_{};
  std::array<long long, kMaxPeriods + 2> dayNumbers_{};  // first day of each period; [count + 1]: the day after
  std::array<int, kMaxPeriods + 2> workDays_{};          // 0: not counted yet
  double periodMinutes_ = kMinutesPerDay;
  int countWorkDays(int p) const;
};

}  // namespace kv6::exchange
