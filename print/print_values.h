#pragma once
// The values of a task that several parts of the report use: the finish fraction, the early
// and late periods, the finished period, the status word and the percent fraction.
//
// Rounding rule of the whole print program: a value is rounded to the nearest integer with
// halves away from zero (2.5 gives 3, -2.5 gives -3), the same rule the number pictures use
// for their decimals. Every rounding of periods, durations and columns goes through
// roundNearest.
#include <string>

#include "print/print_run.h"

namespace kv6::print {

// Halves away from zero.
long roundNearest(double value);
// The whole part (the greatest integer not above the value) and what is left of it.
double wholePart(double value);
double fractionalPart(double value);
// The whole part as an integer, held within +-1000000 (values no schedule gives, from a damaged
// task file, stay countable; periods beyond the calendar's 400 never print anyway).
long wholeNumberOf(double value);

// 1 for the day scale, 0 for weeks and months.
int dayOffset(const SessionState& session);
bool criticalPathOn(const SessionState& session);

// The float amount: the float, or 0 for a marker (9997 or more).
int floatAmount(const PrintTask& task);
// The float as added to dates: the amount when the critical path is on, else 0.
int floatAdded(const PrintTask& task, const SessionState& session);

// Unfinished: the fractional part of early start + duration; finished: that of the
// completion; 0.01 when the duration is 0.
double finishFraction(const PrintTask& task);

// Start period + duration + `fl`, rounded; when the finish fraction is 0 or at least 0.5 the
// task ends with its last period instead: early start + duration + `fl` - d, rounded. With `fl`
// 0 this is the early finish period; the sort keys and new page keys add their float.
long finishPeriodWith(const PrintTask& task, const SessionState& session, int fl);
long earlyFinishPeriod(const PrintTask& task, const SessionState& session);
// The start and the early finish period with the float added (the critical path on).
long lateStartPeriod(const PrintTask& task, const SessionState& session);
long lateFinishPeriod(const PrintTask& task, const SessionState& session);
long finishedPeriod(const PrintTask& task, const SessionState& session);

// "Normal", "CRITICAL" (status "C" with the critical path on) or "Complete".
// True for a period the calendar gives a date: 1 to periodCount (at most 400). The report
// prints any other period as an unknown (blank) date.
bool datedPeriod(const SessionState& session, long period);
// True when the task's start, early finish or finished period lies after the calendar's last
// period: the schedule runs past the calendar and such dates cannot be printed.
bool beyondCalendar(const PrintTask& task, const SessionState& session);

std::string statusWord(const PrintTask& task, const SessionState& session);
// 0 before the early start, 1 at or after its end (or for duration 0), else the part done.
double percentFraction(const PrintTask& task, int todayPeriod);

}  // namespace kv6::print
