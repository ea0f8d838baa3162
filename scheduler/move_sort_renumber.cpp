#include "scheduler/move_sort_renumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "common/forms.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "scheduler/command_line.h"
#include "scheduler/task_table.h"

namespace kv6::sched {

namespace {

constexpr FormSpec kMoveForm[] = {
    {"021315CM", " Command ", ""},
    {"204004TN", " Task To Be Moved ", ""},
    {"214004TN", "  Move After Task ", ""},
    {"END", "", ""},
};

int positionOf(const TaskTable& table, double number) {
  if (number < 1 || number > kTaskSlots) return kNotFound;
  return findPosition(table, static_cast<int>(number));
}

}  // namespace

int moveRefusal(const TaskTable& table, int a, int b) {
  const int A = positionOf(table, a);
  if (A == kNotFound) return 29;
  int B = 0;
  if (b != 0) {
    B = positionOf(table, b);
    if (B == kNotFound) return 30;
  }
  const Task& moved = table.task(a);
  for (int k = 1; k <= kDependencySlots && moved.dependencies[k] != 0; ++k)
    if (findPosition(table, moved.dependencies[k]) > B) return 18;
  if (B > A) {
    for (int p = A + 1; p <= B; ++p) {
      const Task& t = table.at(p);
      for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k)
        if (t.dependencies[k] == a) return 19;
    }
  }
  return 0;
}

bool moveAfter(TaskTable& table, int a, int b) {
  const int A = findPosition(table, a);
  const int B = b == 0 ? 0 : findPosition(table, b);
  if (A == kNotFound || B == A || B + 1 == A) return false;
  if (!openGapAfter(table, B)) return false;
  table.displayOrder[B + 1] = static_cast<int16_t>(a);
  const int old = A > B ? A + 1 : A;
  for (int p = old; p < table.taskCount; ++p) table.displayOrder[p] = table.displayOrder[p + 1];
  table.displayOrder[table.taskCount] = 0;
  table.taskCount -= 1;
  return true;
}

SortKey sortKey(const Task& t, int taskNumber) {
  const double earlyFinish = t.finished() ? t.finishPeriod : static_cast<double>(t.earlyStart) + t.duration;
  return SortKey{std::lround(earlyFinish * 81), std::lround(1000.0 - t.duration), taskNumber};
}

void sortByEarlyFinish(TaskTable& table) {
  std::vector<std::pair<SortKey, int16_t>> keyed;
  std::array<bool, kTaskSlots + 1> inTable{};
  for (int p = 1; p <= table.taskCount; ++p) {
    int n = table.displayOrder[p];
    keyed.emplace_back(sortKey(table.task(n), n), static_cast<int16_t>(n));
    if (n >= 1 && n <= kTaskSlots) inTable[n] = true;
  }
  std::sort(keyed.begin(), keyed.end());  // keys are unique: they end in the task number

  // The key alone can put a task before one of its predecessors: a finished task whose
  // recorded finish lies before its predecessor's early finish, or a milestone tied with a
  // predecessor milestone of a higher number. The schedule's single pass and the next load
  // depend on predecessors standing first, so each place takes the task of smallest key among
  // those whose predecessors are all placed. When the key order already keeps every
  // predecessor first (the usual case), this is exactly the key order.
  std::array<bool, kTaskSlots + 1> placed{};
  auto ready = [&](int n) {
    const Task& t = table.task(n);
    for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) {
      const int d = t.dependencies[k];
      if (d >= 1 && d <= kTaskSlots && inTable[d] && !placed[d]) return false;
    }
    return true;
  };
  for (int p = 1; p <= table.taskCount; ++p) {
    int chosen = 0;
    for (const auto& [key, n] : keyed) {
      if (placed[n]) continue;
      if (chosen == 0) chosen = n;  // taken only if no task is ready (a table out of order)
      if (ready(n)) {
        chosen = n;
        break;
      }
    }
    placed[chosen] = true;
    table.displayOrder[p] = static_cast<int16_t>(chosen);
  }
}

void renumberTasks(TaskTable& table) {
  // New number of each old number: its position (0 for a number not in the table).
  std::array<int16_t, kTaskSlots + 1> newNumber{};
  for (int p = 1; p <= table.taskCount; ++p) newNumber[table.displayOrder[p]] = static_cast<int16_t>(p);
  // The tasks are exchanged through a copy of the old fields (the table needs no spare slot).
  auto old = std::make_unique<std::array<Task, kTaskSlots + 1>>(table.tasks);
  for (int p = 1; p <= table.taskCount; ++p) {
    Task t = (*old)[table.displayOrder[p]];
    for (int k = 1; k <= kDependencySlots; ++k) {
      int d = t.dependencies[k];
      t.dependencies[k] = (d >= 1 && d <= kTaskSlots) ? newNumber[d] : 0;
    }
    table.tasks[p] = t;
  }
  for (int p = 1; p <= table.taskCount; ++p) {
    table.displayOrder[p] = static_cast<int16_t>(p);
    normaliseDependencies(table, p);
  }
  table.displayOrder[table.taskCount + 1] = 0;
  table.highestTask = table.taskCount;
}

void moveCommand(Scheduler& s) {
  Form form(s.rt);
  openCommandForm(s, form, " MOVE ", kMoveForm);
  form.setValue(2, s.commandNumberText);
  showCommandForm(s, form, s.commandNumberText.empty() ? 2 : 3);
  while (editUntilAccepted(form)) {
    const double a = numericValue(form.value(2));
    const double b = numericValue(form.value(3));
    // Numbers outside the task range name no task: 0 for a (message 29), -1 for b (message 30).
    const int taskA = a >= 1 && a <= kTaskSlots ? static_cast<int>(a) : 0;
    const int taskB = b == 0 ? 0 : (b >= 1 && b <= kTaskSlots ? static_cast<int>(b) : -1);
    const int refusal = moveRefusal(*s.table, taskA, taskB);
    if (refusal != 0) {
      form.currentField = refusal == 29 ? 2 : (refusal == 30 ? 3 : form.currentField);
      showMessage(s.rt, refusal);
      s.setRole(Role::normal);
      continue;
    }
    // The order is what is saved: a move that changed it is an unsaved change.
    if (moveAfter(*s.table, taskA, taskB)) s.session.definitionChanged = 1;
    break;
  }
  s.pendingCommand = form.value(1);
}

void sortCommand(Scheduler& s) {
  s.put(1, 2, " SORT ", reorderColour(s.useColour()));
  sortByEarlyFinish(*s.table);
  s.session.definitionChanged = 1;
}

void renumberCommand(Scheduler& s) {
  s.put(1, 2, " RENUM ", reorderColour(s.useColour()));
  renumberTasks(*s.table);
  s.session.definitionChanged = 1;
  s.reschedule();
}

}  // namespace kv6::sched
