#pragma once
// The LEVEL chart's arithmetic: how much of one resource each of the 16 shown periods uses, the
// ten scale steps and how many blocks a column gets.
#include <array>
#include <string>
#include <vector>

#include "common/task_file.h"

namespace kv6::sched {

// What the usage spreading needs to know about one task.
struct UsageTask {
  float earlyStart = 1;
  int earlyStartWhole = 1;
  float duration = 0;
  float finishPeriod = 0;  // 0 = not finished
  std::array<std::string, 6> resourceCodes{};  // [1..5], blank-padded to 4
  std::array<float, 6> resourceQuantities{};   // [1..5]
};

using Usage = std::array<float, 16>;  // index 0 = period F

// The usage view of a task of the table (resource codes blank-padded to 4).
UsageTask usageTaskOf(const Task& task);

// Adds the task's use of `resource` (blank-padded to 4) to the periods F .. F + 15.
void addTaskUsage(const UsageTask& task, const std::string& resource, int firstShownPeriod, Usage& usage);

// The use of `resource` (blank-padded to 4) by all tasks of the table in periods F .. F + 15:
// the numbers of the LEVEL chart.
Usage levelUsage(const TaskTable& table, const std::string& resource, int firstShownPeriod);

// The use of `resource` (blank-padded to 4) by `tasks` (the table's, in display order) in the
// periods 1 .. lastPeriod ([0] = period 1): the LEVEL chart's numbers as it shows them 16 at a
// time from period 1 (1-16, 17-32, ...), the same as levelUsage of each of those windows, with
// each task's spread worked out once.
std::vector<float> levelUsageSeries(const std::vector<UsageTask>& tasks, const std::string& resource,
                                    int lastPeriod);

// v(1) .. v(10) of a scale top (index 0 unused): v(1) = scale / 10, each further step adds
// v(1) again, and v(10) is the top itself.
std::array<float, 11> scaleSteps(float levelScale);

// Number of blocks in a column: steps v(1), v(2), ... reached by the usage, stopping at the
// first one it does not reach.
int blockCount(float usage, const std::array<float, 11>& steps);

}  // namespace kv6::sched
