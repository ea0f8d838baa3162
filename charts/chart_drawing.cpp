#include "charts/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "charts/svg_writer.h"
#include "common/calendar.h"
#include "common/numbers.h"

namespace kv6::charts {

namespace {

constexpr double kCharWidth = 6.2;   // a 10-11 px character, for keeping labels apart
constexpr double kLegendHeight = 40;
constexpr double kTodayLabelRoom = 16;

std::string periodDate(const SessionState& s, int period) { return trimmed(periodReportDate(s, period)); }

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

pugi::xml_node openSvg(pugi::xml_node parent, const char* kind, double width, double height,
                       const std::string& label) {
  pugi::xml_node svg = element(parent, "svg",
                               {{"xmlns", kSvgNamespace},
                                {"class", std::string("chart ") + kind},
                                {"width", num(width)},
                                {"height", num(height)},
                                {"viewBox", "0 0 " + num(width) + " " + num(height)},
                                {"role", "img"},
                                {"aria-label", label}});
  element(svg, "title", {}, label);
  return svg;
}

void rect(pugi::xml_node parent, const std::string& cls, double x, double y, double w, double h,
          std::initializer_list<Attribute> more = {}) {
  pugi::xml_node r = element(parent, "rect",
                             {{"class", cls}, {"x", num(x)}, {"y", num(y)}, {"width", num(std::max(0.0, w))},
                              {"height", num(std::max(0.0, h))}});
  for (const Attribute& a : more) r.append_attribute(a.first).set_value(a.second.c_str());
}

void line(pugi::xml_node parent, const std::string& cls, double x1, double y1, double x2, double y2) {
  element(parent, "line",
          {{"class", cls}, {"x1", num(x1)}, {"y1", num(y1)}, {"x2", num(x2)}, {"y2", num(y2)}});
}

pugi::xml_node text(pugi::xml_node parent, const std::string& cls, double x, double y,
                    std::string_view content, const char* anchor = nullptr) {
  pugi::xml_node t = element(parent, "text", {{"class", cls}, {"x", num(x)}, {"y", num(y)}}, content);
  if (anchor) t.append_attribute("text-anchor").set_value(anchor);
  return t;
}

// Shaded days off, month lines and the status date over a band of the chart (rows or a plot).
void drawTimeBackground(pugi::xml_node g, const ChartContext& c, double top, double bottom) {
  const ChartScale& scale = c.scale;
  for (const DayOff& d : scale.daysOff()) {
    pugi::xml_node r = element(g, "rect",
                               {{"class", d.holiday ? "day-off holiday" : "day-off"},
                                {"x", num(d.x)},
                                {"y", num(top)},
                                {"width", num(d.width)},
                                {"height", num(bottom - top)},
                                {"data-date", d.date}});
    static constexpr const char* kDays[] = {"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    element(r, "title", {}, std::string(d.holiday ? "Holiday " : "Day off ") +
                                kDays[std::clamp(d.weekday, 0, 7)] + " " + d.date);
  }
  const bool months = c.model.session.timeScale == "M";
  for (const PeriodHeading& h : scale.headings()) {
    if (h.month.empty() || h.period == 1) continue;
    if (months && h.month != "JAN") continue;
    line(g, "grid month", scale.x(h.period), top, scale.x(h.period), bottom);
  }
}

void drawToday(pugi::xml_node g, const ChartContext& c, double top, double bottom, bool labelled) {
  const int today = c.model.todayPeriod;
  if (today < 1 || today > c.scale.lastPeriod() + 1) return;
  const double x = c.scale.x(today);
  pugi::xml_node l = element(g, "line",
                             {{"class", "today"}, {"x1", num(x)}, {"y1", num(top)}, {"x2", num(x)},
                              {"y2", num(bottom)}, {"data-period", std::to_string(today)}});
  element(l, "title", {}, "Status date " + statusDateText(c.model));
  if (labelled) text(g, "today-label", x + 3, bottom + 11, "Status date " + statusDateText(c.model));
}

// Labels along the scale, one every `every` periods, each kept clear of the one before.
struct LabelRow {
  double lastEnd = -1e9;
  bool place(double x, std::size_t characters) {
    if (x < lastEnd + 4) return false;
    lastEnd = x + kCharWidth * static_cast<double>(characters);
    return true;
  }
};

void drawHeadings(pugi::xml_node g, const ChartContext& c) {
  const ChartScale& scale = c.scale;
  const SessionState& s = c.model.session;
  const bool months = s.timeScale == "M";
  const double w = scale.periodWidth();
  LabelRow top, middle, bottom;
  const int dayEvery = scale.labelEvery(months ? 24 : 14);
  const int numberEvery = scale.labelEvery(20);
  for (const PeriodHeading& h : scale.headings()) {
    const double x = scale.x(h.period);
    if (!h.month.empty()) {
      const bool yearStarts = h.period == 1 || h.month == "JAN";
      if (months) {
        if (yearStarts && top.place(x, 4)) text(g, "heading year", x + 2, 14, h.year);
      } else {
        const std::string label = h.month + (yearStarts ? " " + h.year : "");
        if (top.place(x, label.size())) text(g, "heading month", x + 2, 14, label);
        line(g, "grid month", x, 2, x, ChartScale::kHeadingHeight);
      }
    }
    const std::string second = months ? h.month : h.day;
    if (!second.empty() && (h.period - 1) % dayEvery == 0) {
      const bool centred = dayEvery == 1;
      const double at = centred ? x + w / 2 : x + 1;
      if (middle.place(centred ? at - kCharWidth : at, second.size()))
        text(g, months ? "heading month" : "heading day", at, 33, second, centred ? "middle" : nullptr);
    }
    if ((h.period - 1) % numberEvery == 0) {
      const bool centred = numberEvery == 1;
      const double at = centred ? x + w / 2 : x + 1;
      if (bottom.place(centred ? at - kCharWidth : at, h.number.size()))
        text(g, "heading number", at, 52, h.number, centred ? "middle" : nullptr);
    }
  }
  line(g, "grid", scale.left(), ChartScale::kHeadingHeight - 0.5, scale.right(),
       ChartScale::kHeadingHeight - 0.5);
}

void drawTitle(pugi::xml_node g, const ChartContext& c) {
  const SessionState& s = c.model.session;
  const std::string name = s.projectName.empty() ? s.projectFile : s.projectName;
  text(g, "title", 8, 16, name);
  static const std::map<std::string, std::string> kScales = {{"D", "days"}, {"W", "weeks"}, {"M", "months"}};
  auto scaleName = kScales.find(s.timeScale);
  text(g, "subtitle", 8, 31,
       s.projectFile + ", periods of " + (scaleName == kScales.end() ? "days" : scaleName->second) +
           " from " + periodDate(s, 1));
  text(g, "subtitle", 8, 44, "Status date " + statusDateText(c.model));
  text(g, "heading", 8, 56, "Task  Ref     Description");
}

void drawTaskLabel(pugi::xml_node g, const ChartContext& c, const ChartTask& t) {
  const double y = c.scale.rowMiddle(t.position) + 4;
  text(g, "task-number", 34, y, std::to_string(t.number));
  if (!t.reference.empty()) text(g, "task-reference", 40, y, t.reference);
  pugi::xml_node name = text(g, joined({"task-name", "critical", "finished", "link"},
                                       {true, t.critical && c.plan.criticalPath, t.finished, t.link}),
                             86, y, t.description);
  name.append_attribute("data-task").set_value(t.number);
}

std::string barTitle(const ChartContext& c, const ChartTask& t) {
  const SessionState& s = c.model.session;
  std::string title = std::to_string(t.number) + " " + t.description + ": ";
  if (t.milestone)
    title += "milestone at period " + std::to_string(t.start) + " (" + periodDate(s, t.start) + ")";
  else
    title += "periods " + std::to_string(t.start) + "-" + std::to_string(t.end - 1) + " (" +
             periodDate(s, t.start) + " - " + periodDate(s, t.end - 1) + ")";
  if (t.critical && c.plan.criticalPath) title += ", critical";
  if (t.finished) title += ", finished";
  if (t.floatEnd > t.end) title += ", free float " + std::to_string(t.floatEnd - t.end);
  if (t.link) title += ", stands for project " + t.linkedProject;
  return title;
}

std::string slipText(double periods) {
  const std::string n = num(std::fabs(periods));
  return periods > 0 ? n + " periods late" : n + " periods early";
}

// The baseline bar in the lower edge of the task's row, under the task's own bar, and from its
// end to the task's end the slip, "late" or "early".
void drawBaselineBar(pugi::xml_node g, const ChartContext& c, const ChartTask& t) {
  const ChartScale& scale = c.scale;
  const BaselineBar& b = *t.baseline;
  const double y = baselineBarTop(scale, t.position);
  const double h = kBaselineBarHeight;
  const std::string number = std::to_string(t.number);
  const double x0 = scale.x(b.start);
  const double x1 = b.end > b.start ? scale.x(b.end) : x0 + 2;
  pugi::xml_node bar = element(g, "rect",
                               {{"class", "baseline"},
                                {"x", num(b.end > b.start ? x0 : x0 - 1)},
                                {"y", num(y)},
                                {"width", num(x1 - x0)},
                                {"height", num(h)},
                                {"data-task", number},
                                {"data-start-period", std::to_string(b.start)},
                                {"data-end-period", std::to_string(b.end)}});
  const SessionState& s = c.model.session;
  element(bar, "title", {},
          "Baseline " + c.plan.baseline->name + ": periods " + std::to_string(b.start) + "-" +
              std::to_string(std::max(b.start, b.end - 1)) + " (" + periodDate(s, b.start) + " - " +
              periodDate(s, std::max(b.start, b.end - 1)) + ")");
  if (t.end == b.end) return;
  const bool late = t.end > b.end;
  const double from = scale.x(std::min(t.end, b.end));
  const double to = scale.x(std::max(t.end, b.end));
  pugi::xml_node slip = element(g, "rect",
                                {{"class", late ? "slip late" : "slip early"},
                                 {"x", num(from)},
                                 {"y", num(y)},
                                 {"width", num(to - from)},
                                 {"height", num(h)},
                                 {"data-task", number},
                                 {"data-from-period", std::to_string(b.end)},
                                 {"data-to-period", std::to_string(t.end)},
                                 {"data-slip", num(b.finishSlip)}});
  element(slip, "title", {}, "Finish " + slipText(b.finishSlip));
}

void drawTaskBar(pugi::xml_node g, const ChartContext& c, const ChartTask& t) {
  const ChartScale& scale = c.scale;
  const bool critical = t.critical && c.plan.criticalPath;
  const double mid = scale.rowMiddle(t.position);
  const double h = scale.barHeight();
  const double top = mid - h / 2;
  const double x0 = scale.x(t.start);
  const double x1 = scale.x(t.end);
  const std::string number = std::to_string(t.number);
  double labelAt = scale.x(t.floatEnd) + 4;

  if (t.floatEnd > t.end)
    rect(g, "float", x1, mid - h / 4, scale.x(t.floatEnd) - x1, h / 2,
         {{"data-task", number}, {"data-start-period", std::to_string(t.end)},
          {"data-end-period", std::to_string(t.floatEnd)}});

  if (t.milestone) {
    const double d = h * 0.65;
    pugi::xml_node m = element(
        g, "polygon",
        {{"class", joined({"milestone", "critical", "finished", "link"}, {true, critical, t.finished, t.link})},
         {"points", num(x0 - d) + "," + num(mid) + " " + num(x0) + "," + num(mid - d) + " " + num(x0 + d) +
                        "," + num(mid) + " " + num(x0) + "," + num(mid + d)},
         {"data-task", number},
         {"data-start-period", std::to_string(t.start)},
         {"data-end-period", std::to_string(t.end)}});
    element(m, "title", {}, barTitle(c, t));
    labelAt = std::max(labelAt, x0 + d + 4);
  } else {
    pugi::xml_node bar = element(
        g, "rect",
        {{"class", joined({"bar", "critical", "finished", "link"}, {true, critical, t.finished, t.link})},
         {"x", num(x0)},
         {"y", num(top)},
         {"width", num(x1 - x0)},
         {"height", num(h)},
         {"data-task", number},
         {"data-start-period", std::to_string(t.start)},
         {"data-end-period", std::to_string(t.end)}});
    element(bar, "title", {}, barTitle(c, t));
    if (t.doneEnd > t.start)
      rect(g, "done", x0, top, scale.x(t.doneEnd) - x0, h,
           {{"data-task", number}, {"data-end-period", num(t.doneEnd)}});
    // The time graph's end marks: a cap where a task has no predecessors or no successors.
    if (t.links.empty()) line(g, "mark no-dependencies", x0, top - 2, x0, top + h + 2);
    if (!t.hasSuccessors) line(g, "mark no-successors", x1, top - 2, x1, top + h + 2);
  }
  if (t.fixedStartPeriod > 0) {
    const double fx = scale.x(t.fixedStartPeriod);
    const double ft = scale.rowTop(t.position) + 0.5;
    pugi::xml_node f = element(
        g, "polygon",
        {{"class", "fixed-start"},
         {"points", num(fx - 4) + "," + num(ft) + " " + num(fx + 4) + "," + num(ft) + " " + num(fx) + "," +
                        num(ft + 5)},
         {"data-task", number},
         {"data-period", std::to_string(t.fixedStartPeriod)}});
    element(f, "title", {}, "Fixed start " + periodDate(c.model.session, t.fixedStartPeriod));
  }
  if (t.link) text(g, "link-label", labelAt, mid + 3.5, "\u2192 project " + t.linkedProject);
  if (t.baseline) drawBaselineBar(g, c, t);
}

// From the predecessor's end to the successor's start: right, down and right again; when the
// successor starts too close to (or before) the predecessor's end, back along the boundary
// above the successor's row first.
void drawLink(pugi::xml_node g, const ChartContext& c, const ChartTask& from, const ChartTask& to,
              const ChartLink& link) {
  const ChartScale& scale = c.scale;
  const double x1 = scale.x(from.end);
  const double y1 = scale.rowMiddle(from.position);
  const double x2 = scale.x(to.start) - (to.milestone ? scale.barHeight() * 0.65 : 0);
  const double y2 = scale.rowMiddle(to.position);
  const double turn = x1 + 3;
  std::string d = "M" + num(x1) + "," + num(y1) + " H" + num(turn);
  if (x2 >= turn + 5) {
    d += " V" + num(y2);
  } else {
    d += " V" + num(scale.rowTop(to.position)) + " H" + num(x2 - 6) + " V" + num(y2);
  }
  d += " H" + num(x2);
  const bool critical = c.plan.criticalPath && from.critical && to.critical &&
                        from.end + link.offset == to.start;
  const std::string cls = critical ? "arrow critical" : "arrow";
  element(g, "path",
          {{"class", cls},
           {"d", d},
           {"data-from", std::to_string(from.number)},
           {"data-to", std::to_string(to.number)},
           {"data-offset", std::to_string(link.offset)}});
  element(g, "polygon",
          {{"class", critical ? "arrow-head critical" : "arrow-head"},
           {"points", num(x2) + "," + num(y2) + " " + num(x2 - 5) + "," + num(y2 - 3) + " " + num(x2 - 5) +
                          "," + num(y2 + 3)}});
  if (link.offset != 0)
    text(g, "offset", x2 - 6, y2 - 3, (link.offset > 0 ? "+" : "") + std::to_string(link.offset), "end");
}

void drawLegend(pugi::xml_node g, const ChartContext& c, double top, double width) {
  double x = 8;
  const double y = top + 12;
  auto item = [&](const char* label, auto&& sample) {
    const double room = 22 + kCharWidth * static_cast<double>(std::string_view(label).size()) + 14;
    if (x + room > width) return;
    sample(x, y);
    text(g, "", x + 22, y + 4, label);
    x += room;
  };
  item("Critical task", [&](double lx, double ly) { rect(g, "bar critical", lx, ly - 5, 18, 10); });
  item("Other task", [&](double lx, double ly) { rect(g, "bar", lx, ly - 5, 18, 10); });
  item("Part done", [&](double lx, double ly) {
    rect(g, "bar", lx, ly - 5, 18, 10);
    rect(g, "done", lx, ly - 5, 10, 10);
  });
  item("Finished", [&](double lx, double ly) {
    rect(g, "bar finished", lx, ly - 5, 18, 10);
    rect(g, "done", lx, ly - 5, 18, 10);
  });
  item("Free float", [&](double lx, double ly) { rect(g, "float", lx, ly - 2.5, 18, 5); });
  item("Milestone", [&](double lx, double ly) {
    element(g, "polygon", {{"class", "milestone"},
                           {"points", num(lx + 9 - 6) + "," + num(ly) + " " + num(lx + 9) + "," + num(ly - 6) + " " +
                                          num(lx + 15) + "," + num(ly) + " " + num(lx + 9) + "," + num(ly + 6)}});
  });
  item("Fixed start", [&](double lx, double ly) {
    element(g, "polygon", {{"class", "fixed-start"},
                           {"points", num(lx + 5) + "," + num(ly - 5) + " " + num(lx + 13) + "," + num(ly - 5) +
                                          " " + num(lx + 9) + "," + num(ly)}});
  });
  item("Link task (another project)", [&](double lx, double ly) { rect(g, "bar link", lx, ly - 5, 18, 10); });
  item("No predecessor / successor", [&](double lx, double ly) {
    rect(g, "bar", lx + 2, ly - 5, 14, 10);
    line(g, "mark", lx + 2, ly - 7, lx + 2, ly + 7);
    line(g, "mark", lx + 16, ly - 7, lx + 16, ly + 7);
  });
  item("Status date", [&](double lx, double ly) { line(g, "today", lx + 9, ly - 8, lx + 9, ly + 8); });
  if (c.plan.baseline) {
    item("Baseline", [&](double lx, double ly) { rect(g, "baseline", lx, ly - 1.5, 18, kBaselineBarHeight); });
    item("Finish late", [&](double lx, double ly) { rect(g, "slip late", lx, ly - 1.5, 18, kBaselineBarHeight); });
    item("Finish early", [&](double lx, double ly) { rect(g, "slip early", lx, ly - 1.5, 18, kBaselineBarHeight); });
  }
  if (!c.scale.daysOff().empty()) {
    item("Day off", [&](double lx, double ly) { rect(g, "day-off", lx + 4, ly - 8, 10, 16); });
    item("Holiday", [&](double lx, double ly) { rect(g, "day-off holiday", lx + 4, ly - 8, 10, 16); });
  }
}

double niceTop(float peak) {
  if (!(peak > 0)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(peak)));
  for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (step * magnitude >= peak) return step * magnitude;
  return 10 * magnitude;
}

}  // namespace

