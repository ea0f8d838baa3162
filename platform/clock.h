#pragma once
// System date and time of day.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv6 {

struct DateTime {
  int year = 1986;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The date as the package sees it: every date lies in 1980-1989, so the year keeps only its
  // last digit (22 December 2026 reads as 12-22-1986). See packageDate().
  virtual DateTime now() = 0;
  virtual void sleepMs(int ms) = 0;
};

// Maps a real date into the 1980s: month and day kept, year 1980 + last digit.
// 29 February of a year whose 1980s twin is not a leap year becomes 28 February.
DateTime packageDate(DateTime real);

// The machine's clock, mapped into the 1980s.
class SystemClock : public Clock {
 public:
  DateTime now() override;
  void sleepMs(int ms) override;
};

// The status date: a calendar date given as today ("plan as if today were ..."), written
// YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS] with a time of day. Any real date of the years
// 1000-9999; nullopt for anything else (a date that does not exist, a missing part, trailing
// text). `timeGiven` tells whether the text held a time of day.
std::optional<DateTime> parseStatusDate(std::string_view text, bool* timeGiven = nullptr);

// The machine's clock with today replaced by a status date. Without a time of day the date
// stays the given one all day long and the time of day is the machine's; with one, the clock
// starts at that instant and runs on with the real time elapsed since (so a status date late
// in the evening passes midnight as a real clock does). Mapped into the 1980s like the
// machine's clock. `elapsedSeconds`, when given, stands for the real time elapsed (tests);
// `machine`, when given, is the machine's clock whose time of day a status date without one
// takes (tests; the system's clock otherwise).
class StatusDateClock : public Clock {
 public:
  StatusDateClock(DateTime statusDate, bool timeGiven,
                  std::function<long long()> elapsedSeconds = {}, Clock* machine = nullptr);
  DateTime now() override;
  void sleepMs(int ms) override;

 private:
  DateTime start_;
  bool timeGiven_;
  Clock* machine_;
  std::chrono::steady_clock::time_point started_;
  std::function<long long()> elapsed_;
};

// The real date and time `seconds` after `t` (a real date, not yet mapped into the 1980s).
DateTime addSeconds(DateTime t, long long seconds);

// Days since 1 January 1970 of a real date (proleptic Gregorian; the time of day is passed
// over), and the date of such a day number (at 00:00).
long long civilDayNumber(const DateTime& t);
DateTime civilDate(long long days);

// The machine's real date and time of day, not mapped into the 1980s (for exchanging plans
// with tools that keep today's years).
DateTime realDateNow();

// A clock that tests set; sleeping only advances a counter.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t = DateTime{1986, 12, 22, 10, 30, 0}) : t_(t) {}
  DateTime now() override { return t_; }
  void sleepMs(int ms) override { slept_ += ms; }
  void set(DateTime t) { t_ = t; }
  long slept() const { return slept_; }

 private:
  DateTime t_;
  long slept_ = 0;
};

}  // namespace kv6
