#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kv6 {

namespace {
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

DateTime packageDate(DateTime real) {
  DateTime t = real;
  t.year = 1980 + ((real.year % 10) + 10) % 10;
  if (t.month == 2 && t.day == 29 && !isLeap(t.year)) t.day = 28;
  return t;
}

DateTime SystemClock::now() {
  std::time_t raw = std::time(nullptr);
  std::tm local{};
  localtime_r(&raw, &local);
  return packageDate(DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec});
}

void SystemClock::sleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kv6
