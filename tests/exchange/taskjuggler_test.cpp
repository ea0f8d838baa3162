// tj3, where it is installed, schedules the exported .tjp of random networks (work week,
// holidays, fractional durations, offsets, fixed starts, finished tasks) to the package's own
// start and end of every task.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "tests/exchange/random_plan.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

// Each case builds a plan from a seed and a shape, exports it as TaskJuggler text and hands it to
// the external program in a temporary folder. The dates come back as CSV text keyed by task id,
// and are turned into points on the plan's own time scale, where they can be compared as numbers.
// Export and conversion must use the same outward move, so the model's value is set before either
// runs.
constexpr const char* kTj3 = "/usr/bin/tj3";

// "t12" -> {start, end} as TaskJuggler scheduled them.
std::map<std::string, std::pair<std::string, std::string>> scheduleByTj3(const std::string& tjp,
                                                                          const std::filesystem::path& folder) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // tj3 reads it. The column order given here is the cell order read back below.
  std::ofstream(folder / "plan.tjp")
      << tjp
      << "taskreport kv6dates \"kv6dates\" {\n  formats csv\n  columns id, start, end\n"
         "  timeformat \"%Y-%m-%d-%H:%M\"\n}\n";
  const std::string command = "cd '" + folder.string() + "' && " + kTj3 +
                              " --silent --no-color plan.tjp > tj3.log 2>&1";
  // The log is read only when the check fails. A run that leaves no report yields an empty map, so
  // the caller's lookup of the first task fails.
  EXPECT_EQ(std::system(command.c_str()), 0) << [&] {
    std::ifstream log(folder / "tj3.log");
    std::stringstream s;
    s << log.rdbuf();
    return s.str();
  }();
  std::map<std::string, std::pair<std::string, std::string>> out;
  std::ifstream csv(folder / "kv6dates.csv");
  std::string line;
  std::getline(csv, line);  // heading
  while (std::getline(csv, line)) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ';');) {
      if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
      cells.push_back(cell);
    }
    if (cells.size() == 3) out[cells[0]] = {cells[1], cells[2]};
  }
  return out;
}

// The point of a date tj3 gives, moved back by the export's move first.
double pointOfTj3(const PlanTime& time, const std::string& text) {
  DateTime t;
  // "2026-12-22-08:30" becomes "2026-12-22T08:30:00": ten characters of date, the dash at index 10
  // dropped, then the time.
  std::string iso = text.substr(0, 10) + "T" + text.substr(11) + ":00";
  EXPECT_TRUE(parseIsoDateTime(iso, t)) << text;
  return time.pointOf(movedByDays(t, -time.outwardDays()));
}

TEST(TaskJuggler, Tj3SchedulesEveryTaskToThePackagesDates) {
  if (!std::filesystem::exists(kTj3)) GTEST_SKIP() << "tj3 is not installed";
  struct Case {
    plans::PlanShape shape;
    unsigned seed;
    bool realDates = false;  // exported with the move to real dates (--dates real)
  };
  const Case cases[] = {
      {{"D", 30, false, 8}, 1}, {{"D", 30, false, 8}, 2}, {{"D", 40, true, 10}, 3},
      {{"D", 25, false, 12}, 4}, {{"W", 20, false, 0}, 5}, {{"D", 30, false, 8}, 6, true},
  };
  for (const Case& c : cases) {
    ProjectModel model;
    plans::makeRandomPlan(c.seed, c.shape, model);
    if (c.realDates) {
      const DateParts d = datePartsOf(model.session.startDate);
      // Keeps the last digit of the year within 1980 to 1989, so a year ending in 6 counts as 1986
      // when the move is worked out.
      model.outwardDays = exportMoveDays(DateTime{1980 + d.year % 10, d.month, d.day}, DateTime{2026, 12, 22});
    }
    kv6::test::TempFolder folder;
    auto dates = scheduleByTj3(taskJuggler(model), folder.path());
    PlanTime time(model.session, model.calendar, model.outwardDays);
    const TaskTable& table = *model.tasks;
    // Without a task the loop below would pass with nothing compared.
    ASSERT_GT(table.taskCount, 0);
    for (int pos = 1; pos <= table.taskCount; ++pos) {
      const int n = table.displayOrder[pos];
      const Task& t = table.task(n);
      const std::string what = "scale " + c.shape.timeScale + " seed " + std::to_string(c.seed) +
                               ", task " + std::to_string(n);
      auto found = dates.find("t" + std::to_string(n));
      ASSERT_NE(found, dates.end()) << what;
      EXPECT_NEAR(pointOfTj3(time, found->second.first), t.earlyStart, 1e-3)
          << what << " starts at " << found->second.first;
      EXPECT_NEAR(pointOfTj3(time, found->second.second), t.earlyStart + t.duration, 1e-3)
          << what << " ends at " << found->second.second;
    }
  }
}

}  // namespace
}  // namespace kv6::exchange
