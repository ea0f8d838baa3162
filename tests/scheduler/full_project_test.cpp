// A project at the full 250 tasks, worked through the scheduler's own commands: every screen
// and page key, finish, delete, sort, renumber, move, save and a fresh start on the saved files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

// 250 tasks in display order 1..250: task i depends on i - 1 and on i - 7, lasts 1 to 3
// periods, uses WELD or PNT, and every tenth task waits for a fixed start.
std::unique_ptr<TaskTable> fullTable() {
  std::vector<FixtureTask> tasks;
  for (int i = 1; i <= 250; ++i) {
    FixtureTask f{i, static_cast<float>(i % 3 + 1)};
    if (i > 1) f.dependencies.push_back(i - 1);
    if (i > 7) f.dependencies.push_back(i - 7);
    if (i % 10 == 0) f.startPeriod = i;
    tasks.push_back(f);
  }
  auto table = makeTable(tasks);
  for (int i = 1; i <= 250; ++i) {
    table->tasks[i].resourceCodes[1] = i % 2 ? "WELD" : "PNT ";
    table->tasks[i].resourceQuantities[1] = 1.5f;
  }
  return table;
}

// Every dependency of every saved task stands before it, and the numbers are 1..count.
void expectSavedOrderSound(const std::vector<TaskRecord>& saved, std::size_t count) {
  ASSERT_EQ(saved.size(), count);
  std::set<int> seen;
  for (const TaskRecord& r : saved) {
    for (int k = 1; k <= kDependencySlots && r.dependencies[k] != 0; ++k)
      EXPECT_TRUE(seen.count(r.dependencies[k])) << "task " << r.taskNumber << " before " << r.dependencies[k];
    seen.insert(r.taskNumber);
  }
}

TEST(FullProject, EveryScreenAndPageKeyOnTwoHundredFiftyTasks) {
  struct Case {
    const char* what;
    const char* screen;   // command that picks the screen
    uint8_t key;          // page key pressed on it, 0 = none
    int row;              // a row and the text expected there
    int col;
    const char* text;
  } cases[] = {
      {"TASKS, F4 shows the last page", "T\r", scan::F4, 17, 2, "250"},
      {"TASKS, F1 twice: two pages of twelve", "T\r", scan::F1, 5, 2, " 25"},
      {"GRAPH, F4 shows the last task", "G\r", scan::F4, 17, 2, "250"},
      {"GRAPH, the last period of the calendar", "G,999\r", 0, 4, 32, "385386"},
      {"LEVEL, a resource chosen", "L\r\tPNT \r", 0, 6, 2, " Painter "},
      {"LEVEL, F4 then F6 past the end", "L\r", scan::F4, 1, 10, " LEVEL "},
      {"task 250 on top", "250\r", 0, 5, 2, "250"},
  };
  for (const auto& c : cases) {
    SchedulerRig rig;
    rig.useTasks(*fullTable());
    rig.type(c.screen);
    if (c.key != 0) rig.press(c.key);
    if (c.key == scan::F1) rig.press(scan::F1);
    if (std::string(c.what).find("F6") != std::string::npos) rig.press(scan::F6);
    EXPECT_EQ(rig.run(), "") << c.what;
    EXPECT_AT(rig, c.row, c.col, c.text) << c.what;
    EXPECT_AT(rig, 1, 40, " Avail: 0 ") << c.what;
  }
}

TEST(FullProject, EditedSortedRenumberedSavedAndReadBack) {
  SchedulerRig rig;
  rig.useTasks(*fullTable());
  rig.type("A\r");              // refused: message 33, the form never opens
  rig.type("F1\r\r");           // task 1 finished on its default period
  rig.type("F3\r60 \r");        // task 3 at 60 %
  rig.type("D5\r");             // delete: its successors lose the dependency
  rig.type("O\r");              // sort by early finish
  rig.type("R\r");              // renumber 1..249
  rig.type("A0\rFirst of all\r");  // task 250 at the top
  rig.type("M250\r249\r");      // ... and moved after the last task
  rig.type("S\r\r");
  EXPECT_EQ(rig.run(), "");
  EXPECT_EQ(rig.h.session.definitionChanged, 0);
  std::vector<TaskRecord> saved = rig.savedTasks();
  expectSavedOrderSound(saved, 250);
  ASSERT_EQ(saved.size(), 250u);
  EXPECT_EQ(saved.back().taskNumber, 250);
  EXPECT_EQ(saved.back().description, "First of all");
  int finished = 0, partly = 0;
  for (const TaskRecord& r : saved) {
    if (r.finishPeriod != 0) ++finished;
    if (r.percentDone == 60) ++partly;
  }
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(partly, 1);

  // A fresh start on the saved files shows the same tasks and saves the same bytes again.
  const std::string bytes = rig.h.readFile("B:TEST.KVT");
  SchedulerRig again;
  again.h.putFile("B:TEST.KVT", bytes);
  again.h.session.newProject = "";
  again.press(scan::F4);
  again.type("T\rS\r\r");
  EXPECT_EQ(again.run(), "");
  EXPECT_EQ(again.h.readFile("B:TEST.KVT"), bytes);
  EXPECT_AT(again, 1, 40, " Avail: 0 ");
}

}  // namespace
}  // namespace kv6::test
