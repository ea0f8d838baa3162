// The Gantt chart's geometry, read back from the SVG with an XML parser: every bar between the
// x of its start and end period, on its task's row; critical bars exactly the critical tasks;
// an arrow for every link from the predecessor's end to the successor's start; the status
// date; on the sample project and on random networks on every time scale.
#include <cmath>
#include <set>
#include <sstream>

#include "tests/charts/chart_rig.h"
#include "scheduler/graph_bar.h"

namespace kv6::charts::test {
namespace {

constexpr double kExact = 0.011;  // coordinates are written with two decimals

struct Point {
  double x = 0;
  double y = 0;
};

std::vector<Point> pointsOf(pugi::xml_node polygon) {
  std::vector<Point> out;
  std::istringstream in(polygon.attribute("points").value());
  std::string pair;
  while (in >> pair) {
    const std::size_t comma = pair.find(',');
    out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
  }
  return out;
}

// "M x,y H a V b ... H c": the start point, the last V and the last H.
struct PathEnds {
  Point start;
  double lastV = 0;
  double lastH = 0;
};
PathEnds endsOf(pugi::xml_node path) {
  PathEnds e;
  std::istringstream in(path.attribute("d").value());
  std::string token;
  while (in >> token) {
    const char op = token[0];
    const std::string value = token.substr(1);
    if (op == 'M') {
      const std::size_t comma = value.find(',');
      e.start = {std::stod(value.substr(0, comma)), std::stod(value.substr(comma + 1))};
    } else if (op == 'V') {
      e.lastV = std::stod(value);
    } else if (op == 'H') {
      e.lastH = std::stod(value);
    }
  }
  return e;
}

void expectGeometry(const exchange::ProjectModel& model, const std::string& what) {
  SCOPED_TRACE(what);
  const TaskTable& table = *model.tasks;
  const SessionState& s = model.session;
  const pugi::xml_document doc = parsed(ganttSvg(model));
  const pugi::xml_node svg = doc.child("svg");
  ASSERT_TRUE(svg);
  const ChartPlan plan = chartPlanOf(model);
  const ChartScale scale(s, model.calendar, plan.lastPeriod);
  const double width = attr(svg, "width");

  for (int p = 1; p <= scale.lastPeriod(); ++p)
    ASSERT_GE(scale.x(p + 1) - scale.x(p), scale.periodWidth() - 1e-9) << "period " << p;

  std::map<int, int> positionOf;
  for (int p = 1; p <= table.taskCount; ++p) positionOf[table.displayOrder[p]] = p;

  // One shape per task: a bar, or a milestone's diamond.
  std::map<int, pugi::xml_node> shapes;
  std::map<int, sched::BarExtent> extents;
  std::set<int> drawnCritical;
  for (const char* kind : {"bar", "milestone"}) {
    for (pugi::xml_node n : withClass(svg, kind)) {
      if (!n.attribute("data-task")) continue;  // the legend's samples
      const int task = n.attribute("data-task").as_int();
      EXPECT_TRUE(shapes.emplace(task, n).second) << "task " << task << " drawn twice";
      if (hasClass(n, "critical")) drawnCritical.insert(task);
    }
  }
  ASSERT_EQ(static_cast<int>(shapes.size()), table.taskCount);

  std::set<int> critical;
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    const Task& t = table.task(n);
    SCOPED_TRACE("task " + std::to_string(n));
    const sched::BarExtent e = sched::barExtent(sched::barTaskOf(t));
    extents[n] = e;
    // From early start to early finish: for an unfinished task of whole numbers these are the
    // computed early start and early start + duration.
    if (!t.finished() && t.earlyStart == std::floor(t.earlyStart) && t.duration == std::floor(t.duration)) {
      EXPECT_EQ(e.start, static_cast<int>(t.earlyStart));
      EXPECT_EQ(e.end(), static_cast<int>(t.earlyStart + t.duration));
    }
    if (isCriticalForDisplay(table, n, static_cast<float>(e.end()), s.criticalPath)) critical.insert(n);
    if (s.criticalPath == "Y" && (t.floatCode == floatcode::critical || t.floatCode == floatcode::endTask)) {
      EXPECT_TRUE(drawnCritical.count(n)) << "a task of the critical path not drawn critical";
    }

    const pugi::xml_node shape = shapes[n];
    EXPECT_EQ(shape.attribute("data-start-period").as_int(), e.start);
    EXPECT_EQ(shape.attribute("data-end-period").as_int(), e.end());
    if (std::string_view(shape.name()) == "rect") {
      ASSERT_GT(e.length, 0);
      EXPECT_NEAR(attr(shape, "x"), scale.x(e.start), kExact);
      EXPECT_NEAR(attr(shape, "x") + attr(shape, "width"), scale.x(e.end()), 2 * kExact);
      EXPECT_NEAR(attr(shape, "y") + attr(shape, "height") / 2, scale.rowMiddle(p), 2 * kExact);
      EXPECT_LE(attr(shape, "x") + attr(shape, "width"), width);
      EXPECT_EQ(hasClass(shape, "finished"), t.finished());
    } else {
      ASSERT_EQ(e.length, 0);
      const std::vector<Point> diamond = pointsOf(shape);
      ASSERT_EQ(diamond.size(), 4u);
      EXPECT_NEAR(diamond[1].x, scale.x(e.start), kExact);  // its top point
      EXPECT_NEAR(diamond[0].y, scale.rowMiddle(p), kExact);
    }
  }
  EXPECT_EQ(drawnCritical, critical);

