// The charts with a baseline: every task the baseline had gets its baseline bar between the x of
// its baseline start and end, under its own bar within its row, and a slip mark from the
// baseline end to its end exactly when the two differ; the page's earned-value curves pass
// through the planned and earned value at the end of each period up to the status date.
#include <sstream>

#include "charts/chart_drawing.h"
#include "scheduler/graph_bar.h"
#include "tests/charts/chart_rig.h"
#include "tracking/baseline.h"
#include "tracking/variance.h"

namespace kv6::charts::test {
namespace {

constexpr double kExact = 0.011;  // coordinates are written with two decimals

std::vector<std::pair<double, double>> pointsOf(pugi::xml_node n) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(n.attribute("points").value());
  for (std::string pair; in >> pair;) {
    const std::size_t comma = pair.find(',');
    out.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return out;
}

// The bar's whole periods by the time graph's rule, from a start and a duration.
std::pair<int, int> barEnds(double start, double duration) {
  Task t;
  t.earlyStart = static_cast<float>(start);
  t.earlyStartWhole = static_cast<int16_t>(std::floor(start));
  t.duration = static_cast<float>(duration);
  const sched::BarExtent e = sched::barExtent(sched::barTaskOf(t));
  return {e.start, e.end()};
}

// Takes baseline PLAN of the model as it is, then lengthens every third task and finishes the
// first unfinished one late, and shows PLAN on the charts.
void baselineThenChange(exchange::ProjectModel& m) {
  m.baselineRead.set.baselines = {tracking::baselineOf(m, "PLAN", 0)};
  TaskTable& t = *m.tasks;
  for (int p = 1; p <= t.taskCount; p += 3) t.at(p).duration += 2;
  for (int p = 1; p <= t.taskCount; ++p)
    if (!t.at(p).finished() && t.at(p).duration > 0) {
      t.at(p).finishPeriod = t.at(p).earlyStart + t.at(p).duration + 4;
      break;
    }
  computeSchedule(t, m.session.periodCount);
  m.chartBaseline = "PLAN";
}

void expectBaselineBars(const exchange::ProjectModel& model, const std::string& what) {
  SCOPED_TRACE(what);
  const pugi::xml_document doc = parsed(ganttSvg(model));
  const pugi::xml_node svg = doc.child("svg");
  const pugi::xml_node bars = svg.find_child_by_attribute("g", "class", "bars");
  ASSERT_TRUE(bars);
  const ChartPlan plan = chartPlanOf(model);
  ASSERT_TRUE(plan.baseline);
  const ChartScale scale(model.session, model.calendar, plan.lastPeriod);

  std::map<int, pugi::xml_node> baselineOf, slipOf;
  for (pugi::xml_node n : withClass(bars, "baseline")) baselineOf[n.attribute("data-task").as_int()] = n;
  for (pugi::xml_node n : withClass(bars, "slip")) slipOf[n.attribute("data-task").as_int()] = n;
  int slips = 0;
  for (const ChartTask& c : plan.tasks) {
    SCOPED_TRACE("task " + std::to_string(c.number));
    const BaselineTask* b = plan.baseline->task(c.number);
    ASSERT_TRUE(b);
    ASSERT_TRUE(baselineOf.count(c.number));
    const pugi::xml_node bar = baselineOf[c.number];
    const auto [start, end] = barEnds(b->earlyStart, b->duration);
    const double x = attr(bar, "x"), w = attr(bar, "width"), y = attr(bar, "y"), h = attr(bar, "height");
    if (end > start) {
      EXPECT_NEAR(x, scale.x(start), kExact);
      EXPECT_NEAR(x + w, scale.x(end), kExact);
    } else {
      EXPECT_NEAR(x + w / 2, scale.x(start), kExact) << "a milestone's mark stands on its period";
    }
    // Under the task's own bar, inside the task's row.
    EXPECT_GE(y, scale.rowMiddle(c.position) + scale.barHeight() / 2 - kExact);
    EXPECT_LE(y + h, scale.rowTop(c.position + 1) + kExact);

    const bool slipped = c.end != end;
    ASSERT_EQ(slipOf.count(c.number) == 1, slipped);
    if (!slipped) continue;
    ++slips;
    const pugi::xml_node slip = slipOf[c.number];
    EXPECT_NEAR(attr(slip, "x"), scale.x(std::min(c.end, end)), kExact);
    EXPECT_NEAR(attr(slip, "x") + attr(slip, "width"), scale.x(std::max(c.end, end)), kExact);
    EXPECT_NEAR(attr(slip, "y"), y, kExact);
    EXPECT_EQ(hasClass(slip, "late"), c.end > end);
    const double finishSlip = static_cast<double>(model.tasks->task(c.number).earlyStart +
                                                  model.tasks->task(c.number).duration) - b->earlyFinish;
    EXPECT_NEAR(attr(slip, "data-slip"), finishSlip, kExact);
  }
  EXPECT_GT(slips, 0);
}

TEST(BaselineChart, BaselineBarsLieUnderTheirTasksAndTheSlipsRunBetweenTheEnds) {
  {
    SampleProject sample({1986, 11, 20, 9, 0, 0});
    baselineThenChange(sample.model);
    expectBaselineBars(sample.model, "sample");
  }
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SampleProject sample({1986, 12, 15, 9, 0, 0});
    std::mt19937 rng(seed);
    sample.useRandomNetwork(rng, 15 + static_cast<int>(seed) * 5);
    if (seed % 3 == 0) sample.useTimeScale("W");
    computeSchedule(*sample.model.tasks, sample.model.session.periodCount);
    baselineThenChange(sample.model);
    expectBaselineBars(sample.model, "random network " + std::to_string(seed));
  }
}

TEST(BaselineChart, WithoutABaselineNothingOfOneIsDrawn) {
  SampleProject sample;
  const pugi::xml_document doc = parsed(ganttSvg(sample.model));
  EXPECT_TRUE(withClass(doc, "baseline").empty());
  EXPECT_TRUE(withClass(doc, "slip").empty());
  EXPECT_EQ(chartsPage(sample.model).find("earned-value"), std::string::npos);
}

TEST(BaselineChart, TheEarnedValueCurvesPassThroughTheValueAtTheEndOfEachPeriod) {
  SampleProject sample({1986, 12, 10, 9, 0, 0});
  baselineThenChange(sample.model);
  const exchange::ProjectModel& m = sample.model;
  const pugi::xml_document doc = parsed(chartsPage(m));
  const ChartPlan plan = chartPlanOf(m);
  const ChartScale scale(m.session, m.calendar, plan.lastPeriod);
  const tracking::ProjectVariance v = tracking::varianceOf(m, m.baselines().baselines[0]);
  ASSERT_GT(v.curve.size(), 10u);
  const double top = earnedValueTop(v);
  const pugi::xml_node plot = withClass(doc, "earned-value")[1];  // the figure, then its svg
  ASSERT_EQ(std::string(plot.name()), "svg");
  for (const char* kind : {"pv", "ev"}) {
    SCOPED_TRACE(kind);
    std::vector<pugi::xml_node> curves;
    for (pugi::xml_node n : withClass(plot, kind))
      if (std::string(n.name()) == "polyline") curves.push_back(n);
    ASSERT_EQ(curves.size(), 1u);
    const auto points = pointsOf(curves[0]);
    ASSERT_EQ(points.size(), v.curve.size() + 1);
    EXPECT_NEAR(points[0].first, scale.x(1), kExact);
    EXPECT_NEAR(points[0].second, earnedValueY(0, top), kExact);
    for (std::size_t i = 0; i < v.curve.size(); ++i) {
      const tracking::CurvePoint& p = v.curve[i];
      EXPECT_NEAR(points[i + 1].first, scale.x(p.period + 1), kExact) << "period " << p.period;
      EXPECT_NEAR(points[i + 1].second, earnedValueY(kind == std::string("pv") ? p.pv : p.ev, top), kExact)
          << "period " << p.period;
    }
    // The last point is the value at the status date.
    EXPECT_NEAR(points.back().first, scale.x(v.statusPeriod), kExact);
    EXPECT_NEAR(points.back().second,
                earnedValueY(kind == std::string("pv") ? v.value.pv : v.value.ev, top), kExact);
  }
}

}  // namespace
}  // namespace kv6::charts::test
