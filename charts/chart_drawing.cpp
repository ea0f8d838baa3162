/*
 * Turns a scheduled project into SVG text: a Gantt chart, a usage histogram for one resource and a
 * planned and earned value curve. Each of the three writers at the end opens its svg element,
 * emits labelled groups and closes them in step, taking every horizontal position from the
 * context's ChartScale so that the charts line up period by period. SVG paints in document order,
 * so the order of calls is the layering: background, then bars or curves, then links and the
 * status date. The helpers keep no state between calls; everything goes into the caller's Markup,
 * whose open and close calls must balance.
 */
#include "charts/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "charts/svg_writer.h"
#include "common/calendar.h"
#include "common/numbers.h"

namespace kv6::charts {

namespace {

constexpr double kCharWidth = 6.2;   // a 10-11 px character, for keeping labels apart
// Height kept for one row of samples; drawLegend leaves out entries instead of starting a second
// row.
constexpr double kLegendHeight = 40;
// Room between the last row and the legend; drawToday puts its label's baseline 11 below the rows,
// inside these 16.
constexpr double kTodayLabelRoom = 16;

// The date a period starts on as the reports write it, without blanks, put after `text`.
void appendPeriodDate(std::string& text, const ChartContext& c, int period) {
  // Index 0 of the list is never read, so an index is the period number itself. A period outside
  // the list has its date worked out from the session instead.
  const std::vector<std::string>& dates = c.scale.periodDates();
  if (period >= 1 && period < static_cast<int>(dates.size())) {
    text += dates[static_cast<std::size_t>(period)];
    return;
  }
  text += trimmed(periodReportDate(c.model.session, period));
}

std::string periodDate(const ChartContext& c, int period) {
  std::string date;
  appendPeriodDate(date, c, period);
  return date;
}

// Sixteen characters hold any 32-bit int with its sign. The buffer is filled while the arguments
// are evaluated, before append reads it.
void appendWhole(std::string& text, int number) {
  char digits[16];
  text.append(digits, writeInt(digits, number));
}

// Pairs each class with the flag at the same place and keeps those that are on. Classes beyond the
// last flag count as on. For example {"bar", "critical", "finished"} with {true, false, true}
// gives "bar finished".
std::string joined(std::initializer_list<const char*> classes, std::initializer_list<bool> on) {
  std::string out;
  auto flag = on.begin();
  for (const char* c : classes) {
    if (flag == on.end() || *flag) {
      if (!out.empty()) out += ' ';
      out += c;
    }
    if (flag != on.end()) ++flag;
  }
  return out;
}

double chartWidth(const ChartScale& scale) { return scale.right() + ChartScale::kRightMargin; }

// Opens <svg> with its title; `more` attributes follow the label.
void openSvg(Markup& out, const char* kind, double width, double height, const std::string& label,
             std::initializer_list<Attribute> more = {}) {
  // The view box has the same size as the element, so one drawing unit is one pixel until a page
  // scales the chart.
  NumberText viewBox;
  viewBox << "0 0 " << width << ' ' << height;
  out.open("svg", {{"xmlns", kSvgNamespace},
                   {"class", std::string("chart ") + kind},
                   {"width", width},
                   {"height", height},
                   {"viewBox", viewBox.text()},
                   {"role", "img"},
                   {"aria-label", Text{label}}});
  // The extra attributes have to go in before the title element, while the svg start tag is still
  // open.
  for (const Attribute& a : more) out.attribute(a.name, a.value);
  out.element("title", {}, label);
}

// <rect class x y width height, its start tag left open for more.
Markup& openRect(Markup& out, std::string_view cls, double x, double y, double w, double h) {
  // Widths and heights below zero are raised to 0, because SVG does not allow them. The caller has
  // to close the element.
  return out.open("rect")
      .fixed("class", cls)
      .number("x", x)
      .number("y", y)
      .number("width", std::max(0.0, w))
      .number("height", std::max(0.0, h));
}

void rect(Markup& out, std::string_view cls, double x, double y, double w, double h,
          std::initializer_list<Attribute> more = {}) {
  openRect(out, cls, x, y, w, h);
  for (const Attribute& a : more) out.attribute(a.name, a.value);
  out.close();
}

void line(Markup& out, std::string_view cls, double x1, double y1, double x2, double y2) {
  out.open("line").fixed("class", cls).number("x1", x1).number("y1", y1).number("x2", x2).number("y2", y2).close();
}

// With a null anchor no attribute is written and the text starts at x, unless a style says
// otherwise. The element is left open for the content.
Markup& openText(Markup& out, std::string_view cls, double x, double y, const char* anchor) {
  out.open("text").fixed("class", cls).number("x", x).number("y", y);
  if (anchor) out.fixed("text-anchor", anchor);
  return out;
}

void text(Markup& out, std::string_view cls, double x, double y, std::string_view content,
          const char* anchor = nullptr) {
  openText(out, cls, x, y, anchor).text(content).close();
}

// A number as a label (a period number, an axis value, a usage figure).
void figures(Markup& out, std::string_view cls, double x, double y, std::string_view number,
             const char* anchor = nullptr) {
  openText(out, cls, x, y, anchor).figures(number).close();
}

// Shaded days off, month lines and the status date over a band of the chart (rows or a plot).
void drawTimeBackground(Markup& out, const ChartContext& c, double top, double bottom) {
  const ChartScale& scale = c.scale;
  // Each day off is its own rectangle with a tooltip, drawn from top to bottom of the band the
  // caller names.
  for (const DayOff& d : scale.daysOff()) {
    out.open("rect")
        .fixed("class", d.holiday ? "day-off holiday" : "day-off")
        .number("x", d.x)
        .number("y", top)
        .number("width", d.width)
        .number("height", bottom - top)
        .attribute("data-date", Text{d.date});
    // Weekdays count from 1 for Monday to 7 for Sunday, and 0 has a blank name. The clamp keeps
    // any other number inside the table.
    static constexpr const char* kDays[] = {"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    out.element("title", {}, std::string(d.holiday ? "Holiday " : "Day off ") +
                                 kDays[std::clamp(d.weekday, 0, 7)] + " " + d.date);
    out.close();
  }
  const bool months = c.model.session.timeScale == "M";
  for (const PeriodHeading& h : scale.headings()) {
    // Only headings that carry a month name get a line, and period 1 gets none. On a monthly scale
    // every heading could carry one, so the next test keeps January alone and the lines mark
    // years.
    if (h.month.empty() || h.period == 1) continue;
    if (months && h.month != "JAN") continue;
    line(out, "grid month", scale.x(h.period), top, scale.x(h.period), bottom);
  }
}

// Kept apart from the background so that callers can draw it last, above bars and curves.
void drawToday(Markup& out, const ChartContext& c, double top, double bottom, bool labelled) {
  const int today = c.model.todayPeriod;
  // One period past the last is still accepted, because its left edge is the right edge of the
  // chart's last period. A status date outside that range draws nothing.
  if (today < 1 || today > c.scale.lastPeriod() + 1) return;
  const double x = c.scale.x(today);
  out.open("line", {{"class", "today"}, {"x1", x}, {"y1", top}, {"x2", x}, {"y2", bottom}, {"data-period", today}});
  out.element("title", {}, "Status date " + statusDateText(c.model));
  out.close();
  if (labelled) text(out, "today-label", x + 3, bottom + 11, "Status date " + statusDateText(c.model));
}

// Labels along the scale, one every `every` periods, each kept clear of the one before.
struct LabelRow {
  // Far to the left of any chart, so the first label is always placed.
  double lastEnd = -1e9;
  // Answers whether a label fits and, if so, reserves its room, so it should be asked only for a
  // label that will be drawn. Three characters at x 0 end at 18.6: a label at 20 is refused, one
  // at 23 is placed. A refusal changes nothing, so the next label is measured against the last one
  // really placed.
  bool place(double x, std::size_t characters) {
    if (x < lastEnd + 4) return false;
    lastEnd = x + kCharWidth * static_cast<double>(characters);
    return true;
  }
};

// Writes three rows of headings: months (years on a monthly scale) at 14, days (months on a
// monthly scale) at 33 and period numbers at 52. Each row has its own LabelRow, since only labels
// in the same row can collide.
void drawHeadings(Markup& out, const ChartContext& c) {
  const ChartScale& scale = c.scale;
  const SessionState& s = c.model.session;
  const bool months = s.timeScale == "M";
  const double w = scale.periodWidth();
  LabelRow top, middle, bottom;
  // The second row holds month names on a monthly scale and day numbers otherwise, so it asks for
  // more room per label there.
  const int dayEvery = scale.labelEvery(months ? 24 : 14);
  const int numberEvery = scale.labelEvery(20);
  for (const PeriodHeading& h : scale.headings()) {
    const double x = scale.x(h.period);
    if (!h.month.empty()) {
      // Period 1 counts as a year's start, so the year is shown even when the project begins in
      // the middle of one.
      const bool yearStarts = h.period == 1 || h.month == "JAN";
      if (months) {
        // The order of the tests matters: place reserves room, so it must not run for a month that
        // writes no year.
        if (yearStarts && top.place(x, 4)) text(out, "heading year", x + 2, 14, h.year);
      } else {
        const std::string label = h.month + (yearStarts ? " " + h.year : "");
        if (top.place(x, label.size())) text(out, "heading month", x + 2, 14, label);
        // The line is drawn even when the label was refused, so each month's start stays visible
        // on a narrow scale.
        line(out, "grid month", x, 2, x, ChartScale::kHeadingHeight);
      }
    }
    const std::string second = months ? h.month : h.day;
    // Counting starts from period 1: a step of 5 labels periods 1, 6 and 11.
    if (!second.empty() && (h.period - 1) % dayEvery == 0) {
      // A label is centred in its period only when every period has one. With a larger step it
      // starts at the period's left edge and may run across the periods after it.
      const bool centred = dayEvery == 1;
      const double at = centred ? x + w / 2 : x + 1;
      // place expects a left edge. A centred label of two characters reaches one character width
      // to the left of its middle.
      if (middle.place(centred ? at - kCharWidth : at, second.size()))
        text(out, months ? "heading month" : "heading day", at, 33, second, centred ? "middle" : nullptr);
    }
    if ((h.period - 1) % numberEvery == 0) {
      const bool centred = numberEvery == 1;
      const double at = centred ? x + w / 2 : x + 1;
      if (bottom.place(centred ? at - kCharWidth : at, h.number.size()))
        figures(out, "heading number", at, 52, h.number, centred ? "middle" : nullptr);
    }
  }
  line(out, "grid", scale.left(), ChartScale::kHeadingHeight - 0.5, scale.right(),
       ChartScale::kHeadingHeight - 0.5);
}

void drawTitle(Markup& out, const ChartContext& c) {
  const SessionState& s = c.model.session;
  // A project without a name goes under its file name, here and in the Gantt chart's label.
  const std::string name = s.projectName.empty() ? s.projectFile : s.projectName;
  text(out, "title", 8, 16, name);
  static const std::map<std::string, std::string> kScales = {{"D", "days"}, {"W", "weeks"}, {"M", "months"}};
  // Any time scale other than D, W or M is described as days.
  auto scaleName = kScales.find(s.timeScale);
  text(out, "subtitle", 8, 31,
       s.projectFile + ", periods of " + (scaleName == kScales.end() ? "days" : scaleName->second) +
           " from " + periodDate(c, 1));
  text(out, "subtitle", 8, 44, "Status date " + statusDateText(c.model));
  text(out, "heading", 8, 56, "Task  Ref     Description");
}

void drawTaskLabel(Markup& out, const ChartContext& c, const ChartTask& t) {
  // Text is positioned by its baseline, so it is set 4 below the row's middle to look centred.
  const double y = c.scale.rowMiddle(t.position) + 4;
  out.open("text").fixed("class", "task-number").whole("x", 34).number("y", y).text(t.number).close();
  if (!t.reference.empty()) text(out, "task-reference", 40, y, t.reference);
  // Critical tasks are marked only when the plan has its critical path switched on; drawTaskBar
  // and barTitle apply the same condition, so label, bar and tooltip agree.
  out.open("text")
      .fixed("class", joined({"task-name", "critical", "finished", "link"},
                             {true, t.critical && c.plan.criticalPath, t.finished, t.link}))
      .whole("x", 86)
      .number("y", y)
      .whole("data-task", t.number)
      .text(t.description)
      .close();
}

std::string barTitle(const ChartContext& c, const ChartTask& t) {
  using namespace std::string_view_literals;
  // One text grown in place: a title per task.
  std::string title;
  // Only an estimate to save reallocations; a longer title still fits, as the string grows.
  title.reserve(96 + t.description.size() + t.linkedProject.size());
  appendWhole(title, t.number);
  title.append(" "sv).append(t.description).append(": "sv);
  if (t.milestone) {
    title.append("milestone at period "sv);
    appendWhole(title, t.start);
    title.append(" ("sv);
    appendPeriodDate(title, c, t.start);
    title.append(")"sv);
  } else {
    title.append("periods "sv);
    appendWhole(title, t.start);
    title.append("-"sv);
    // A task's end is the first period after it, so the last one worked is end - 1: start 3 and
    // end 6 read "periods 3-5".
    appendWhole(title, t.end - 1);
    title.append(" ("sv);
    appendPeriodDate(title, c, t.start);
    title.append(" - "sv);
    appendPeriodDate(title, c, t.end - 1);
    title.append(")"sv);
  }
  if (t.critical && c.plan.criticalPath) title.append(", critical"sv);
  if (t.finished) title.append(", finished"sv);
  // The float runs from the task's end to floatEnd, both exclusive: end 6 and floatEnd 9 give a
  // free float of 3.
  if (t.floatEnd > t.end) {
    title.append(", free float "sv);
    appendWhole(title, t.floatEnd - t.end);
  }
  if (t.link) title.append(", stands for project "sv).append(t.linkedProject);
  return title;
}

// The sign becomes the word, so -3 reads as 3 periods early. Zero would read as early too;
// drawBaselineBar returns before this call when the two ends coincide.
std::string slipText(double periods) {
  const std::string n = num(std::fabs(periods));
  return periods > 0 ? n + " periods late" : n + " periods early";
}

// The baseline bar in the lower edge of the task's row, under the task's own bar, and from its
// end to the task's end the slip, "late" or "early".
void drawBaselineBar(Markup& out, const ChartContext& c, const ChartTask& t) {
  const ChartScale& scale = c.scale;
  // Both the task's baseline bar and the plan's baseline are dereferenced here without a test, so
  // call this only for a task that has a baseline; drawTaskBar checks the task's.
  const BaselineBar& b = *t.baseline;
  const double y = baselineBarTop(scale, t.position);
  const double h = kBaselineBarHeight;
  const double x0 = scale.x(b.start);
  // A baseline without length would be invisible, so it becomes a mark 2 wide, centred on its
  // start by the shift of x below.
  const double x1 = b.end > b.start ? scale.x(b.end) : x0 + 2;
  out.open("rect", {{"class", "baseline"},
                    {"x", b.end > b.start ? x0 : x0 - 1},
                    {"y", y},
                    {"width", x1 - x0},
                    {"height", h},
                    {"data-task", t.number},
                    {"data-start-period", b.start},
                    {"data-end-period", b.end}});
  // The larger of start and end - 1 keeps a baseline without length from running backwards: start
  // 5 and end 5 read "5-5", not "5-4".
  out.element("title", {},
              "Baseline " + c.plan.baseline->name + ": periods " + std::to_string(b.start) + "-" +
                  std::to_string(std::max(b.start, b.end - 1)) + " (" + periodDate(c, b.start) + " - " +
                  periodDate(c, std::max(b.start, b.end - 1)) + ")");
  out.close();
  // Nothing slipped, so the baseline bar stands alone.
  if (t.end == b.end) return;
  const bool late = t.end > b.end;
  // The rectangle always runs left to right, whichever end comes first. With a baseline end of 10,
  // a task end of 13 gives a late slip from 10 to 13, and a task end of 8 an early one from 8 to
  // 10.
  const double from = scale.x(std::min(t.end, b.end));
  const double to = scale.x(std::max(t.end, b.end));
  // The data attributes keep the direction that the rectangle loses: from the baseline's end to
  // the task's, so an early finish has from greater than to.
  out.open("rect", {{"class", late ? "slip late" : "slip early"},
                    {"x", from},
                    {"y", y},
                    {"width", to - from},
                    {"height", h},
                    {"data-task", t.number},
                    {"data-from-period", b.end},
                    {"data-to-period", t.end},
                    {"data-slip", b.finishSlip}});
  out.element("title", {}, "Finish " + slipText(b.finishSlip));
  out.close();
}

// Draws one row's marks from back to front: float, then bar or milestone, done part, end marks,
// fixed start, link label and baseline.
void drawTaskBar(Markup& out, const ChartContext& c, const ChartTask& t) {
  const ChartScale& scale = c.scale;
  const bool critical = t.critical && c.plan.criticalPath;
  const double mid = scale.rowMiddle(t.position);
  const double h = scale.barHeight();
  const double top = mid - h / 2;
  const double x0 = scale.x(t.start);
  const double x1 = scale.x(t.end);
  // The link label starts to the right of the float, or at the task's end if it has none.
  double labelAt = scale.x(t.floatEnd) + 4;

  if (t.floatEnd > t.end)
    rect(out, "float", x1, mid - h / 4, scale.x(t.floatEnd) - x1, h / 2,
         {{"data-task", t.number}, {"data-start-period", t.end}, {"data-end-period", t.floatEnd}});

  if (t.milestone) {
    // Half the diamond's diagonal. At a bar height of 10 it reaches 6.5 to each side of the start,
    // so it stands a little taller than a bar.
    const double d = h * 0.65;
    NumberText points;
    points << x0 - d << ',' << mid << ' ' << x0 << ',' << mid - d << ' ' << x0 + d << ',' << mid << ' ' << x0
           << ',' << mid + d;
    out.open("polygon")
        .fixed("class", joined({"milestone", "critical", "finished", "link"}, {true, critical, t.finished, t.link}))
        .fixed("points", points.text())
        .whole("data-task", t.number)
        .whole("data-start-period", t.start)
        .whole("data-end-period", t.end);
    out.element("title", {}, barTitle(c, t));
    out.close();
    // A diamond reaches past its period's edge, so the label may have to move further right to
    // clear it.
    labelAt = std::max(labelAt, x0 + d + 4);
  } else {
    out.open("rect")
        .fixed("class", joined({"bar", "critical", "finished", "link"}, {true, critical, t.finished, t.link}))
        .number("x", x0)
        .number("y", top)
        .number("width", x1 - x0)
        .number("height", h)
        .whole("data-task", t.number)
        .whole("data-start-period", t.start)
        .whole("data-end-period", t.end);
    out.element("title", {}, barTitle(c, t));
    out.close();
    // The done part lies over the bar, so it must follow it. Work that ends at or before the start
    // draws nothing.
    if (t.doneEnd > t.start)
      rect(out, "done", x0, top, scale.x(t.doneEnd) - x0, h, {{"data-task", t.number}, {"data-end-period", t.doneEnd}});
    // The time graph's end marks: a cap where a task has no predecessors or no successors.
    if (t.links.empty()) line(out, "mark no-dependencies", x0, top - 2, x0, top + h + 2);
    // The right cap uses hasSuccessors, the left one above the task's own list of links.
    // Milestones get neither.
    if (!t.hasSuccessors) line(out, "mark no-successors", x1, top - 2, x1, top + h + 2);
  }
  // Zero means no fixed start. Otherwise a triangle 8 wide and 5 high points down from the top of
  // the row at that period's left edge.
  if (t.fixedStartPeriod > 0) {
    const double fx = scale.x(t.fixedStartPeriod);
    const double ft = scale.rowTop(t.position) + 0.5;
    NumberText points;
    points << fx - 4 << ',' << ft << ' ' << fx + 4 << ',' << ft << ' ' << fx << ',' << ft + 5;
    out.open("polygon", {{"class", "fixed-start"},
                         {"points", points.text()},
                         {"data-task", t.number},
                         {"data-period", t.fixedStartPeriod}});
    out.element("title", {}, "Fixed start " + periodDate(c, t.fixedStartPeriod));
    out.close();
  }
  if (t.link) text(out, "link-label", labelAt, mid + 3.5, "\u2192 project " + t.linkedProject);
  if (t.baseline) drawBaselineBar(out, c, t);
}

// From the predecessor's end to the successor's start: right, down and right again; when the
// successor starts too close to (or before) the predecessor's end, back along the boundary
// above the successor's row first.
void drawLink(Markup& out, const ChartContext& c, const ChartTask& from, const ChartTask& to,
              const ChartLink& link) {
  const ChartScale& scale = c.scale;
  const double x1 = scale.x(from.end);
  const double y1 = scale.rowMiddle(from.position);
  // A milestone's diamond is centred on its start, so the arrow ends at the left tip instead of
  // under the shape. The factor must match the one in drawTaskBar.
  const double x2 = scale.x(to.start) - (to.milestone ? scale.barHeight() * 0.65 : 0);
  const double y2 = scale.rowMiddle(to.position);
  const double turn = x1 + 3;
  // Two critical tasks are not enough: the link must also leave no gap. A predecessor ending at 8
  // with offset 2 makes it critical for a start at 10, but not for one at 11.
  const bool critical = c.plan.criticalPath && from.critical && to.critical &&
                        from.end + link.offset == to.start;
  out.open("path")
      .fixed("class", critical ? "arrow critical" : "arrow")
      .numbers("d",
               [&](NumberWriter& d) {
                 d << 'M' << x1 << ',' << y1 << " H" << turn;
                 // The last run needs at least 5 units, the length of the arrow head. With x1 at
                 // 100 the turn is at 103, so a successor at 108 or beyond is reached directly.
                 if (x2 >= turn + 5) {
                   d << " V" << y2;
                 } else {
                   // With x1 at 100 and x2 at 104, the line goes down to the top of the
                   // successor's row, back to 98, down to its middle and right to 104, so the
                   // arrow still enters from the left.
                   d << " V" << scale.rowTop(to.position) << " H" << x2 - 6 << " V" << y2;
                 }
                 d << " H" << x2;
               })
      .whole("data-from", from.number)
      .whole("data-to", to.number)
      .whole("data-offset", link.offset)
      .close();
  // The head is a separate shape with its tip at x2, 5 long and 6 high.
  out.open("polygon")
      .fixed("class", critical ? "arrow-head critical" : "arrow-head")
      .numbers("points",
               [&](NumberWriter& points) {
                 points << x2 << ',' << y2 << ' ' << x2 - 5 << ',' << y2 - 3 << ' ' << x2 - 5 << ',' << y2 + 3;
               })
      .close();
  // An offset of 2 is written "+2"; a negative one brings its own minus sign, and zero gets no
  // label.
  if (link.offset != 0)
    text(out, "offset", x2 - 6, y2 - 3, (link.offset > 0 ? "+" : "") + std::to_string(link.offset), "end");
}

void drawLegend(Markup& out, const ChartContext& c, double top, double width) {
  double x = 8;
  const double y = top + 12;
  // Places one sample and its label, then moves x on for the next. The room is 22 for the sample,
  // the estimated text and a gap of 14, so "Baseline" takes about 86.
  auto item = [&](const char* label, auto&& sample) {
    const double room = 22 + kCharWidth * static_cast<double>(std::string_view(label).size()) + 14;
    // An entry that does not fit is left out and x stays put, so a shorter one later in the list
    // may still be shown.
    if (x + room > width) return;
    sample(x, y);
    text(out, "", x + 22, y + 4, label);
    x += room;
  };
  // The samples use the same classes as the chart's own shapes, so a renamed class has to be
  // changed in both places.
  item("Critical task", [&](double lx, double ly) { rect(out, "bar critical", lx, ly - 5, 18, 10); });
  item("Other task", [&](double lx, double ly) { rect(out, "bar", lx, ly - 5, 18, 10); });
  item("Part done", [&](double lx, double ly) {
    rect(out, "bar", lx, ly - 5, 18, 10);
    rect(out, "done", lx, ly - 5, 10, 10);
  });
  item("Finished", [&](double lx, double ly) {
    rect(out, "bar finished", lx, ly - 5, 18, 10);
    rect(out, "done", lx, ly - 5, 18, 10);
  });
  item("Free float", [&](double lx, double ly) { rect(out, "float", lx, ly - 2.5, 18, 5); });
  item("Milestone", [&](double lx, double ly) {
    NumberText points;
    points << lx + 9 - 6 << ',' << ly << ' ' << lx + 9 << ',' << ly - 6 << ' ' << lx + 15 << ',' << ly << ' '
           << lx + 9 << ',' << ly + 6;
    out.element("polygon", {{"class", "milestone"}, {"points", points.text()}});
  });
  item("Fixed start", [&](double lx, double ly) {
    NumberText points;
    points << lx + 5 << ',' << ly - 5 << ' ' << lx + 13 << ',' << ly - 5 << ' ' << lx + 9 << ',' << ly;
    out.element("polygon", {{"class", "fixed-start"}, {"points", points.text()}});
  });
  item("Link task (another project)", [&](double lx, double ly) { rect(out, "bar link", lx, ly - 5, 18, 10); });
  item("No predecessor / successor", [&](double lx, double ly) {
    rect(out, "bar", lx + 2, ly - 5, 14, 10);
    line(out, "mark", lx + 2, ly - 7, lx + 2, ly + 7);
    line(out, "mark", lx + 16, ly - 7, lx + 16, ly + 7);
  });
  item("Status date", [&](double lx, double ly) { line(out, "today", lx + 9, ly - 8, lx + 9, ly + 8); });
  // Entries for baselines and for days off appear only when the chart has them.
  if (c.plan.baseline) {
    item("Baseline", [&](double lx, double ly) { rect(out, "baseline", lx, ly - 1.5, 18, kBaselineBarHeight); });
    item("Finish late", [&](double lx, double ly) { rect(out, "slip late", lx, ly - 1.5, 18, kBaselineBarHeight); });
    item("Finish early", [&](double lx, double ly) { rect(out, "slip early", lx, ly - 1.5, 18, kBaselineBarHeight); });
  }
  if (!c.scale.daysOff().empty()) {
    item("Day off", [&](double lx, double ly) { rect(out, "day-off", lx + 4, ly - 8, 10, 16); });
    item("Holiday", [&](double lx, double ly) { rect(out, "day-off holiday", lx + 4, ly - 8, 10, 16); });
  }
}

// Rounds a peak up to 1, 2, 2.5, 5 or 10 times a power of ten, for an axis with a round top and
// middle. A peak of 37 has magnitude 10; 10, 20 and 25 are too small, so the top is 50.
double niceTop(float peak) {
  // Written this way round so that a NaN is caught along with zero and negative peaks. The result
  // is never 0 for them, as callers divide by it.
  if (!(peak > 0)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(peak)));
  for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (step * magnitude >= peak) return step * magnitude;
  return 10 * magnitude;
}

}  // namespace

