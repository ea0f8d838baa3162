#include "charts/chart_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/svg_writer.h"

namespace kv6::charts {

namespace {

// The bars of a whole project share about this much width, each period between the limits.
constexpr double kTimelineWidth = 1100;
constexpr double kWidestPeriod = 28;
constexpr double kNarrowestPeriod = 3;
// A month without a single period is a damaged calendar; look no further than this.
constexpr int kLongestGap = 31;

bool dayScale(const SessionState& s) { return s.timeScale != "W" && s.timeScale != "M"; }

std::string mmddyy(int month, int day, int yy) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", month % 100, day % 100, ((yy % 100) + 100) % 100);
  return text;
}

bool isHoliday(const CalendarInput& calendar, const std::string& text) {
  for (int h = 1; h <= kHolidayCount && !calendar.holidays[h].empty(); ++h)
    if (calendar.holidays[h] == text) return true;
  return false;
}

std::string chunk(const std::string& line, std::size_t at, std::size_t length) {
  return at < line.size() ? trimmed(line.substr(at, length)) : "";
}

// The calendar days after period p and before period p + 1 (day scale only).
std::vector<std::string> daysBetween(const SessionState& s, int p) {
  std::vector<std::string> days;
  if (p < 1 || p >= s.periodCount) return days;
  const long gap = periodSerial(s, p + 1) - periodSerial(s, p) - 1;
  if (gap <= 0 || gap > kLongestGap) return days;
  std::string text = periodDateText(s, p);
  if (!text.empty() && text[0] == ' ') text[0] = '0';
  DateParts d = datePartsOf(text);
  for (long k = 0; k < gap; ++k) {
    if (++d.day > monthLength(d.month, d.year)) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
    days.push_back(mmddyy(d.month, d.day, d.year));
  }
  return days;
}

}  // namespace

ChartScale::ChartScale(const SessionState& s, const CalendarInput& calendar, int lastPeriod)
    : lastPeriod_(std::max(1, lastPeriod)) {
  periodWidth_ = std::clamp(std::floor(kTimelineWidth / lastPeriod_), kNarrowestPeriod, kWidestPeriod);
  const double dayOffWidth = std::max(1.0, std::floor(periodWidth_ / 3));
  edges_.assign(static_cast<std::size_t>(lastPeriod_) + 2, 0.0);
  edges_[1] = kLabelWidth;
  for (int p = 1; p <= lastPeriod_; ++p) {
    double next = edges_[static_cast<std::size_t>(p)] + periodWidth_;
    if (dayScale(s) && p < lastPeriod_) {
      for (const std::string& day : daysBetween(s, p)) {
        daysOff_.push_back({next, dayOffWidth, isHoliday(calendar, day), slashedDate(day), weekdayOf(day)});
        next += dayOffWidth;
      }
    }
    edges_[static_cast<std::size_t>(p) + 1] = next;
  }

  periodDates_.resize(static_cast<std::size_t>(lastPeriod_) + 1);
  for (int p = 1; p <= lastPeriod_; ++p)
    periodDates_[static_cast<std::size_t>(p)] = trimmed(periodReportDate(s, p));

  // The headings are the calendar's own heading lines, three characters a period: the month
  // line (after its leading blank) and, on a month scale, the day line carry the month names
  // where a month begins; the day line the days; the period line the numbers.
  const bool months = s.timeScale == "M";
  const PeriodHeadingLines lines =
      periodHeadingLines(s.projectCalendar, s.periodCount, s.timeScale, 1, lastPeriod_);
  for (int p = 1; p <= lastPeriod_; ++p) {
    const std::size_t at = 3 * static_cast<std::size_t>(p - 1);
    PeriodHeading h;
    h.period = p;
    h.month = chunk(lines.monthLine, at + 1, 3);
    if (months && h.month.empty()) h.month = chunk(lines.dayLine, at + 1, 3);
    if (!months) h.day = chunk(lines.dayLine, at + 1, 2);
    h.number = chunk(lines.periodLine, at, 3);
    if (!h.month.empty())
      h.year = periodHeadingLines(s.projectCalendar, s.periodCount, s.timeScale, p, 1).yearText;
    headings_.push_back(h);
  }
}

double ChartScale::x(double period) const {
  const double whole = std::floor(period);
  const double fraction = period - whole;
  if (whole < 1) return edges_[1] + (period - 1) * periodWidth_;
  if (whole > lastPeriod_ + 1) return edges_.back() + (period - (lastPeriod_ + 1)) * periodWidth_;
  return edges_[static_cast<std::size_t>(whole)] + fraction * periodWidth_;
}

int ChartScale::labelEvery(double labelWidth) const {
  for (int n : {1, 2, 5, 10, 20, 25, 50, 100})
    if (n * periodWidth_ >= labelWidth) return n;
  return 100;
}

}  // namespace kv6::charts