std::string statusDateText(const exchange::ProjectModel& model) { return slashedDate(todayText(model.today)); }

double baselineBarTop(const ChartScale& scale, int position) {
  return scale.rowMiddle(position) + scale.barHeight() / 2 + 0.4;
}

double earnedValueY(double value, double top) {
  return kValuePlotTop + kValuePlotHeight - value / top * kValuePlotHeight;
}

double earnedValueTop(const tracking::ProjectVariance& v) {
  double peak = 0;
  for (const tracking::CurvePoint& p : v.curve) peak = std::max({peak, p.pv, p.ev});
  return niceTop(static_cast<float>(peak));
}

pugi::xml_node appendEarnedValueCurve(pugi::xml_node parent, const ChartContext& c,
                                      const tracking::ProjectVariance& v) {
  const ChartScale& scale = c.scale;
  const double base = kValuePlotTop + kValuePlotHeight;
  const double width = chartWidth(scale);
  pugi::xml_node svg = openSvg(parent, "earned-value", width, base + 40,
                               "Planned and earned value against baseline " + v.baseline->name);
  drawTimeBackground(element(svg, "g", {{"class", "background"}}), c, kValuePlotTop, base);
  pugi::xml_node titles = element(svg, "g", {{"class", "titles"}});
  text(titles, "title", 8, 18, "Earned value");
  text(titles, "subtitle", 8, 46, "Baseline " + v.baseline->name);

  const double top = earnedValueTop(v);
  pugi::xml_node axis = element(svg, "g", {{"class", "axis"}});
  for (double value : {0.0, top / 2, top}) {
    const double y = earnedValueY(value, top);
    line(axis, "grid", scale.left(), y, scale.right(), y);
    text(axis, "axis-label", scale.left() - 4, y + 3, num(value), "end");
  }
  line(axis, "axis", scale.left(), kValuePlotTop, scale.left(), base);

  // Each curve from 0 at the start of period 1 to its value at the end of each period.
  pugi::xml_node curves = element(svg, "g", {{"class", "curves"}});
  for (const bool planned : {true, false}) {
    std::string points = num(scale.x(1)) + "," + num(base);
    for (const tracking::CurvePoint& p : v.curve)
      points += " " + num(scale.x(p.period + 1)) + "," + num(earnedValueY(planned ? p.pv : p.ev, top));
    pugi::xml_node l = element(curves, "polyline",
                               {{"class", planned ? "pv" : "ev"}, {"points", points},
                                {"data-periods", std::to_string(v.curve.size())}});
    element(l, "title", {}, planned ? "Planned value (PV)" : "Earned value (EV)");
  }
  pugi::xml_node legend = element(svg, "g", {{"class", "legend"}});
  line(legend, "pv", 8, base + 28, 26, base + 28);
  text(legend, "", 30, base + 32, "Planned value (PV)");
  line(legend, "ev", 160, base + 28, 178, base + 28);
  text(legend, "", 182, base + 32, "Earned value (EV)");
  drawToday(element(svg, "g", {{"class", "status"}}), c, kValuePlotTop - 4, base, false);
  return svg;
}