std::string statusDateText(const exchange::ProjectModel& model) { return slashedDate(todayText(model.today)); }

// Just below the task's own bar, with a gap of 0.4 between the two.
double baselineBarTop(const ChartScale& scale, int position) {
  return scale.rowMiddle(position) + scale.barHeight() / 2 + 0.4;
}

// SVG's y grows downwards, so 0 lands on the plot's bottom edge and `top` on its upper edge. The
// top must not be 0; earnedValueTop gives at least a positive one.
double earnedValueY(double value, double top) {
  return kValuePlotTop + kValuePlotHeight - value / top * kValuePlotHeight;
}

// Takes the peak over both curves so that they share one axis. An empty curve gives a top of 1.
double earnedValueTop(const tracking::ProjectVariance& v) {
  double peak = 0;
  for (const tracking::CurvePoint& p : v.curve) peak = std::max({peak, p.pv, p.ev});
  return niceTop(static_cast<float>(peak));
}

// The variance must have a baseline, as its name is read without a test.
void writeEarnedValueCurve(Markup& out, const ChartContext& c, const tracking::ProjectVariance& v) {
  const ChartScale& scale = c.scale;
  const double base = kValuePlotTop + kValuePlotHeight;
  const double width = chartWidth(scale);
  openSvg(out, "earned-value", width, base + 40, "Planned and earned value against baseline " + v.baseline->name);
  out.open("g", {{"class", "background"}});
  drawTimeBackground(out, c, kValuePlotTop, base);
  out.close();
  out.open("g", {{"class", "titles"}});
  text(out, "title", 8, 18, "Earned value");
  text(out, "subtitle", 8, 46, "Baseline " + v.baseline->name);
  out.close();

  const double top = earnedValueTop(v);
  out.open("g", {{"class", "axis"}});
  // Grid lines at the bottom, the middle and the top of the axis.
  for (double value : {0.0, top / 2, top}) {
    const double y = earnedValueY(value, top);
    line(out, "grid", scale.left(), y, scale.right(), y);
    figures(out, "axis-label", scale.left() - 4, y + 3, num(value), "end");
  }
  line(out, "axis", scale.left(), kValuePlotTop, scale.left(), base);
  out.close();

  // Each curve from 0 at the start of period 1 to its value at the end of each period.
  out.open("g", {{"class", "curves"}});
  for (const bool planned : {true, false}) {
    NumberText points;
    // The first point is zero at the left edge of period 1. A period's value then belongs to its
    // end, which is the left edge of the next one: the value of period 4 is drawn at the start of
    // period 5.
    points << scale.x(1) << ',' << base;
    for (const tracking::CurvePoint& p : v.curve)
      points << ' ' << scale.x(p.period + 1) << ',' << earnedValueY(planned ? p.pv : p.ev, top);
    out.open("polyline", {{"class", planned ? "pv" : "ev"},
                          {"points", points.text()},
                          {"data-periods", static_cast<int>(v.curve.size())}});
    out.element("title", {}, planned ? "Planned value (PV)" : "Earned value (EV)");
    out.close();
  }
  out.close();
  out.open("g", {{"class", "legend"}});
  line(out, "pv", 8, base + 28, 26, base + 28);
  text(out, "", 30, base + 32, "Planned value (PV)");
  line(out, "ev", 160, base + 28, 178, base + 28);
  text(out, "", 182, base + 32, "Earned value (EV)");
  out.close();
  out.open("g", {{"class", "status"}});
  drawToday(out, c, kValuePlotTop - 4, base, false);
  out.close();
  out.close();
}

