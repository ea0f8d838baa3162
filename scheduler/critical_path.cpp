#include "scheduler/critical_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kv6 {

namespace {

bool validNumber(int n) { return n >= 1 && n <= kTaskSlots; }

// A real rounded to the nearest whole number as a float code: a free float never reaches the
// markers 9997..9999 (only a damaged or extreme table could ask for that).
int16_t freeFloatOf(float value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= static_cast<float>(floatcode::maxFreeFloat)) return floatcode::maxFreeFloat;
  if (value <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lround(value));
}

// Whole part (rounding down), held within 16 bits.
int16_t wholePart16(float value) {
  if (!(value == value)) return 0;
  const float w = std::floor(value);
  if (w >= 32767.0f) return 32767;
  if (w <= -32768.0f) return -32768;
  return static_cast<int16_t>(w);
}

// Whole part plus 1 when there is a fraction, held within int range.
int roundedUp(float value) {
  if (!(value == value)) return 0;
  const float w = std::floor(value);
  if (w >= 2e9f) return 2000000000;
  if (w <= -2e9f) return -2000000000;
  return static_cast<int>(w) + (value != w ? 1 : 0);
}

bool criticalOrEnd(int16_t code) { return code == floatcode::critical || code == floatcode::endTask; }

}  // namespace

const ScheduleTotals& computeSchedule(TaskTable& table, int periodCount) {
  ScheduleTotals totals;
  const float limit = static_cast<float>(periodCount);
  const int count = table.taskCount < 0 ? 0 : (table.taskCount > kTaskSlots ? kTaskSlots : table.taskCount);
  auto& tasks = table.tasks;
  // Per predecessor, for the fixed-start correction of the backward pass: its smallest slack
  // to a successor that keeps its computed start, and its smallest gap to one that takes a
  // fixed start (against that successor's final early start).
  constexpr float kNone = std::numeric_limits<float>::infinity();
  std::array<float, kTaskSlots + 1> otherSlack;
  std::array<float, kTaskSlots + 1> fixedGap;
  otherSlack.fill(kNone);
  fixedGap.fill(kNone);

  // Forward pass.
  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (!validNumber(n)) continue;
    Task& t = tasks[n];
    t.earlyStart = 1.0f;
    t.floatCode = floatcode::noSuccessors;
    t.startFixed = false;
    const bool finished = t.finished();
    if (finished) {
      // Predecessors, fixed start and offset do not move a finished task.
      t.earlyStart = t.finishPeriod - t.duration;
    } else {
      for (int k = 1; k <= kDependencySlots; ++k) {
        const int q = t.dependencies[k];
        if (!validNumber(q)) break;
        const Task& d = tasks[q];
        const float f = d.finished() ? d.finishPeriod : d.earlyStart + d.duration;
        if (t.earlyStart < f) t.earlyStart = f;
      }
    }
    // Free float of the predecessors, against the early start before the fixed start and the
    // offset (the backward pass corrects this for fixed starts through startFixed).
    const bool takesFixedStart = !finished && t.startPeriod > t.earlyStart;
    for (int k = 1; k <= kDependencySlots; ++k) {
      const int q = t.dependencies[k];
      if (!validNumber(q)) break;
      Task& d = tasks[q];
      const float slack = t.earlyStart - (d.earlyStart + d.duration);
      if (d.floatCode > slack) d.floatCode = freeFloatOf(slack);
      if (d.floatCode < 0) d.floatCode = 0;
      if (!takesFixedStart && slack < otherSlack[q]) otherSlack[q] = slack;
    }
    if (!finished) {
      if (takesFixedStart) {
        t.earlyStart = t.startPeriod;
        t.startFixed = true;
      }
      t.earlyStart = t.earlyStart + t.offset;
    }
    if (t.startFixed) {
      for (int k = 1; k <= kDependencySlots; ++k) {
        const int q = t.dependencies[k];
        if (!validNumber(q)) break;
        const float gap = t.earlyStart - (tasks[q].earlyStart + tasks[q].duration);
        if (gap < fixedGap[q]) fixedGap[q] = gap;
      }
    }
    float f = t.earlyStart + t.duration;
    if (f > totals.latestFinish) totals.latestFinish = f;
    if (f > limit) {
      f = limit;
      totals.tooLong = true;
    }
    if (f > totals.projectEnd) totals.projectEnd = f;
  }

  // Zero free float: 9998 until the backward pass finds the task on a critical sequence.
  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (validNumber(n) && tasks[n].floatCode <= 0) tasks[n].floatCode = floatcode::zeroFloat;
  }

  // Backward pass.
  for (int p = count; p >= 1; --p) {
    const int n = table.displayOrder[p];
    if (!validNumber(n)) continue;
    Task& t = tasks[n];
    const float finishT = t.earlyStart + t.duration;
    if (finishT == totals.projectEnd && t.floatCode == floatcode::noSuccessors)
      t.floatCode = floatcode::endTask;
    for (int k = 1; k <= kDependencySlots; ++k) {
      const int q = t.dependencies[k];
      if (!validNumber(q)) break;
      Task& d = tasks[q];
      const float finishQ = d.earlyStart + d.duration;
      // a: a zero-float predecessor that ends at or after a critical task's start is critical.
      if (d.floatCode == floatcode::zeroFloat && criticalOrEnd(t.floatCode) &&
          finishQ >= t.earlyStart) {
        d.floatCode = floatcode::critical;
        continue;
      }
      // b: a zero-float predecessor meeting a task that ends the project.
      if (d.floatCode == floatcode::zeroFloat && finishT == totals.projectEnd &&
          finishQ == t.earlyStart)
        d.floatCode = floatcode::critical;
      // c: a predecessor meeting the fixed start of a critical task.
      if (t.startFixed && criticalOrEnd(t.floatCode) && finishQ == t.earlyStart)
        d.floatCode = floatcode::critical;
      // d: a predecessor ending before a fixed start has float: the gap, but never more than
      // its gap to another fixed start or its slack to a successor without one (with none
      // left it keeps its zero float, and a critical successor makes it critical).
      if (t.startFixed && d.floatCode >= floatcode::zeroFloat && finishQ < t.earlyStart) {
        const int16_t code = freeFloatOf(std::min(fixedGap[q], otherSlack[q]));
        if (code > 0) d.floatCode = code;
      }
    }
  }

  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (validNumber(n)) tasks[n].earlyStartWhole = wholePart16(tasks[n].earlyStart);
  }
  totals.endPeriod = roundedUp(totals.projectEnd);
  totals.lengthPeriods = roundedUp(totals.latestFinish);
  table.schedule = totals;
  return table.schedule;
}

bool isCriticalForDisplay(const TaskTable& table, int taskNumber, float endValue,
                          std::string_view criticalPath) {
  if (criticalPath != "Y" || !validNumber(taskNumber)) return false;
  const int16_t code = table.tasks[taskNumber].floatCode;
  if (code == floatcode::zeroFloat || code == floatcode::noSuccessors) return false;
  if (code > 0 && code < floatcode::endTask &&
      endValue != static_cast<float>(table.schedule.endPeriod))
    return false;
  return true;
}

}  // namespace kv6
