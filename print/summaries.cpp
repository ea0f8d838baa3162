/*
 * Collects costs per period while tasks are loaded and prints the closing parts of a frame.
 * addTaskCosts feeds the cost table through spreadOverPeriods, and printCostSummary later reads
 * that table. Resource loads are not stored: printResourceSummary has resourceLoad work them out
 * again from the task list for each resource and each time window. Both summaries take their
 * columns and periods from the frame state, so the graph window must be set before they run. The
 * legend and the text file depend on neither.
 */
#include "print/summaries.h"

#include <algorithm>
#include <string>

#include "common/colours.h"
#include "common/error_trap.h"
#include "common/numbers.h"
#include "common/resource_file.h"
#include "print/pages.h"
#include "print/print_values.h"

namespace kv6::print {

namespace {

// Nine characters, the room of three periods at three columns each; the stagger in
// printCostSummary relies on this width.
constexpr std::string_view kCostPicture = "########,";
constexpr std::string_view kLoadPicture = "###.#";

double hundredths(double value) { return static_cast<double>(roundNearest(value * 100)) / 100; }

// Drops amounts outside periods 1 to 400, so callers may pass any period. The totals in CostTable
// are added separately and still include such amounts.
void addTo(PeriodLoads& target, long period, double amount) {
  if (period < 1 || period > kMaxPeriods) return;
  target[static_cast<std::size_t>(period)] += amount;
}

std::string paddedCode(std::string code) {
  if (code.size() < 4) code.resize(4, ' ');
  return code;
}

bool emptyCode(std::string_view code) { return code.empty() || code == "    "; }

char symbolOf(const PrintRun& run, int n) { return static_cast<char>(symbolChar(run.session, n)); }

}  // namespace

// Unfinished task with start 2.5, duration 3 and rate 10: period 2 gets 5, periods 3 and 4 get 10
// each and period 5 gets 5, together 30 = duration x rate.
void spreadOverPeriods(const PrintTask& task, double rate, int periodCount, PeriodLoads& target) {
  const float end = task.earlyStart + task.duration;
  const long s0 = wholeNumberOf(task.earlyStart);
  long first = task.finished() ? wholeNumberOf(task.completion - task.duration) : s0;
  const double fs = hundredths(fractionalPart(task.earlyStart));
  // A period entered part way is not a whole one; its share is added after the loop.
  if (fs != 0) ++first;
  first = std::max(first, 1L);
  long last = task.finished() ? wholeNumberOf(task.completion) : wholeNumberOf(end);
  const double fe = hundredths(fractionalPart(end));
  // One past the last period, because the loop stops at last - 1: with periodCount 100, a task
  // that ends in period 120 still fills period 100.
  if (last > periodCount) last = periodCount + 1;
  if (task.duration >= 1)
    for (long p = first; p <= last - 1 && p <= kMaxPeriods; ++p) addTo(target, p, rate);
  // Start 2.25 with duration 0.5 gives half the rate, once. Without the return, the two part
  // shares below would add 0.75 each.
  if (last == s0) {
    addTo(target, s0, task.duration * rate);
    return;
  }
  if (fs != 0) addTo(target, s0, (1 - fs) * rate);
  if (fe != 0) addTo(target, last, fe * rate);
}

void addTaskCosts(PrintRun& run, PrintTask& task) { addTaskCosts(run.session, task, run.costs); }

// Call it once per task and table: resourceCost is rebuilt from 0, but the table's periods and
// totals keep growing with each call.
void addTaskCosts(const SessionState& session, PrintTask& task, CostTable& costs) {
  addTo(costs.perPeriod, task.startPeriod, task.cost);
  costs.totalDirect += task.cost;
  costs.total += task.cost;
  task.resourceCost = 0;
  for (int k = 1; k <= kResourceSlots; ++k) {
    if (emptyCode(task.resourceCodes[k])) continue;
    const int entry = resourceEntryOfCode(session, task.resourceCodes[k]);
    if (entry == 0) continue;
    // Quantity 2 at cost 50 is 100 per period; with duration 3 the task's resource cost grows by
    // 300.
    const double rate = static_cast<double>(task.resourceQuantities[k]) *
                        singleOf(numericValue(session.resourceCosts[entry]));
    task.resourceCost += rate * task.duration;
    spreadOverPeriods(task, rate, session.periodCount, costs.perPeriod);
  }
  costs.totalResource += task.resourceCost;
  costs.total += task.resourceCost;
}

// The limit is tested before the code is read, so the index never passes kMaxResources. Entries
// behind a gap in the table are not counted.
int resourceCount(const SessionState& session) {
  int count = 0;
  while (count < kMaxResources && !emptyCode(session.resourceCodes[count + 1])) ++count;
  return count;
}

PeriodLoads resourceLoad(const PrintRun& run, int r) {
  PeriodLoads loads{};
  const std::string code = paddedCode(run.session.resourceCodes[r]);
  for (int i = 1; i <= run.tasks->count; ++i) {
    const PrintTask& task = run.task(i);
    for (int k = 1; k <= kResourceSlots; ++k) {
      // Both codes are padded to four characters, so that "AB" in one place matches "AB  " in the
      // other. A task that names the resource in two slots adds both quantities.
      if (emptyCode(task.resourceCodes[k]) || paddedCode(task.resourceCodes[k]) != code) continue;
      spreadOverPeriods(task, task.resourceQuantities[k], run.session.periodCount, loads);
    }
  }
  return loads;
}

void printCostSummary(PrintRun& run) {
  const FrameState& f = run.frame;
  const int g = f.graphStart;
  ReportOutput& out = run.out;
  endLine(run);
  out.tab(g - 7);
  out.text(f.firstPeriod == 1 ? "Cost Summary:" : " ");
  endLine(run);
  // Each number is wider than a period's three columns, so neighbours go on different rows. From
  // period 1, the rows hold 1, 4, 7, then 2, 5, 8, then 3, 6, 9, and each row starts three columns
  // further right. Periods past 400 print as 0, as the table ends there.
  for (int row = 0; row < 3; ++row) {
    out.tab(g - 6 + 3 * row);
    for (int p = f.firstPeriod + row; p <= f.lastPeriod; p += 3)
      out.text(pictureText(kCostPicture, p <= kMaxPeriods ? run.costs.perPeriod[p] : 0.0,
                           Precision::double_));
    endLine(run);
  }
}

void printResourceSummary(PrintRun& run) {
  const FrameState& f = run.frame;
  const int g = f.graphStart;
  const bool firstWindow = f.firstPeriod == 1;
  ReportOutput& out = run.out;
  endLine(run);
  if (firstWindow) {
    out.tab(g - 7);
    out.text("Resource Summary:");
  }
  endLine(run);
  const int resources = resourceCount(run.session);
  for (int r = 1; r <= resources; ++r) {
    const PeriodLoads loads = resourceLoad(run, r);
    if (firstWindow) {
      // The description ends before the code at g - 9, with a blank between.
      const int start = std::max(g - 45, run.job.leftMargin);
      // With g = 60 and left margin 1, the description starts at column 15 and has 35 characters,
      // up to column 49; column 50 stays blank and the code stands at 51. A graph too far left
      // leaves no room, and the description is dropped.
      const int room = g - 9 - start - 1;
      if (room > 0) {
        out.tab(start);
        out.text(std::string_view(run.session.resourceDescriptions[r])
                     .substr(0, static_cast<std::size_t>(room)));
      }
      out.tab(g - 9);
      out.text(run.session.resourceCodes[r]);
    }
    for (int row = 0; row < 2; ++row) {
      out.tab(row == 0 ? g - 2 : g + 1);
      // Five characters and a blank fill the six columns of two periods, so the second row holds
      // the periods between and starts three columns further right.
      for (int p = f.firstPeriod + row; p <= f.lastPeriod; p += 2) {
        out.text(pictureText(kLoadPicture, p <= kMaxPeriods ? loads[p] : 0.0, Precision::double_));
        if (p != f.lastPeriod) out.text(" ");
      }
      endLine(run);
    }
  }
}

void printLegend(PrintRun& run) {
  struct LegendLine {
    int groupSymbol;
    int groupCount;
    std::string_view text;
    int single;  // 0 = "+"
    std::string_view singleText;
  };
  // Holds symbol numbers, not characters; symbolOf looks up the session's character for each when
  // the line is printed.
  static constexpr std::array<LegendLine, 5> kLegend{{
      {symbol::critical, 3, "CRITICAL TASK", symbol::dependencies, "Task Has Dependencies"},
      {symbol::nonCritical, 3, "Non-Critical Task", symbol::successors, "Task Has Successors"},
      {symbol::taskFloat, 3, "Float Time", symbol::noDependencies, "Task Has No Dependencies"},
      {symbol::finished, 3, "Completed Task", symbol::noSuccessors, "Task Has No Successors"},
      {symbol::milestone, 1, "Project Milestone", 0, "Current Run Date"},
  }};
  const int m = run.job.leftMargin;
  ReportOutput& out = run.out;
  endLine(run);
  endLine(run);
  out.tab(m);
  out.text("Symbol Legend:");
  endLine(run);
  endLine(run);
  for (const LegendLine& line : kLegend) {
    out.tab(m);
    out.text(std::string(static_cast<std::size_t>(line.groupCount),
                         symbolOf(run, line.groupSymbol)));
    out.tab(m + 5);
    out.text(line.text);
    out.tab(m + 25);
    out.text(line.single == 0 ? std::string("+") : std::string(1, symbolOf(run, line.single)));
    out.tab(m + 28);
    out.text(line.singleText);
    endLine(run);
  }
}

void printTextFile(PrintRun& run) {
  const std::string& name = run.job.definition.textFileName;
  std::string bytes;
  if (trapped(run.rt, place::readTextFile,
              [&] { return run.machine.disk.readFile(name, bytes); }) != 0) {
    // The output is given up before control goes to the error screen.
    run.out.abandon();
    handOverMissingFile(run.rt, name);
  }
  // Character 1A hex is the old end-of-file mark, and nothing from it on is printed. When it is
  // absent, find gives npos, and the file size is the smaller value.
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  std::size_t at = 0;
  while (at < end) {
    std::size_t lineEnd = bytes.find('\n', at);
    // The last line may lack its line feed; it then runs to the end of the text.
    if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
    std::string_view line(bytes.data() + at, lineEnd - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    run.out.text(line);
    endLine(run);
    at = lineEnd + 1;
  }
}

}  // namespace kv6::print
