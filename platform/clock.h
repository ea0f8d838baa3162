#pragma once
// System date and time of day.
#include <string>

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
