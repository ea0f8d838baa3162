/*
 * Turns a task's start, duration, completion and float into whole periods, a status word and a
 * done fraction. The finish functions first test the fraction of the end, which decides whether
 * the day offset is taken off, and then round through roundNearest. Nothing is kept between calls,
 * so results follow from the arguments alone.
 */
#include "print/print_values.h"

#include <algorithm>
#include <cmath>

namespace kv6::print {

long roundNearest(double value) {
  // NaN and infinities become 0 and large values are held at two thousand million, because
  // converting a double that does not fit the integer type is undefined.
  if (!std::isfinite(value)) return 0;
  const double r = std::round(value);  // halves away from zero
  if (r > 2.0e9) return 2000000000L;
  if (r < -2.0e9) return -2000000000L;
  return static_cast<long>(r);
}

double wholePart(double value) { return std::floor(value); }
// Not negative even below zero, since the floor is subtracted: -2.25 gives 0.75.
double fractionalPart(double value) { return value - std::floor(value); }

long wholeNumberOf(double value) {
  constexpr double kLimit = 1.0e6;
  if (!std::isfinite(value)) return 0;
  return static_cast<long>(std::clamp(std::floor(value), -kLimit, kLimit));
}

int dayOffset(const SessionState& session) { return session.timeScale == "D" ? 1 : 0; }
bool criticalPathOn(const SessionState& session) { return session.criticalPath == "Y"; }

int floatAmount(const PrintTask& task) {
  return task.floatCode >= floatcode::endTask ? 0 : task.floatCode;
}

int floatAdded(const PrintTask& task, const SessionState& session) {
  return criticalPathOn(session) ? floatAmount(task) : 0;
}

double finishFraction(const PrintTask& task) {
  // 0.01 is neither 0 nor 0.5 and above, so a task without duration never takes the period-end
  // branch and loses no day.
  if (task.duration == 0) return 0.01;
  // Single precision, as the reals are held.
  const float end = task.finished() ? task.completion : task.earlyStart + task.duration;
  return fractionalPart(end);
}

namespace {
bool endsOnPeriodEnd(double fraction) { return fraction == 0 || fraction >= 0.5; }
}  // namespace

long finishPeriodWith(const PrintTask& task, const SessionState& session, int fl) {
  if (endsOnPeriodEnd(finishFraction(task)))
    return roundNearest(task.earlyStart + task.duration + static_cast<float>(fl) -
                        static_cast<float>(dayOffset(session)));
  return roundNearest(static_cast<float>(task.startPeriod) + task.duration +
                      static_cast<float>(fl));
}

long earlyFinishPeriod(const PrintTask& task, const SessionState& session) {
  return finishPeriodWith(task, session, 0);
}

long lateStartPeriod(const PrintTask& task, const SessionState& session) {
  return task.startPeriod + floatAdded(task, session);
}

long lateFinishPeriod(const PrintTask& task, const SessionState& session) {
  // The early finish moved by the float, by the early finish's own rule whether or not the
  // critical path is on: without it no float is added and the two dates are the same.
  return finishPeriodWith(task, session, floatAdded(task, session));
}

// On the day scale a completion of 8.0 gives 7, while 8.25 gives 8.
long finishedPeriod(const PrintTask& task, const SessionState& session) {
  double fraction = task.duration == 0 ? 0.01 : fractionalPart(task.completion);
  if (endsOnPeriodEnd(fraction))
    return roundNearest(task.completion - static_cast<float>(dayOffset(session)));
  return roundNearest(task.completion);
}

bool datedPeriod(const SessionState& session, long period) {
  return period >= 1 && period <= std::min<long>(session.periodCount, kMaxPeriods);
}

bool beyondCalendar(const PrintTask& task, const SessionState& session) {
  const long last = session.periodCount;
  if (task.startPeriod > last || earlyFinishPeriod(task, session) > last) return true;
  return task.finished() && finishedPeriod(task, session) > last;
}

std::string statusWord(const PrintTask& task, const SessionState& session) {
  // Completion outranks criticality, and a critical task reads as normal while the critical path
  // is off.
  if (task.status == 'F') return "Complete";
  if (task.status == 'C' && criticalPathOn(session)) return "CRITICAL";
  return "Normal";
}

double percentFraction(const PrintTask& task, int todayPeriod) {
  const double today = todayPeriod;
  if (today < task.earlyStart) return 0;
  // The zero duration must be caught here, before the division below. Start 3, duration 4 and
  // today 5 give 2 / 4 = 0.5.
  if (task.duration == 0 || today >= static_cast<double>(task.earlyStart + task.duration)) return 1;
  const double part = (today - task.earlyStart) / task.duration;
  return part > 1 ? 1 : part;
}

}  // namespace kv6::print
