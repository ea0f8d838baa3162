#pragma once
// The one transform of the charts: period -> x and task row -> y. Every bar, arrow, heading,
// shaded day and histogram column asks it, so the pictures line up with each other and the
// tests can ask it where a bar must begin and end.
//
// Periods are equally wide. On a day scale the calendar days that are no period (days off and
// holidays) get a narrow column of their own between the periods around them, so a bar that
// runs over a weekend crosses its shading.
#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/session.h"

namespace kv6::charts {

// A calendar day without a period on a day scale.
struct DayOff {
  double x = 0;
  double width = 0;
  bool holiday = false;  // in the calendar's holiday list (else a day off of the work week)
  std::string date;      // MM/DD/YY
  int weekday = 0;       // 1 = Monday .. 7 = Sunday
};

// One period's headings, taken from the calendar's heading lines.
struct PeriodHeading {
  int period = 0;
  std::string month;   // "JAN" where a month begins, else ""
  std::string year;    // "1983" where a month begins, else ""
  std::string day;     // day of the month ("03") on day and week scales
  std::string number;  // the period number
};

class ChartScale {
 public:
  static constexpr double kLabelWidth = 300;    // task numbers and names left of the bars
  static constexpr double kHeadingHeight = 60;  // three heading rows over the bars
  static constexpr double kRowHeight = 18;
  static constexpr double kRightMargin = 60;    // room for the last labels

  // `lastPeriod`: the last period shown (the scale runs to the end of it).
  ChartScale(const SessionState& session, const CalendarInput& calendar, int lastPeriod);

  // The left edge of a period; a fraction lies within the period. Periods before 1 and after
  // the last one shown continue at the same width, without days off.
  double x(double period) const;
  double left() const { return x(1); }
  double right() const { return x(lastPeriod_ + 1); }
  double periodWidth() const { return periodWidth_; }
  int lastPeriod() const { return lastPeriod_; }

  // The row of a task by its display position (1..): its top, middle and bar height.
  double rowTop(int position) const { return kHeadingHeight + (position - 1) * kRowHeight; }
  double rowMiddle(int position) const { return rowTop(position) + kRowHeight / 2; }
  double barHeight() const { return kRowHeight * 0.6; }

  // The date each period shown starts on as the reports write it, without blanks
  // ("03/02/87"): [p] for p = 1 .. lastPeriod ([0] is empty). Made once: every bar's and
  // every histogram column's title names its periods' dates.
  const std::vector<std::string>& periodDates() const { return periodDates_; }
  const std::vector<DayOff>& daysOff() const { return daysOff_; }
  const std::vector<PeriodHeading>& headings() const { return headings_; }
  // Label every n-th period so that labels do not overlap.
  int labelEvery(double labelWidth) const;

 private:
  int lastPeriod_;
  double periodWidth_;
  std::vector<double> edges_;  // [p] = left edge of period p, 1 .. lastPeriod + 1
  std::vector<std::string> periodDates_;
  std::vector<DayOff> daysOff_;
  std::vector<PeriodHeading> headings_;
};

}  // namespace kv6::charts
