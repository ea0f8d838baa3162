// GNOME Planner's own reading of the exported Project XML, where Planner is installed: its
// importer stylesheet turns the export of plans with offsets, fixed starts, holidays and
// progress into a file that its document type accepts, with every task's start and end, its
// work, its start-no-earlier-than date and its links' lags as the package has them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "tests/exchange/random_plan.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStylesheet = "/usr/share/planner/stylesheets/msp2planner.xsl";
constexpr const char* kDtd = "/usr/share/planner/dtd/mrproject-0.6.dtd";

bool plannerReadable() {
  return fs::exists(kStylesheet) && fs::exists(kDtd) && fs::exists("/usr/bin/xsltproc") &&
         fs::exists("/usr/bin/xmllint");
}

std::string run(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " 2> '" + log.string() + "'").c_str());
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  return status == 0 ? std::string() : "status " + std::to_string(status) + ": " + s.str();
}

// "19861103T080000Z": the stylesheet's form of an instant.
std::string plannerInstant(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

void expectPlannerAgrees(const ProjectModel& model, const std::string& what) {
  kv6::test::TempFolder folder;
  const fs::path xml = folder.path() / "plan.xml", converted = folder.path() / "plan.planner";
  std::ofstream(xml) << projectXml(model);
  ASSERT_EQ(run(std::string("xsltproc ") + kStylesheet + " '" + xml.string() + "' > '" + converted.string() + "'",
                folder.path() / "xslt.log"),
            "")
      << what;
  ASSERT_EQ(run(std::string("xmllint --noout --dtdvalid ") + kDtd + " '" + converted.string() + "'",
                folder.path() / "lint.log"),
            "")
      << what << ": not valid for Planner";

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(converted.c_str())) << what;
  std::map<int, pugi::xml_node> byId;
  for (pugi::xml_node t : doc.child("project").child("tasks").children("task")) byId[t.attribute("id").as_int()] = t;

  PlanTime time(model.session, model.calendar, model.outwardDays);
  const TaskTable& table = *model.tasks;
  ASSERT_EQ(static_cast<int>(byId.size()), table.taskCount) << what;
  const double secondsPerPeriod = time.periodMinutes() * 60;
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int n = table.displayOrder[pos];
    const Task& t = table.task(n);
    const std::string at = what + ", task " + std::to_string(n);
    pugi::xml_node p = byId[n];
    ASSERT_TRUE(p) << at;
    const DateTime start = time.outward(time.instantOf(t.earlyStart, false));
    const DateTime end = time.outward(t.duration > 0 ? time.instantOf(t.earlyStart + t.duration, true) : time.instantOf(t.earlyStart, false));
    EXPECT_EQ(p.attribute("start").value(), plannerInstant(start)) << at;
    EXPECT_EQ(p.attribute("end").value(), plannerInstant(end)) << at;
    EXPECT_STREQ(p.attribute("type").value(), t.duration == 0 ? "milestone" : "normal") << at;
    EXPECT_NE(std::string(p.attribute("work").value()), "NaN") << at;
    // The package's rule in Planner's terms: each link's lag is the offset, the constraint the
    // fixed start plus the offset (period 1 plus the offset without predecessors).
    int links = 0;
    for (pugi::xml_node l : p.child("predecessors").children("predecessor")) {
      ++links;
      EXPECT_STREQ(l.attribute("type").value(), "FS") << at;
      EXPECT_NEAR(l.attribute("lag").as_double(), t.offset * secondsPerPeriod, 1) << at;
    }
    int expectedLinks = 0;
    while (expectedLinks < kDependencySlots && t.dependencies[expectedLinks + 1] != 0) ++expectedLinks;
    EXPECT_EQ(links, expectedLinks) << at;
    const double fixedAt = t.startPeriod > 0 ? t.startPeriod + t.offset : (expectedLinks == 0 && t.offset != 0 ? 1 + t.offset : 0);
    pugi::xml_node c = p.child("constraint");
    if (fixedAt >= 1) {
      ASSERT_TRUE(c) << at;
      EXPECT_STREQ(c.attribute("type").value(), "start-no-earlier-than") << at;
      EXPECT_EQ(c.attribute("time").value(), plannerInstant(time.outward(time.instantOf(fixedAt, false)))) << at;
    } else {
      EXPECT_FALSE(c) << at;
    }
  }
}

TEST(Planner, ItsImporterReadsEveryTaskAsThePackageHasIt) {
  if (!plannerReadable()) GTEST_SKIP() << "Planner's stylesheet, xsltproc or xmllint is not installed";
  struct Case {
    plans::PlanShape shape;
    unsigned seed;
    bool realDates;
  };
  const Case cases[] = {
      {{"D", 30, false, 8}, 1, false}, {{"D", 40, true, 10}, 3, false}, {{"D", 30, false, 8}, 2, true},
      {{"W", 20, false, 0}, 5, false},
  };
  for (const Case& c : cases) {
    ProjectModel model;
    plans::makeRandomPlan(c.seed, c.shape, model);
    // One task without predecessors and with an offset, which only a constraint can carry.
    model.tasks->task(1).offset = 2;
    computeSchedule(*model.tasks, model.session.periodCount);
    if (c.realDates) {
      const DateParts d = datePartsOf(model.session.startDate);
      model.outwardDays = exportMoveDays(DateTime{1980 + d.year % 10, d.month, d.day}, DateTime{2026, 12, 22});
    }
    expectPlannerAgrees(model, "scale " + c.shape.timeScale + " seed " + std::to_string(c.seed) +
                                   (c.realDates ? " at real dates" : ""));
  }
}

}  // namespace
}  // namespace kv6::exchange
