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
// (it then holds 0) and taskCount grows by one; the caller stores a task number there.
// q may be 0 (insert at the top). Does nothing and returns false when the table is full
// (taskCount == kTaskSlots) or q is outside 0..taskCount.
bool openGapAfter(TaskTable& table, int q);

// Deletes the task at a position: every later task's dependencies on it become 0 (walking the
// slots up to the first empty one) and are normalised; the later entries move down one place;
// taskCount drops by one, and highestTask returns to 0 when the table becomes empty.
void removeAt(TaskTable& table, int position);

// Sorts a task's ten dependency slots ascending with the empty slots last. Duplicates stay.
void normaliseDependencies(Task& task);
void normaliseDependencies(TaskTable& table, int taskNumber);

// capacity - highestTask (may be negative; the status bar shows a negative value as 0).
int available(const TaskTable& table, int capacity);

// True when every invariant of the table holds (used by tests and checks after loading).
bool invariantsHold(const TaskTable& table);

// Makes a damaged table valid: drops display entries outside 1..kTaskSlots and repeated
// entries, drops dependencies that do not name a task standing before their task, normalises
// every task's dependencies and sets the 0 after the last entry. Returns the number of
// dependencies dropped.
int repairInvariants(TaskTable& table);

}  // namespace kv6
