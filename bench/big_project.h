#pragma once
// The benchmarks' full project: 250 tasks in ten layers of 25, each task after the first layer
// depending on up to ten tasks of the layer before, one resource each. The same network every
// time (a fixed seed).
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/session.h"
#include "common/task_file.h"

namespace kv6 {

// 250 tasks in ten layers of 25; each task after the first layer depends on up to ten tasks of
// the layer before, so the project is full but stays well inside the 400-day calendar.
inline std::unique_ptr<TaskTable> fullProject() {
  static const char* kCodes[] = {"CARP", "LAB ", "ELEC", "PLMB", "TRK ", "PM  "};
  auto table = std::make_unique<TaskTable>();
  std::mt19937 rng(250);
  for (int p = 1; p <= kMaxTasks; ++p) {
    Task& t = table->task(p);
    t.description = "Task number " + std::to_string(p);
    t.reference = "R" + std::to_string(p);
    t.duration = static_cast<float>(1 + rng() % 5);
    t.cost = 10.0f * static_cast<float>(p);
    for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
    t.resourceCodes[1] = kCodes[p % 6];
    t.resourceQuantities[1] = 1;
    const int layer = (p - 1) / 25;
    if (layer > 0) {
      std::vector<int> previous;
      for (int q = (layer - 1) * 25 + 1; q <= layer * 25; ++q) previous.push_back(q);
      std::shuffle(previous.begin(), previous.end(), rng);
      const int n = 1 + static_cast<int>(rng() % kDependencySlots);
      std::sort(previous.begin(), previous.begin() + n);
      for (int k = 1; k <= n; ++k) t.dependencies[k] = static_cast<int16_t>(previous[k - 1]);
    }
    table->displayOrder[p] = static_cast<int16_t>(p);
  }
  table->taskCount = kMaxTasks;
  table->highestTask = kMaxTasks;
  return table;
}

// The definition the benchmarks save the full project under (B:BIG.KVP on the shipped calendar
// and resources, in days from 01/02/87).
inline SessionState bigProjectSession() {
  SessionState s;
  s.dataDrive = "B";
  s.formatVersion = "2.0";
  s.installationText = "BENCH";
  s.projectName = "Bench project of 250 tasks";
  s.projectLeader = "Bench";
  s.startDate = "010287";
  s.calendarFile = "CALENDAR";
  s.resourceFile = "RESOURCE";
  s.timeScale = "D";
  s.criticalPath = "Y";
  return s;
}

}  // namespace kv6
