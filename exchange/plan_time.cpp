#include "exchange/plan_time.h"

#include "exchange/exchange_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace kv6::exchange {

namespace {

// A sortable number of a date: YYYYMMDD.
long dateKey(const DateTime& t) { return t.year * 10000L + t.month * 100L + t.day; }

}  // namespace

namespace {

// Writes `value` (0 <= value < 10^width) in `width` digits at `at`.
void digitsAt(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

// Made in place: the writers ask for several of these for every task.
char* isoDateChars(char* text, const DateTime& t) {
  digitsAt(&text[0], ((t.year % 10000) + 10000) % 10000, 4);
  text[4] = '-';
  digitsAt(&text[5], ((t.month % 100) + 100) % 100, 2);
  text[7] = '-';
  digitsAt(&text[8], ((t.day % 100) + 100) % 100, 2);
  return text + kIsoDateLength;
}

char* isoDateTimeChars(char* text, const DateTime& t) {
  isoDateChars(text, t);
  text[10] = 'T';
  digitsAt(&text[11], ((t.hour % 100) + 100) % 100, 2);
  text[13] = ':';
  digitsAt(&text[14], ((t.minute % 100) + 100) % 100, 2);
  text[16] = ':';
  digitsAt(&text[17], ((t.second % 100) + 100) % 100, 2);
  return text + kIsoDateTimeLength;
}

std::string isoDate(const DateTime& t) {
  char text[kIsoDateLength];
  return std::string(text, isoDateChars(text, t));
}

std::string isoDateTime(const DateTime& t) {
  char text[kIsoDateTimeLength];
  return std::string(text, isoDateTimeChars(text, t));
}

bool parseIsoDateTime(std::string_view text, DateTime& out) {
  // The date and time of day, as the status date is read; the white space around the value, a
  // zone ("Z", "+02:00") and what follows the seconds (a fraction) are passed over: the time of
  // day is the one written, with or without its seconds.
  text = xmlTrimmed(text);
  if (text.size() > kIsoDateLength && text.back() == 'Z') {
    text.remove_suffix(1);
  } else if (const std::size_t n = text.size(); n >= kIsoDateLength + 6 && (text[n - 6] == '+' || text[n - 6] == '-') &&
                                                text[n - 3] == ':') {
    text.remove_suffix(6);
  }
  std::optional<DateTime> t = parseStatusDate(text.substr(0, std::min<std::size_t>(text.size(), 19)));
  if (!t) return false;
  out = *t;
  return true;
}

// Civil arithmetic: a day is always 86400 seconds, whatever the zone.
DateTime nextDay(const DateTime& t) { return movedByDays(t, 1); }

namespace {
// 1 = Monday .. 7 = Sunday of a day number (1 January 1970 was a Thursday).
int weekdayOfDayNumber(long long days) { return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1; }
}  // namespace

// The real calendar's weekday, which is the package's own reckoning for every date it holds.
int weekdayOfDate(const DateTime& t) { return weekdayOfDayNumber(civilDayNumber(t)); }

// For 13:30, c is 810 and the work done is 240 + (810 - 720 - 60) = 270 minutes. `exact` receives
// the value before rounding, with the seconds as a fraction.
int workedMinutesAt(int hour, int minute, int second, double* exact) {
  const double c = hour * 60 + minute + second / 60.0;
  double worked = 0;
  if (c <= kDayStartMinute)
    worked = 0;
  else if (c <= kLunchMinute)
    worked = c - kDayStartMinute;
  else if (c <= kLunchMinute + 60)
    worked = kLunchMinute - kDayStartMinute;
  else if (c <= kDayEndMinute)
    worked = (kLunchMinute - kDayStartMinute) + (c - kLunchMinute - 60);
  else
    worked = kMinutesPerDay;
  if (exact) *exact = worked;
  return static_cast<int>(std::lround(worked));
}

void timeAfterWork(double minutes, DateTime& t) {
  const double half = kLunchMinute - kDayStartMinute;
  // Exactly half a day gives 12:00, not 13:00, so work that ends at noon stays before lunch; 270
  // minutes give 13:30.
  double clock = minutes <= half ? kDayStartMinute + minutes : kLunchMinute + 60 + (minutes - half);
  long seconds = std::lround(clock * 60);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
}

DateTime movedByDays(const DateTime& t, long long days) {
  if (days == 0) return t;
  DateTime out = civilDate(civilDayNumber(t) + days);
  out.hour = t.hour;
  out.minute = t.minute;
  out.second = t.second;
  return out;
}

long long daysBetween(const DateTime& a, const DateTime& b) { return civilDayNumber(b) - civilDayNumber(a); }

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int lastDigit(int year) { return ((year % 10) + 10) % 10; }

// Nearest multiple of 7 to d (d is never exactly between two: 7 is odd).
long long wholeWeeks(long long d) {
  const long long q = d >= 0 ? (d + 3) / 7 : -((-d + 3) / 7);
  return q * 7;
}

}  // namespace

long long weeksMoveDays(const DateTime& from, int toYear) {
  DateTime same{toYear, from.month, from.day, 0, 0, 0};
  if (same.month == 2 && same.day == 29 && !leapYear(toYear)) same.day = 28;
  return wholeWeeks(daysBetween(from, same));
}

long long importMoveDays(const DateTime& fileStart) {
  if (fileStart.year >= 1980 && fileStart.year <= 1989) return 0;
  const long long rule = weeksMoveDays(fileStart, 1980 + lastDigit(fileStart.year));
  // A file the package wrote at real dates: the move whose export gives this start back, so
  // that a plan goes out and comes in on the same days (the rule alone can differ by a week
  // where a start near 29 February or a year's end makes the two roundings disagree).
  const int decade = fileStart.year - lastDigit(fileStart.year);
  for (long long move : {rule, rule - 7, rule + 7}) {
    const DateTime p = movedByDays(fileStart, move);
    if (p.year < 1980 || p.year > 1989) continue;
    for (int d : {0, -10, 10})
      if (weeksMoveDays(p, decade + d + lastDigit(p.year)) == -move) return move;
  }
  return rule;
}

long long exportMoveDays(const DateTime& packageStart, const DateTime& realToday) {
  const int year = realToday.year - lastDigit(realToday.year) + lastDigit(packageStart.year);
  long long move = weeksMoveDays(packageStart, year);
  // A start near the New Year of a decade stays in its decade, so that the import takes it back
  // to its own year, not one ten years away.
  const int landed = movedByDays(packageStart, move).year;
  if (landed / 10 < year / 10) move += 7;
  if (landed / 10 > year / 10) move -= 7;
  return move;
}

std::string weeksText(long long days) {
  return (days >= 0 ? "+" : "") + std::to_string(days / 7) + " weeks";
}

PlanTime::PlanTime(const SessionState& session, const CalendarInput& calendar, long long outwardDays)
    : outwardDays_(outwardDays), session_(session), periodCount_(session.periodCount), scale_(session.timeScale) {
  for (int d = 1; d <= 7; ++d) {
    workDay_[d] = calendar.workDayFlags[d] == "W";
    daysPerWeek_ += workDay_[d] ? 1 : 0;
  }
  if (scale_ == "W") periodMinutes_ = daysPerWeek_ * double(kMinutesPerDay);
  if (scale_ == "M") periodMinutes_ = daysPerMonth() * double(kMinutesPerDay);
  if (periodCount_ > kMaxPeriods) periodCount_ = kMaxPeriods;
  // The calendar keeps only the last digit of each year; its years only go forward.
  int year = planStartYear(session.startDate);
  for (int k = 1; k <= periodCount_; ++k) {
    const int digit = session.projectCalendar[k] % 10;
    while (((year % 10) + 10) % 10 != digit) ++year;
    years_[k] = year;
    dayNumbers_[k] = civilDayNumber(dateOfPeriod(k));
  }
  // The day after the last period, and the work days of each period (asked for at every date).
  if (periodCount_ > 0) {
    dayNumbers_[periodCount_ + 1] = civilDayNumber(lastDay()) + 1;
    for (int k = 1; k <= periodCount_; ++k) workDays_[k] = countWorkDays(k);
  }
}

int PlanTime::daysPerMonth() const {
  // Five work days a week give 21.67, rounded to 22.
  return static_cast<int>(std::lround(daysPerWeek_ * 52.0 / 12.0));
}


DateTime PlanTime::dateOfPeriod(int p) const {
  if (periodCount_ <= 0) return DateTime{1980, 1, 1, 0, 0, 0};
  if (p < 1) p = 1;
  if (p > periodCount_) p = periodCount_;
  const int code = session_.projectCalendar[p];
  DateTime t;
  t.month = code / 1000;
  t.day = code / 10 % 100;
  t.year = years_[p];
  t.hour = t.minute = t.second = 0;
  return t;
}

int PlanTime::workDaysIn(int p) const {
  if (p >= 1 && p <= periodCount_ && workDays_[p] > 0) return workDays_[p];
  return countWorkDays(p);
}

int PlanTime::countWorkDays(int p) const {
  if (scale_ != "W" && scale_ != "M") return 1;
  DateTime d = dateOfPeriod(p);
  DateTime end;
  if (p < periodCount_) {
    end = dateOfPeriod(p + 1);
  } else if (scale_ == "W") {
    end = d;
    for (int i = 0; i < 7; ++i) end = nextDay(end);
  } else {
    end = d;
    end.month = d.month % 12 + 1;
    end.year = d.year + (d.month == 12 ? 1 : 0);
  }
  int count = 0;
  for (int guard = 0; dateKey(d) < dateKey(end) && guard < 40; ++guard, d = nextDay(d))
    count += workDay_[weekdayOfDate(d)] ? 1 : 0;
  return count > 0 ? count : 1;
}

DateTime PlanTime::instantOf(double at, bool asEnd) const {
  int p = static_cast<int>(std::floor(at));
  double f = at - p;
  if (asEnd && f == 0 && p > 1) {
    p -= 1;
    f = 1;
  }
  if (p < 1) p = 1, f = 0;
  if (p > periodCount_) p = periodCount_, f = 1;
  const int n = workDaysIn(p);
  const double position = f * n;
  int k = static_cast<int>(std::floor(position));
  double rest = position - k;
  if (rest == 0 && k > 0 && asEnd) k -= 1, rest = 1;
  if (k >= n) k = n - 1, rest = 1;
  DateTime day = dateOfPeriod(p);
  if (daysPerWeek_ > 0) {
    // Counted in day numbers (each period's first is kept from the constructor); the date is
    // made once at the end, and is the period's own when the day is its first.
    long long number = periodCount_ > 0 ? dayNumbers_[p] : civilDayNumber(day);
    const long long first = number;
    auto skipDaysOff = [&] {
      for (int guard = 0; !workDay_[weekdayOfDayNumber(number)] && guard < 7; ++guard) ++number;
    };
    skipDaysOff();
    for (int i = 0; i < k; ++i) {
      ++number;
      skipDaysOff();
    }
    if (number != first) day = civilDate(number);
  }
  timeAfterWork(rest * kMinutesPerDay, day);
  return day;
}

int PlanTime::yearOfDigit(int digit) const {
  int year = periodCount_ > 0 ? years_[1] : planStartYear(session_.startDate);
  while (lastDigit(year) != lastDigit(digit)) ++year;
  return year;
}

DateTime PlanTime::lastDay() const {
  const DateTime first = dateOfPeriod(periodCount_);
  if (scale_ == "W") return movedByDays(first, 6);
  if (scale_ != "M") return first;
  DateTime next = first;
  next.day = 1;
  next.month = first.month % 12 + 1;
  next.year = first.year + (first.month == 12 ? 1 : 0);
  return movedByDays(next, -1);
}

double PlanTime::pointOf(const DateTime& t) const {
  const long long key = civilDayNumber(t);
  // The last period that begins on or before the date.
  const auto first = dayNumbers_.begin() + 1, last = dayNumbers_.begin() + 1 + periodCount_;
  const int k = static_cast<int>(std::upper_bound(first, last, key) - first);
  if (k == 0) return 1;
  double worked = 0;
  workedMinutesAt(t.hour, t.minute, t.second, &worked);
  const double dayPart = workDay_[weekdayOfDayNumber(key)] ? worked / kMinutesPerDay : 0;
  if (scale_ != "W" && scale_ != "M") {
    if (dayNumbers_[k] < key) return k + 1;  // a day off: the next period
    return k + dayPart;
  }
  const int n = workDaysIn(k);
  int before = 0;
  for (long long d = dayNumbers_[k]; d < key && before < n; ++d) before += workDay_[weekdayOfDayNumber(d)] ? 1 : 0;
  double within = (before + dayPart) / n;
  if (within > 1) within = 1;
  return k + within;
}

}  // namespace kv6::exchange