pugi::xml_node appendGanttChart(pugi::xml_node parent, const ChartContext& c, bool withStyle) {
  const ChartScale& scale = c.scale;
  const int rows = static_cast<int>(c.plan.tasks.size());
  const double rowsBottom = scale.rowTop(rows + 1);
  const double width = chartWidth(scale);
  const double height = rowsBottom + kTodayLabelRoom + kLegendHeight;
  const SessionState& s = c.model.session;
  pugi::xml_node svg = openSvg(parent, "gantt", width, height,
                               "Gantt chart of " + (s.projectName.empty() ? s.projectFile : s.projectName));
  if (withStyle) element(svg, "style", {}, chartStyle());
  pugi::xml_node defs = element(svg, "defs");
  pugi::xml_node hatch = element(defs, "pattern",
                                 {{"id", "done-hatch"}, {"patternUnits", "userSpaceOnUse"}, {"width", "5"},
                                  {"height", "5"}});
  element(hatch, "path", {{"d", "M-1,1 L1,-1 M0,5 L5,0 M4,6 L6,4"}, {"stroke", "#000"}, {"stroke-width", "1.3"}});

  pugi::xml_node background = element(svg, "g", {{"class", "background"}});
  for (const ChartTask& t : c.plan.tasks)
    if (t.position % 2 == 0) rect(background, "stripe", 0, scale.rowTop(t.position), width, ChartScale::kRowHeight);
  drawTimeBackground(background, c, ChartScale::kHeadingHeight, rowsBottom);
  drawTitle(element(svg, "g", {{"class", "titles"}}), c);
  drawHeadings(element(svg, "g", {{"class", "headings"}}), c);

  pugi::xml_node labels = element(svg, "g", {{"class", "task-labels"}});
  pugi::xml_node bars = element(svg, "g", {{"class", "bars"}});
  std::map<int, const ChartTask*> byNumber;
  for (const ChartTask& t : c.plan.tasks) {
    byNumber[t.number] = &t;
    drawTaskLabel(labels, c, t);
    drawTaskBar(bars, c, t);
  }
  pugi::xml_node arrows = element(svg, "g", {{"class", "links"}});
  for (const ChartTask& t : c.plan.tasks) {
    for (const ChartLink& link : t.links) {
      auto from = byNumber.find(link.predecessor);
      if (from != byNumber.end()) drawLink(arrows, c, *from->second, t, link);
    }
  }
  drawToday(element(svg, "g", {{"class", "status"}}), c, ChartScale::kHeadingHeight - 6, rowsBottom, true);
  drawLegend(element(svg, "g", {{"class", "legend"}}), c, rowsBottom + kTodayLabelRoom, width);
  return svg;
}

