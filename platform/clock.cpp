/*
 * Maps real dates into the 1980s dates the package works with, and parses and runs a status date
 * given in place of today. SystemClock and StatusDateClock apply packageDate as their last step,
 * while realDateNow, civilDayNumber and civilDate stay unmapped. Date arithmetic goes through a
 * count of days from 1 January 1970, so addSeconds needs no handling of month ends or leap years
 * of its own.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace kv6 {

namespace {
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

DateTime packageDate(DateTime real) {
  DateTime t = real;
  t.year = 1980 + ((real.year % 10) + 10) % 10;
  // 29 February 2032 lands in 1982, not a leap year, and becomes the 28th; 2028 lands in 1988 and
  // keeps its 29th.
  if (t.month == 2 && t.day == 29 && !isLeap(t.year)) t.day = 28;
  return t;
}

namespace {
DateTime realNow() {
  std::time_t raw = std::time(nullptr);
  std::tm local{};
  localtime_r(&raw, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `width` digits at `pos`; false when they are not all digits.
bool digits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
  if (pos + width > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

// Days since 1 January 1970 of a real date (proleptic Gregorian), and back.
long long daysFromCivil(int y, int m, int d) {
  // Years run from March here, so January and February count with the year before and a leap day
  // falls last. For 1 January 1970, era is 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // The leap days inside doe are taken out before dividing by 365; otherwise they would push the
  // last days of a year into the next.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
}  // namespace

DateTime realDateNow() { return realNow(); }

long long civilDayNumber(const DateTime& t) { return daysFromCivil(t.year, t.month, t.day); }

DateTime civilDate(long long days) {
  DateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = t.minute = t.second = 0;
  return t;
}

std::optional<DateTime> parseStatusDate(std::string_view text, bool* timeGiven) {
  DateTime t;
  if (text.size() < 10 || !digits(text, 0, 4, t.year) || text[4] != '-' ||
      !digits(text, 5, 2, t.month) || text[7] != '-' || !digits(text, 8, 2, t.day))
    return std::nullopt;
  // The month range is tested before daysIn, which indexes its table with month - 1.
  if (t.year < 1000 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month))
    return std::nullopt;
  t.hour = t.minute = t.second = 0;
  bool withTime = false;
  if (text.size() > 10) {
    // The length test must stand before text[13] is read; digits checks its own bounds.
    if ((text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, t.hour) || text.size() < 16 ||
        text[13] != ':' || !digits(text, 14, 2, t.minute))
      return std::nullopt;
    std::size_t end = 16;
    if (text.size() > 16) {
      if (text[16] != ':' || !digits(text, 17, 2, t.second)) return std::nullopt;
      end = 19;
    }
    if (text.size() != end || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    withTime = true;
  }
  if (timeGiven) *timeGiven = withTime;
  return t;
}

DateTime addSeconds(DateTime t, long long seconds) {
  long long total = daysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL +
                    t.minute * 60LL + t.second + seconds;
  // Rounds down rather than towards zero: a total of -1 gives day -1 and rest 86399, which is
  // 23:59:59 on 31 December 1969.
  long long days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
  long long rest = total - days * 86400;
  DateTime out;
  civilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest / 60 % 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

DateTime SystemClock::now() { return packageDate(realNow()); }

void SystemClock::sleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The machine pointer is kept but not owned, so that clock must outlive this one.
StatusDateClock::StatusDateClock(DateTime statusDate, bool timeGiven,
                                 std::function<long long()> elapsedSeconds, Clock* machine)
    : start_(statusDate),
      timeGiven_(timeGiven),
      machine_(machine),
      started_(std::chrono::steady_clock::now()),
      elapsed_(std::move(elapsedSeconds)) {}

DateTime StatusDateClock::now() {
  // Only the time of day survives from the machine's clock, so it does not matter that its date
  // may already be mapped.
  if (!timeGiven_) {
    DateTime t = machine_ ? machine_->now() : realNow();
    t.year = start_.year;
    t.month = start_.month;
    t.day = start_.day;
    return packageDate(t);
  }
  // The steady clock measures the time run, so setting the system's clock does not move this one.
  const long long elapsed =
      elapsed_ ? elapsed_()
               : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                  started_)
                     .count();
  // Seconds are added to the real date before mapping: one second after 23:59:59 on 28 February
  // 2032 is the 29th, shown as 28 February 1982, where mapping first would give 1 March.
  return packageDate(addSeconds(start_, elapsed));
}

void StatusDateClock::sleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kv6
