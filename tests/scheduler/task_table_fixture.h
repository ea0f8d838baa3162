#pragma once
// Small task tables for the scheduler's table, schedule and file tests.
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/task_file.h"

namespace kv6::test {

// One task of a fixture, in display order.
struct FixtureTask {
  int number;
  float duration;
  std::vector<int> dependencies = {};
  int startPeriod = 0;
  int offset = 0;
  float finishPeriod = 0;
};

inline std::unique_ptr<TaskTable> makeTable(std::initializer_list<FixtureTask> tasks) {
  auto table = std::make_unique<TaskTable>();
  int p = 0;
  for (const FixtureTask& f : tasks) {
    Task& t = table->tasks[f.number];
    t = Task{};
    t.description = "Task " + std::to_string(f.number);
    t.duration = f.duration;
    t.startPeriod = static_cast<int16_t>(f.startPeriod);
    t.offset = static_cast<int16_t>(f.offset);
    t.finishPeriod = f.finishPeriod;
    int k = 1;
    for (int d : f.dependencies) t.dependencies[k++] = static_cast<int16_t>(d);
    table->displayOrder[++p] = static_cast<int16_t>(f.number);
    if (f.number > table->highestTask) table->highestTask = f.number;
  }
  table->taskCount = p;
  return table;
}

}  // namespace kv6::test