void writeGanttChart(Markup& out, const ChartContext& c, bool withStyle) {
  const ChartScale& scale = c.scale;
  const int rows = static_cast<int>(c.plan.tasks.size());
  // Rows count from 1, so the top of the row after the last is the bottom of the table; an empty
  // plan gives the top of row 1.
  const double rowsBottom = scale.rowTop(rows + 1);
  const double width = chartWidth(scale);
  const double height = rowsBottom + kTodayLabelRoom + kLegendHeight;
  const SessionState& s = c.model.session;
  openSvg(out, "gantt", width, height, "Gantt chart of " + (s.projectName.empty() ? s.projectFile : s.projectName));
  // The style goes inside when the chart has to stand alone; otherwise the surrounding page must
  // supply it.
  if (withStyle) out.element("style", {}, chartStyle());
  out.open("defs");
  out.open("pattern", {{"id", "done-hatch"}, {"patternUnits", "userSpaceOnUse"}, {"width", "5"}, {"height", "5"}});
  // The two short strokes at the corners continue the diagonal of the neighbouring tiles, so the
  // hatching has no gaps at tile edges.
  out.element("path", {{"d", "M-1,1 L1,-1 M0,5 L5,0 M4,6 L6,4"}, {"stroke", "#000"}, {"stroke-width", "1.3"}});
  out.close();
  out.close();

  out.open("g", {{"class", "background"}});
  for (const ChartTask& t : c.plan.tasks)
    if (t.position % 2 == 0) rect(out, "stripe", 0, scale.rowTop(t.position), width, ChartScale::kRowHeight);
  drawTimeBackground(out, c, ChartScale::kHeadingHeight, rowsBottom);
  out.close();
  out.open("g", {{"class", "titles"}});
  drawTitle(out, c);
  out.close();
  out.open("g", {{"class", "headings"}});
  drawHeadings(out, c);
  out.close();

  out.open("g", {{"class", "task-labels"}});
  for (const ChartTask& t : c.plan.tasks) drawTaskLabel(out, c, t);
  out.close();
  out.open("g", {{"class", "bars"}});
  for (const ChartTask& t : c.plan.tasks) drawTaskBar(out, c, t);
  out.close();
  // Task number -> its row, for the links.
  std::vector<const ChartTask*> byNumber;
  // Links name their predecessor by task number, while drawing needs its row. The table is as long
  // as the highest number needs and has null where no task has that number. Its pointers lead into
  // the plan, which must not change while they are in use.
  for (const ChartTask& t : c.plan.tasks) {
    if (t.number >= static_cast<int>(byNumber.size())) byNumber.resize(static_cast<std::size_t>(t.number) + 1);
    byNumber[static_cast<std::size_t>(t.number)] = &t;
  }
  out.open("g", {{"class", "links"}});
  for (const ChartTask& t : c.plan.tasks) {
    for (const ChartLink& link : t.links) {
      // With only tasks 3 and 7 in the plan the table has 8 entries: predecessor 5 finds null and
      // 9 is out of range. Both links are skipped, since there is no row to start from.
      const ChartTask* from = link.predecessor >= 0 && link.predecessor < static_cast<int>(byNumber.size())
                                  ? byNumber[static_cast<std::size_t>(link.predecessor)]
                                  : nullptr;
      if (from) drawLink(out, c, *from, t, link);
    }
  }
  out.close();
  out.open("g", {{"class", "status"}});
  drawToday(out, c, ChartScale::kHeadingHeight - 6, rowsBottom, true);
  out.close();
  out.open("g", {{"class", "legend"}});
  drawLegend(out, c, rowsBottom + kTodayLabelRoom, width);
  out.close();
  out.close();
}

