#pragma once
// The scheduler's operations on the task table (the table's data is common/task_file.h).
// Positions index displayOrder (1..taskCount); task numbers index the per-task fields.
#include "common/task_file.h"

namespace kv6 {

inline constexpr int kNotFound = 0;

// The position of a task number, or kNotFound. Scans positions 1, 2, ... up to the first
// empty slot; task number 0 is never found.
int findPosition(const TaskTable& table, int taskNumber);

// Moves the entries at positions q+1 .. taskCount one place up so that position q+1 is free
// (it then holds 0) and taskCount grows by one; the caller stores a task number there (Add
// stores its new task; Move stores the moved task and then removes its old entry, which
// brings taskCount back). q may be 0 (before the first task). Does nothing and returns false
// when q is outside 0..taskCount or taskCount exceeds kTaskSlots.
bool openGapAfter(TaskTable& table, int q);

// Deletes the task at a position: every later task's dependencies on it become 0 (walking the
// slots up to the first empty one) and are normalised; the later entries move down one place;
// taskCount drops by one, and highestTask returns to 0 when the table becomes empty.
void removeAt(TaskTable& table, int position);

// Sorts a task's ten dependency slots ascending with the empty slots last (the Task& form,
// invariantsHold and repairInvariants are in common/task_file.h, since loading uses them).
void normaliseDependencies(TaskTable& table, int taskNumber);

// capacity - highestTask (may be negative; the status bar shows a negative value as 0).
int available(const TaskTable& table, int capacity);

}  // namespace kv6
