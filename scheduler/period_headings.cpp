#include "scheduler/period_headings.h"

namespace kv6::sched {

namespace {

constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string monthName(int m) { return (m >= 1 && m <= 12) ? kMonthNames[m - 1] : "   "; }

// The period as three characters, right-aligned; the last three digits from 1000 on.
std::string periodText(int p) {
  std::string digits = std::to_string(p);
  if (digits.size() >= 3) return digits.substr(digits.size() - 3);
  return std::string(3 - digits.size(), ' ') + digits;
}

}  // namespace

PeriodHeadings buildPeriodHeadings(const std::array<int16_t, 401>& calendar, int periodCount, int F,
                                   char timeScale) {
  const int lastPeriod = periodCount < 400 ? periodCount : 400;
  PeriodHeadings h;
  h.monthLine = " ";
  if (timeScale == 'M') h.dayLine = " ";
  int previousMonth = -1;
  for (int k = 0; k <= 15; ++k) {
    int p = F + k;
    int code = (p >= 1 && p <= lastPeriod) ? calendar[p] : 0;
    if (code < 0) code = 0;
    std::string D = " " + std::to_string(code);
    if (k == 0) h.yearText = std::string("198") + D.back();
    int m = code / 1000;
    if (m == previousMonth) {
      h.monthLine += "   ";
    } else {
      previousMonth = m;
      if (timeScale == 'M') {
        if (m % 2 == 0) {
          h.monthLine += monthName(m);
          h.dayLine += "   ";
        } else {
          h.dayLine += monthName(m);
          h.monthLine += "   ";
        }
      } else {
        h.monthLine += monthName(m);
      }
    }
    h.numberLine += periodText(p);
    if (timeScale != 'M') {
      std::string day = D.size() >= 3 ? D.substr(D.size() - 3, 2) : std::string("  ");
      h.dayLine += " " + day;
    }
  }
  return h;
}

}  // namespace kv6::sched
