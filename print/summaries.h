#pragma once
// Costs and resource loads over the periods of the project, and what the plain report prints
// at the end of a frame: the cost summary in three staggered rows, the resource summary in two
// staggered rows per resource, the symbol legend and the lines of a text file.
#include <array>

#include "print/print_run.h"

namespace kv6::print {

// Spreads `rate` (per period) over the periods a task covers: whole periods from the first to
// the one before the last, the parts of a partial first and last period, or duration x rate
// when the task starts and ends in one period. Amounts for periods above 400 are dropped.
void spreadOverPeriods(const PrintTask& task, double rate, int periodCount, PeriodLoads& target);

// While loading: the task's direct cost to its start period and the totals; its resource
// cost from the resource table (rate = quantity x cost) spread over its periods.
void addTaskCosts(PrintRun& run, PrintTask& task);
// The same for any cost table, with the resource table and periodCount of `session` (the cost
// per period of a project outside a print run, for the charts).
void addTaskCosts(const SessionState& session, PrintTask& task, CostTable& costs);

// Number of resources in the table: entries up to the first empty (or all-blank) code.
int resourceCount(const SessionState& session);
// The load of resource r (1-based) in each period, over all tasks.
PeriodLoads resourceLoad(const PrintRun& run, int r);

void printCostSummary(PrintRun& run);
void printResourceSummary(PrintRun& run);
void printLegend(PrintRun& run);
// The report definition's text file, line by line; a file that cannot be read goes to the
// error screen.
void printTextFile(PrintRun& run);

}  // namespace kv6::print
