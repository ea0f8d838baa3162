// The two documents as a reader gets them: the SVG well-formed and made of SVG elements only,
// its texts real (escaped) text; the page self-contained, with the Gantt chart, one histogram
// per used resource carrying the LEVEL screen's numbers, and the cost per period of the cost
// summary.
#include <cmath>
#include <set>

#include "tests/charts/chart_rig.h"
#include "common/numbers.h"
#include "scheduler/level_usage.h"
#include "scheduler/scheduler_state.h"

namespace kv6::charts::test {
namespace {

// The SVG vocabulary the charts may use, and the attributes of it they may carry besides
// data-* and aria-*.
const std::set<std::string> kSvgElements = {"svg", "title", "style", "defs", "pattern", "path", "g",
                                            "rect", "line", "polygon", "text"};
const std::set<std::string> kSvgAttributes = {
    "xmlns", "class", "width", "height", "viewBox", "role", "id", "patternUnits", "d", "stroke",
    "stroke-width", "x", "y", "x1", "y1", "x2", "y2", "points", "text-anchor"};

// Checks each element from the svg node down, itself included, and reports every stray name with
// EXPECT, so one run lists them all. The ASSERT on the root name leaves only this function; the
// calling test carries on.
void expectSvgVocabulary(pugi::xml_node svg) {
  ASSERT_STREQ(svg.name(), "svg");
  EXPECT_STREQ(svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
  for (const pugi::xpath_node& x : svg.select_nodes("descendant-or-self::*")) {
    const pugi::xml_node n = x.node();
    EXPECT_TRUE(kSvgElements.count(n.name())) << "<" << n.name() << "> is not an element the charts use";
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string name = a.name();
      const bool free = name.rfind("data-", 0) == 0 || name.rfind("aria-", 0) == 0;
      EXPECT_TRUE(free || kSvgAttributes.count(name)) << n.name() << " " << name;
      // The parser treats xmlns as an ordinary attribute, so it turns up in this loop. It is on
      // the allowed list for the root's sake and must not appear on an element below it.
      if (name == "xmlns") {
        EXPECT_EQ(n, svg) << "a second namespace";
      }
    }
  }
}

// Returns the distinct contents of the text elements below the node. The parser has already
// decoded the entities, so callers compare with the model's own strings. Being a set, it tells
// whether a text is shown, not how often.
std::set<std::string> texts(pugi::xml_node root) {
  std::set<std::string> out;
  for (const pugi::xpath_node& x : root.select_nodes("descendant::text")) out.insert(x.node().child_value());
  return out;
}

TEST(ChartDocuments, TheSvgIsWellFormedSvgWithTheTasksAsText) {
  std::mt19937 rng(77);
  SampleProject sample;
  sample.useRandomNetwork(rng, 40);  // some names hold "&" and "<check>"
  const std::string svgText = ganttSvg(sample.model);
  EXPECT_EQ(svgText.rfind("<?xml", 0), 0u);
  const pugi::xml_document doc = parsed(svgText);
  expectSvgVocabulary(doc.child("svg"));
  const std::set<std::string> shown = texts(doc.child("svg"));
  for (int p = 1; p <= sample.model.tasks->taskCount; ++p) {
    const Task& t = sample.model.tasks->at(p);
    EXPECT_TRUE(shown.count(t.description)) << t.description;
    EXPECT_TRUE(shown.count(std::to_string(sample.model.tasks->displayOrder[p])));
  }
}

TEST(ChartDocuments, ThePageStandsAlone) {
  SampleProject sample;
  const std::string page = chartsPage(sample.model);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  const pugi::xml_document doc = parsed(page);
  const pugi::xml_node html = doc.child("html");
  ASSERT_TRUE(html);
  EXPECT_TRUE(html.select_nodes("//script").empty());
  for (const pugi::xpath_node& x : html.select_nodes("//@href | //@src | //link")) ADD_FAILURE() << x.attribute().name();
  // Nothing from elsewhere: the only address is the SVG namespace.
  std::string rest = page;
  // Removes each occurrence of the namespace address, 26 characters long, until none is left. The
  // rest can then be searched for the bare letters http, which covers https as well.
  for (std::size_t at; (at = rest.find("http://www.w3.org/2000/svg")) != std::string::npos;) rest.erase(at, 26);
  EXPECT_EQ(rest.find("http"), std::string::npos);
  EXPECT_EQ(rest.find("url(http"), std::string::npos);
  // HTML parsers read an empty-element tag of a non-void element as an open tag.
  for (const pugi::xpath_node& x : html.select_nodes("//body//*[not(ancestor-or-self::*[local-name()='svg'])]"))
    EXPECT_STRNE(x.node().name(), "br");
  // Searched in the raw text, because once parsed an empty-element tag and an open and close pair
  // give the same childless node.
  EXPECT_EQ(page.find("<div/>"), std::string::npos);
  EXPECT_EQ(page.find("<td/>"), std::string::npos);

  const pugi::xpath_node_set charts = html.select_nodes("//svg");
  ASSERT_GE(charts.size(), 2u);
  for (const pugi::xpath_node& x : charts) expectSvgVocabulary(x.node());
  EXPECT_EQ(html.select_nodes("//svg[@class='chart gantt']").size(), 1u);
  EXPECT_NE(page.find("@page"), std::string::npos);
}

TEST(ChartDocuments, OneHistogramPerUsedResourceWithTheLevelNumbers) {
  std::mt19937 rng(5150);
  for (int round = 0; round < 3; ++round) {
    SampleProject sample;
    // Round 0 takes the project as loaded; rounds 1 and 2 use 90 and 150 random tasks. The
    // generator lives outside the loop, so round 2 continues its sequence instead of repeating it.
    if (round > 0) sample.useRandomNetwork(rng, 30 + 60 * round);
    const TaskTable& table = *sample.model.tasks;
    const SessionState& s = sample.model.session;
    const pugi::xml_document doc = parsed(chartsPage(sample.model));
    std::map<std::string, pugi::xml_node> histograms;
    for (const pugi::xpath_node& x : doc.select_nodes("//svg[@class='chart histogram']"))
      histograms[x.node().attribute("data-resource").value()] = x.node();

    const int last = chartPlanOf(sample.model).lastPeriod;
    for (int r = 1; r <= kMaxResources && !s.resourceCodes[r].empty(); ++r) {
      // Both sides are padded to four characters before they are compared, since task slots can
      // hold codes filled up with blanks. The histograms are looked up by the code as the session
      // has it.
      const std::string code = sched::padded(s.resourceCodes[r], 4);
      SCOPED_TRACE("round " + std::to_string(round) + " resource " + code);
      double wanted = 0;  // quantity x duration over the tasks that use it
      for (int p = 1; p <= table.taskCount; ++p)
        for (int k = 1; k <= kResourceSlots; ++k)
          if (sched::padded(table.at(p).resourceCodes[k], 4) == code)
            wanted += table.at(p).resourceQuantities[k] * table.at(p).duration;
      // A resource without work gets no histogram: one used only by a milestone has, say, 2 x 0 =
      // 0. ASSERT ends the test on a mismatch, before operator[] below could add an empty node to
      // the map.
      ASSERT_EQ(histograms.count(s.resourceCodes[r]), wanted > 0 ? 1u : 0u);
      if (wanted == 0) continue;
      const pugi::xml_node h = histograms[s.resourceCodes[r]];
      EXPECT_TRUE(texts(h).count(s.resourceDescriptions[r]));
      std::map<int, double> drawn;
      for (pugi::xml_node col : withClass(h, "usage"))
        drawn[col.attribute("data-period").as_int()] = attr(col, "data-usage");
      double total = 0;
      // The usage is read in windows of 16 periods, entry i standing for period F + i. With last =
      // 40 the windows start at 1, 17 and 33, and the inner loop ends the third at 40.
      for (int F = 1; F <= last; F += 16) {
        const sched::Usage usage = sched::levelUsage(table, code, F);
        for (int i = 0; i < 16 && F + i <= last; ++i) {
          // A period with no column counts as zero usage, so a column left out where there is work
          // fails too.
          EXPECT_NEAR(drawn.count(F + i) ? drawn[F + i] : 0.0, usage[static_cast<std::size_t>(i)], 0.006)
              << "period " << F + i;
          total += drawn.count(F + i) ? drawn[F + i] : 0.0;
        }
      }
      // Every unit of work lands in some period of the chart.
      EXPECT_NEAR(total, wanted, 0.01 * table.taskCount);
    }
  }
}

// Reads a figure as printed in the table: the commas are dropped, so 12,345 becomes 12345 before
// it is converted.
double amountOf(const char* text) {
  std::string digits;
  for (const char* c = text; *c; ++c)
    if (*c != ',') digits += *c;
  return numericValue(digits);
}

TEST(ChartDocuments, TheCostTableAddsUpToTheProjectCost) {
  std::mt19937 rng(99);
  SampleProject sample;
  sample.useRandomNetwork(rng, 80);
  const ChartPlan plan = chartPlanOf(sample.model);
  const pugi::xml_document doc = parsed(chartsPage(sample.model));
  double direct = 0;
  for (int p = 1; p <= sample.model.tasks->taskCount; ++p) direct += sample.model.tasks->at(p).cost;
  EXPECT_NEAR(plan.costs.totalDirect, direct, 0.5);

  double sum = 0;
  int periods = 0;
  for (const pugi::xpath_node& x : doc.select_nodes("//table[@class='costs']/tbody/tr")) {
    ++periods;
    EXPECT_EQ(x.node().attribute("data-period").as_int(), periods);
    const double cost = amountOf(x.node().select_node("td[@class='cost']").node().child_value());
    EXPECT_NEAR(cost, plan.costs.perPeriod[static_cast<std::size_t>(periods)], 0.5) << "period " << periods;
    sum += cost;
    // The last cell of a row is the running total. Each cost added so far may be off by 0.5 from
    // rounding, and the total shown by another 0.5: after 10 periods the two may differ by 5.5.
    EXPECT_NEAR(amountOf(x.node().last_child().child_value()), sum, 0.5 * periods + 0.5);
  }
  // The table has one row for each period up to the last, including those that cost nothing.
  EXPECT_EQ(periods, plan.lastPeriod);
  // Each figure is rounded to a whole number.
  EXPECT_NEAR(sum, plan.costs.total, 0.5 * periods + 0.5);
}

}  // namespace
}  // namespace kv6::charts::test
