#include "scheduler/period_headings.h"

#include <string_view>

#include "common/calendar.h"

namespace kv6::sched {

PeriodHeadings buildPeriodHeadings(const std::array<int16_t, 401>& calendar, int periodCount, int F,
                                   char timeScale) {
  // The screen's window is always 16 periods, drawn without the year digits or a today mark.
  PeriodHeadingLines lines =
      periodHeadingLines(calendar, periodCount, std::string_view(&timeScale, 1), F, 16);
  PeriodHeadings h;
  h.monthLine = std::move(lines.monthLine);
  h.dayLine = std::move(lines.dayLine);
  h.numberLine = std::move(lines.periodLine);
  h.yearText = std::move(lines.yearText);
  return h;
}

}  // namespace kv6::sched