  // An arrow for every link, from the predecessor's end to the successor's start.
  std::multiset<std::pair<int, int>> links, arrows;
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    for (int k = 1; k <= kDependencySlots && table.task(n).dependencies[k] != 0; ++k)
      links.insert({table.task(n).dependencies[k], n});
  }
  for (pugi::xml_node a : withClass(svg, "arrow")) {
    const int from = a.attribute("data-from").as_int();
    const int to = a.attribute("data-to").as_int();
    arrows.insert({from, to});
    SCOPED_TRACE("arrow " + std::to_string(from) + " to " + std::to_string(to));
    ASSERT_TRUE(positionOf.count(from) && positionOf.count(to));
    EXPECT_EQ(a.attribute("data-offset").as_int(), table.task(to).offset);
    const PathEnds ends = endsOf(a);
    EXPECT_NEAR(ends.start.x, scale.x(extents[from].end()), kExact);
    EXPECT_NEAR(ends.start.y, scale.rowMiddle(positionOf[from]), kExact);
    const double diamond = extents[to].length == 0 ? scale.barHeight() * 0.65 : 0;
    EXPECT_NEAR(ends.lastH, scale.x(extents[to].start) - diamond, 2 * kExact);
    EXPECT_NEAR(ends.lastV, scale.rowMiddle(positionOf[to]), kExact);
  }
  EXPECT_EQ(arrows, links);

  // The status date.
  const std::vector<pugi::xml_node> today = withClass(svg, "today");
  const bool shown = model.todayPeriod >= 1 && model.todayPeriod <= scale.lastPeriod() + 1;
  std::vector<pugi::xml_node> lines;
  for (pugi::xml_node n : today)
    if (n.attribute("data-period")) lines.push_back(n);
  ASSERT_EQ(lines.size(), shown ? 1u : 0u);
  if (shown) {
    EXPECT_EQ(lines[0].attribute("data-period").as_int(), model.todayPeriod);
    EXPECT_NEAR(attr(lines[0], "x1"), scale.x(model.todayPeriod), kExact);
  }
}

TEST(GanttGeometry, TheSampleProject) {
  SampleProject sample;
  ASSERT_GT(sample.model.tasks->taskCount, 20);
  ASSERT_GE(sample.model.todayPeriod, 1);
  expectGeometry(sample.model, "HOUSE on its day scale");
}

TEST(GanttGeometry, RandomNetworksOnEveryTimeScale) {
  std::mt19937 rng(8611);
  for (const char* scale : {"D", "W", "M"}) {
    for (int round = 0; round < 3; ++round) {
      SampleProject sample;
      sample.useTimeScale(scale);
      const int count = round == 2 ? kMaxTasks : 20 + static_cast<int>(rng() % 80);
      sample.useRandomNetwork(rng, count);
      expectGeometry(sample.model, std::string("scale ") + scale + ", " + std::to_string(count) + " tasks");
    }
  }
}

TEST(GanttGeometry, WithoutACriticalPathNoBarIsCriticalAndNoFloatIsDrawn) {
  std::mt19937 rng(4);
  SampleProject sample;
  sample.useRandomNetwork(rng, 60);
  sample.model.session.criticalPath = "N";
  expectGeometry(sample.model, "critical path N");
  const pugi::xml_document doc = parsed(ganttSvg(sample.model));
  EXPECT_TRUE(withClass(doc.child("svg"), "float").size() <= 1u);  // the legend's sample only
  for (pugi::xml_node n : withClass(doc.child("svg"), "critical"))
    if (n.attribute("data-task") || n.attribute("data-from")) ADD_FAILURE() << n.name() << " is critical";
}

TEST(GanttGeometry, DaysOffLieBetweenTheWorkDaysAroundThem) {
  SampleProject sample;  // Monday to Friday, from Monday 11/03/86
  const ChartPlan plan = chartPlanOf(sample.model);
  const ChartScale scale(sample.model.session, sample.model.calendar, plan.lastPeriod);
  const pugi::xml_document doc = parsed(ganttSvg(sample.model));
  std::map<std::string, pugi::xml_node> byDate;
  for (pugi::xml_node n : withClass(doc.child("svg"), "day-off"))
    if (n.attribute("data-date")) byDate[n.attribute("data-date").value()] = n;
  // Period 5 is Friday 11/07/86, period 6 Monday 11/10/86: the weekend between them.
  ASSERT_EQ(trimmedDate(periodReportDate(sample.model.session, 5)), "11/07/86");
  for (const char* day : {"11/08/86", "11/09/86"}) {
    ASSERT_TRUE(byDate.count(day)) << day;
    EXPECT_GE(attr(byDate[day], "x"), scale.x(5) + scale.periodWidth() - kExact);
    EXPECT_LE(attr(byDate[day], "x") + attr(byDate[day], "width"), scale.x(6) + kExact);
    EXPECT_FALSE(hasClass(byDate[day], "holiday"));
  }
  // Every shaded day is a Saturday, a Sunday or one of the calendar's holidays.
  for (const auto& [date, node] : byDate) {
    const std::string mmddyy = date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2);
    bool holiday = false;
    for (int h = 1; h <= kHolidayCount; ++h) holiday = holiday || sample.model.calendar.holidays[h] == mmddyy;
    EXPECT_EQ(hasClass(node, "holiday"), holiday) << date;
    if (!holiday) {
      EXPECT_GE(weekdayOf(mmddyy), 6) << date;
    }
  }
}

}  // namespace
}  // namespace kv6::charts::test
