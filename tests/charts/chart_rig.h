/*
 * Builds a project model for the chart tests and reads the drawn charts back as XML. A
 * SampleProject loads the model from files on its own test disk; a test may then change the time
 * scale, put in a random network, or both, and draws from `model`. Change the scale first:
 * useTimeScale leaves the schedule alone, while useRandomNetwork computes it from the session's
 * period count at that moment. The free functions parse a drawn document and pick elements out of
 * it by class.
 */
#pragma once
// The sample project loaded as `kv6c export` loads it, random task networks put into its
// model, and the chart documents parsed back with pugixml.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "charts/chart_plan.h"
#include "charts/chart_scale.h"
#include "charts/charts.h"
#include "common/calendar.h"
#include "exchange/project_model.h"
#include "scheduler/critical_path.h"
#include "tests/support/harness.h"

namespace kv6::charts::test {

struct SampleProject : kv6::test::Harness {
  exchange::ProjectModel model;
  explicit SampleProject(DateTime today = {1986, 12, 15, 9, 0, 0}) {
    install("CONFIG.KV6");
    install("MESSAGES.KV6");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
      install(std::string("B/") + f, std::string("B:") + f);
    clock.set(today);
    const exchange::LoadFailure f = exchange::loadProjectModel(disk, clock, "B:HOUSE", model);
    // ASSERT cannot be used in a constructor, so a failed load is reported and the test goes on.
    EXPECT_FALSE(f.failed()) << f.message;
  }

  // Rebuilds the calendar on another time scale (the holidays as read are kept in the model).
  void useTimeScale(const std::string& scale) {
    model.session.timeScale = scale;
    // A copy goes into the build, so model.calendar stays as loaded. Today's period depends on the
    // scale and is worked out again afterwards.
    CalendarInput input = model.calendar;
    buildProjectCalendar(model.session, input);
    model.todayPeriod = todayPeriod(model.session, model.today);
  }

  // Replaces the tasks by a random network of `count` tasks, scheduled: shuffled numbers,
  // fractions, offsets, fixed starts, milestones, progress, finished tasks and resources of the
  // table.
  void useRandomNetwork(std::mt19937& rng, int count) {
    auto table = std::make_unique<TaskTable>();
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    std::vector<std::string> codes;
    for (int r = 1; r <= kMaxResources && !model.session.resourceCodes[r].empty(); ++r)
      codes.push_back(model.session.resourceCodes[r]);
    for (int p = 1; p <= count; ++p) {
      const int n = numbers[static_cast<std::size_t>(p - 1)];
      Task& t = table->task(n);
      t.description = "Task " + std::to_string(n) + (rng() % 7 == 0 ? " & <check>" : "");
      t.reference = "R" + std::to_string(n);
      t.duration = (rng() % 6 == 0) ? 0.0f : static_cast<float>(1 + rng() % 6) + (rng() % 5 == 0 ? 0.5f : 0.0f);
      t.startPeriod = (rng() % 9) == 0 ? static_cast<int16_t>(1 + rng() % 30) : 0;
      t.offset = (rng() % 8) == 0 ? static_cast<int16_t>(rng() % 4) : 0;
      // Up to three predecessors, all from earlier positions, so the links cannot form a cycle.
      // The first position has none, the second at most one; the same predecessor may be drawn
      // twice before normaliseDependencies runs.
      const int deps = p == 1 ? 0 : static_cast<int>(rng() % std::min(p, 4));
      for (int k = 1; k <= deps; ++k)
        t.dependencies[k] = static_cast<int16_t>(numbers[rng() % static_cast<unsigned>(p - 1)]);
      normaliseDependencies(t);
      for (int k = 1; k <= 2 && !codes.empty(); ++k) {
        if (rng() % 2) continue;
        t.resourceCodes[k] = codes[rng() % codes.size()];
        t.resourceCodes[k].resize(4, ' ');
        t.resourceQuantities[k] = static_cast<float>(1 + rng() % 3);
      }
      for (int k = 1; k <= kResourceSlots; ++k)
        if (t.resourceCodes[k].empty()) t.resourceCodes[k] = "    ";
      t.cost = static_cast<float>(rng() % 500);
      table->displayOrder[static_cast<std::size_t>(p)] = static_cast<int16_t>(n);
    }
    table->taskCount = count;
    table->highestTask = count;
    // This first pass sets the early starts that the finish periods below are taken from; the
    // second schedules again with the progress entered.
    computeSchedule(*table, model.session.periodCount);
    // Progress on the early tasks: some part done, some finished where they were planned.
    for (int p = 1; p <= count / 4; ++p) {
      Task& t = table->at(p);
      if (rng() % 2) t.percentDone = static_cast<int16_t>(rng() % 100);
      if (rng() % 3 == 0 && t.duration > 0) {
        t.percentDone = 100;
        t.finishPeriod = t.earlyStart + t.duration;
      }
    }
    computeSchedule(*table, model.session.periodCount);
    model.tasks = std::move(table);
  }
};

// The returned document owns the tree and nodes are mere handles into it, so keep it in a variable
// as long as its nodes are used. A parse error is reported but does not stop the test.
inline pugi::xml_document parsed(const std::string& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_string(text.c_str());
  EXPECT_TRUE(r) << r.description() << " at offset " << r.offset;
  return doc;
}

// With a blank put on both sides of the list and of the name, only whole class names match: bar is
// found in "bar critical" but not in "bar-label".
inline bool hasClass(pugi::xml_node n, std::string_view cls) {
  const std::string all = std::string(" ") + n.attribute("class").value() + " ";
  return all.find(" " + std::string(cls) + " ") != std::string::npos;
}

// Elements below `root` with a class.
inline std::vector<pugi::xml_node> withClass(pugi::xml_node root, std::string_view cls) {
  std::vector<pugi::xml_node> out;
  for (const pugi::xpath_node& x : root.select_nodes("descendant::*[@class]"))
    if (hasClass(x.node(), cls)) out.push_back(x.node());
  return out;
}

inline std::string trimmedDate(const std::string& text) {
  const std::size_t a = text.find_first_not_of(' ');
  return a == std::string::npos ? "" : text.substr(a);
}

// A missing attribute reads as 0.
inline double attr(pugi::xml_node n, const char* name) { return n.attribute(name).as_double(); }

}  // namespace kv6::charts::test
