#include "scheduler/level_usage.h"

#include <algorithm>
#include <cmath>

#include "scheduler/scheduler_state.h"

namespace kv6::sched {

namespace {

int wholePart(float v) { return static_cast<int>(std::floor(v)); }

// The fraction of a period, rounded to hundredths.
float fractionHundredths(float v) { return std::round((v - std::floor(v)) * 100.0f) / 100.0f; }

void addTo(Usage& usage, int period, int F, float amount) {
  if (period < F || period > F + 15) return;
  usage[period - F] += amount;
}

// Hands each part of the task's use of `resource` to add(period, amount), in the order the
// parts add up; whole periods after `upTo` are left out (the caller shows none of them).
template <typename Add>
void spreadTaskUsage(const UsageTask& t, const std::string& resource, int upTo, Add add) {
  const float end = t.earlyStart + t.duration;
  const bool finished = t.finishPeriod != 0;
  for (int k = 1; k <= 5; ++k) {
    // The first characters first: most slots hold another resource or none, and a text's [0]
    // is its terminating NUL when it is empty.
    if (t.resourceCodes[k][0] != resource[0] || t.resourceCodes[k] != resource) continue;
    const float q = t.resourceQuantities[k];
    const float sf = fractionHundredths(t.earlyStart);
    const float ef = fractionHundredths(end);
    const int s0 = wholePart(t.earlyStart);
    int a = finished ? wholePart(t.finishPeriod - t.duration) : wholePart(t.earlyStart);
    if (sf != 0) a += 1;
    if (a < 1) a = 1;
    const int b = finished ? wholePart(t.finishPeriod) : wholePart(end);
    if (t.duration >= 1) {
      for (int c = a; c <= b - 1 && c <= upTo; ++c) add(c, q);
    }
    if (b == s0) {
      add(s0, t.duration * q);
      continue;
    }
    if (sf != 0) add(s0, (1 - sf) * q);
    if (ef != 0) add(b, ef * q);
  }
}

// Whether the LEVEL chart counts the task at all in the periods F .. F + 15: by its early dates.
bool countedFrom(const UsageTask& t, int F) {
  return !(wholePart(t.earlyStart + t.duration) < F || F + 15 < t.earlyStartWhole);
}

}  // namespace

void addTaskUsage(const UsageTask& t, const std::string& resource, int F, Usage& usage) {
  if (!countedFrom(t, F)) return;
  spreadTaskUsage(t, resource, F + 15, [&](int period, float amount) { addTo(usage, period, F, amount); });
}

std::vector<float> levelUsageSeries(const std::vector<UsageTask>& tasks, const std::string& resource,
                                    int lastPeriod) {
  std::vector<float> usage(static_cast<std::size_t>(std::max(lastPeriod, 0)), 0.0f);
  for (const UsageTask& t : tasks) {
    spreadTaskUsage(t, resource, lastPeriod, [&](int period, float amount) {
      if (period < 1 || period > lastPeriod) return;
      // The screen's window that shows the period: 1-16, 17-32, ...
      if (!countedFrom(t, period - (period - 1) % 16)) return;
      usage[static_cast<std::size_t>(period - 1)] += amount;
    });
  }
  return usage;
}

UsageTask usageTaskOf(const Task& t) {
  UsageTask u;
  u.earlyStart = t.earlyStart;
  u.earlyStartWhole = t.earlyStartWhole;
  u.duration = t.duration;
  u.finishPeriod = t.finishPeriod;
  for (int k = 1; k <= kResourceSlots; ++k) {
    u.resourceCodes[k] = padded(t.resourceCodes[k], 4);
    u.resourceQuantities[k] = t.resourceQuantities[k];
  }
  return u;
}

Usage levelUsage(const TaskTable& table, const std::string& resource, int F) {
  Usage usage{};
  for (int p = 1; p <= table.taskCount; ++p) addTaskUsage(usageTaskOf(table.at(p)), resource, F, usage);
  return usage;
}

std::array<float, 11> scaleSteps(float levelScale) {
  std::array<float, 11> v{};
  v[1] = levelScale / 10;
  for (int j = 2; j <= 9; ++j) v[j] = v[j - 1] + v[1];
  // Set directly, so that rounding in the repeated additions cannot shift the top.
  v[10] = levelScale;
  return v;
}

// With scale 5, a usage of 1.7 reaches 0.5, 1.0 and 1.5, giving 3 blocks; anything above the top
// stays at 10.
int blockCount(float usage, const std::array<float, 11>& v) {
  if (usage == 0) return 0;
  int n = 0;
  for (int j = 1; j <= 10; ++j) {
    if (!(usage >= v[j])) break;
    ++n;
  }
  return n;
}

}  // namespace kv6::sched
