/*
 * Keeps displayOrder and the task records in step while tasks are inserted, removed and looked up.
 * The order is a packed list from position 1 that ends with a 0, and the searches stop there. Task
 * numbers stay fixed while positions shift.
 */
#include "scheduler/task_table.h"

#include <algorithm>

namespace kv6 {

namespace {

bool validNumber(int n) { return n >= 1 && n <= kTaskSlots; }

}  // namespace

int findPosition(const TaskTable& table, int taskNumber) {
  if (taskNumber == 0) return kNotFound;
  for (int p = 1; p <= kTaskSlots; ++p) {
    const int n = table.displayOrder[p];
    if (n == 0) return kNotFound;
    if (n == taskNumber) return p;
  }
  return kNotFound;
}

bool openGapAfter(TaskTable& table, int q) {
  if (q < 0 || q > table.taskCount || table.taskCount > kTaskSlots) return false;
  // Runs from the top down so no entry is overwritten before it is copied: with 3 tasks and q = 1,
  // 3 goes to 4, then 2 to 3.
  for (int p = table.taskCount; p >= q + 1; --p) table.displayOrder[p + 1] = table.displayOrder[p];
  table.displayOrder[q + 1] = 0;
  ++table.taskCount;
  table.displayOrder[table.taskCount + 1] = 0;
  return true;
}

void removeAt(TaskTable& table, int position) {
  if (position < 1 || position > table.taskCount) return;
  const int d = table.displayOrder[position];
  // One pass clears and shifts. It starts at the deleted position because dependencies point to
  // earlier tasks.
  for (int p = position; p <= table.taskCount; ++p) {
    const int t = table.displayOrder[p];
    if (validNumber(t)) {
      Task& task = table.tasks[t];
      bool changed = false;
      for (int k = 1; k <= kDependencySlots; ++k) {
        if (task.dependencies[k] == 0) break;
        if (task.dependencies[k] == d) {
          task.dependencies[k] = 0;
          changed = true;
        }
      }
      if (changed) normaliseDependencies(task);
    }
    table.displayOrder[p] = table.displayOrder[p + 1];
  }
  table.displayOrder[table.taskCount] = 0;
  --table.taskCount;
  // Otherwise highestTask stays, so deleting a task does not raise the available count.
  if (table.taskCount == 0) table.highestTask = 0;
}

void normaliseDependencies(TaskTable& table, int taskNumber) {
  if (!validNumber(taskNumber)) return;
  normaliseDependencies(table.tasks[taskNumber]);
}

int available(const TaskTable& table, int capacity) { return capacity - table.highestTask; }

}  // namespace kv6