pugi::xml_node appendResourceHistogram(pugi::xml_node parent, const ChartContext& c,
                                       const ResourceSeries& r) {
  const ChartScale& scale = c.scale;
  constexpr double kPlotTop = 30;
  constexpr double kPlotHeight = 100;
  const double base = kPlotTop + kPlotHeight;
  const double width = chartWidth(scale);
  const double height = base + 22;
  pugi::xml_node svg = openSvg(parent, "histogram", width, height,
                               "Usage of resource " + r.code + " " + r.description + " per period");
  svg.append_attribute("data-resource").set_value(r.code.c_str());

  drawTimeBackground(element(svg, "g", {{"class", "background"}}), c, kPlotTop, base);
  pugi::xml_node titles = element(svg, "g", {{"class", "titles"}});
  text(titles, "title", 8, 18, r.code);
  text(titles, "subtitle", 60, 18, r.description);
  text(titles, "subtitle", 8, 46, "Peak " + trimmed(pictureText("####.#", r.peak)));

  const double top = niceTop(r.peak);
  pugi::xml_node axis = element(svg, "g", {{"class", "axis"}});
  for (double v : {0.0, top / 2, top}) {
    const double y = base - v / top * kPlotHeight;
    line(axis, "grid", scale.left(), y, scale.right(), y);
    text(axis, "axis-label", scale.left() - 4, y + 3, num(v));
  }
  line(axis, "axis", scale.left(), kPlotTop, scale.left(), base);

  pugi::xml_node columns = element(svg, "g", {{"class", "columns"}});
  const double w = scale.periodWidth();
  const double inset = w > 6 ? 1 : 0;
  for (int p = 1; p <= static_cast<int>(r.usage.size()); ++p) {
    const float u = r.usage[static_cast<std::size_t>(p - 1)];
    if (u == 0) continue;
    const double h = std::min(static_cast<double>(u), top) / top * kPlotHeight;
    const double x = scale.x(p) + inset;
    pugi::xml_node col = element(columns, "rect",
                                 {{"class", "usage"},
                                  {"x", num(x)},
                                  {"y", num(base - h)},
                                  {"width", num(w - 2 * inset)},
                                  {"height", num(h)},
                                  {"data-period", std::to_string(p)},
                                  {"data-usage", num(u)}});
    const std::string value = trimmed(pictureText("####.#", u));
    element(col, "title", {}, "Period " + std::to_string(p) + " (" + periodDate(c.model.session, p) + "): " + value);
    if (w >= kCharWidth * static_cast<double>(value.size()) + 2)
      text(columns, "usage-value", x + (w - 2 * inset) / 2, base - h - 2, value);
  }
  pugi::xml_node numbers = element(svg, "g", {{"class", "headings"}});
  const int every = scale.labelEvery(20);
  for (const PeriodHeading& h : scale.headings())
    if ((h.period - 1) % every == 0)
      text(numbers, "heading number", scale.x(h.period) + (every == 1 ? w / 2 : 1), base + 13, h.number,
           every == 1 ? "middle" : nullptr);
  drawToday(element(svg, "g", {{"class", "status"}}), c, kPlotTop - 4, base, false);
  return svg;
}

}  // namespace kv6::charts