// Draws one column for each period with usage; entry 0 of the series belongs to period 1.
void writeResourceHistogram(Markup& out, const ChartContext& c, const ResourceSeries& r) {
  const ChartScale& scale = c.scale;
  constexpr double kPlotTop = 30;
  constexpr double kPlotHeight = 100;
  const double base = kPlotTop + kPlotHeight;
  const double width = chartWidth(scale);
  const double height = base + 22;
  openSvg(out, "histogram", width, height, "Usage of resource " + r.code + " " + r.description + " per period",
          {{"data-resource", Text{r.code}}});

  out.open("g", {{"class", "background"}});
  drawTimeBackground(out, c, kPlotTop, base);
  out.close();
  out.open("g", {{"class", "titles"}});
  text(out, "title", 8, 18, r.code);
  text(out, "subtitle", 60, 18, r.description);
  text(out, "subtitle", 8, 46, "Peak " + trimmed(pictureText("####.#", r.peak)));
  out.close();

  // A resource with no peak gets a top of 1, so the axis and the divisions below still work.
  const double top = niceTop(r.peak);
  out.open("g", {{"class", "axis"}});
  for (double v : {0.0, top / 2, top}) {
    const double y = base - v / top * kPlotHeight;
    line(out, "grid", scale.left(), y, scale.right(), y);
    figures(out, "axis-label", scale.left() - 4, y + 3, num(v));
  }
  line(out, "axis", scale.left(), kPlotTop, scale.left(), base);
  out.close();

  // The usage as the package's picture writes it; many columns share a value.
  std::vector<std::pair<float, std::string>> pictures;
  // Remembers each formatted value in a short list searched from the front. The exact comparison
  // of floats only decides whether a text is reused. The reference returned is good until the next
  // new value is added, which may move the list, so use it within the same column.
  auto usagePicture = [&pictures](float u) -> const std::string& {
    for (const auto& [value, picture] : pictures)
      if (value == u) return picture;
    return pictures.emplace_back(u, trimmed(pictureText("####.#", u))).second;
  };
  out.open("g", {{"class", "columns"}});
  std::string title;  // each column's, in one text
  const double w = scale.periodWidth();
  // Wide columns leave 1 free on each side to stand apart; at 6 or less they fill the period, so
  // narrow ones do not shrink away.
  const double inset = w > 6 ? 1 : 0;
  for (int p = 1; p <= static_cast<int>(r.usage.size()); ++p) {
    const float u = r.usage[static_cast<std::size_t>(p - 1)];
    if (u == 0) continue;
    // Usage above the axis top is cut off at the plot's upper edge; the tooltip and data-usage
    // still give the full figure.
    const double h = std::min(static_cast<double>(u), top) / top * kPlotHeight;
    const double x = scale.x(p) + inset;
    out.open("rect")
        .fixed("class", "usage")
        .number("x", x)
        .number("y", base - h)
        .number("width", w - 2 * inset)
        .number("height", h)
        .whole("data-period", p)
        .number("data-usage", u);
    const std::string& value = usagePicture(u);
    title.assign("Period ");
    appendWhole(title, p);
    title.append(" (");
    appendPeriodDate(title, c, p);
    title.append("): ").append(value);
    out.element("title", {}, title);
    out.close();
    // The figure is written above the column only if the period is wide enough: three characters
    // need 20.6. On narrower scales the tooltip has it.
    if (w >= kCharWidth * static_cast<double>(value.size()) + 2)
      figures(out, "usage-value", x + (w - 2 * inset) / 2, base - h - 2, value);
  }
  out.close();
  out.open("g", {{"class", "headings"}});
  const int every = scale.labelEvery(20);
  // The same steps as the number row in drawHeadings, so both charts label the same periods.
  for (const PeriodHeading& h : scale.headings())
    if ((h.period - 1) % every == 0)
      figures(out, "heading number", scale.x(h.period) + (every == 1 ? w / 2 : 1), base + 13, h.number,
           every == 1 ? "middle" : nullptr);
  out.close();
  out.open("g", {{"class", "status"}});
  // Drawn without its label, since the period numbers stand just below the plot.
  drawToday(out, c, kPlotTop - 4, base, false);
  out.close();
  out.close();
}

}  // namespace kv6::charts
