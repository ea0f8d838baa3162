/*
 * Lays out and prints the detail report one frame at a time, a frame being the columns that fit
 * side by side. layoutFrame places pending columns, buildHeadingLines prepares the headings and
 * the graph window, printTaskLines prints the tasks, and finishFrame retires the placed columns or
 * moves the graph to its next window. They hand on their results through run.frame (marks,
 * positions, the graph's period range), so their order matters. Export formats share the placement
 * but get their task lines from writeExportLine.
 */
#include "print/detail_layout.h"

#include <algorithm>

#include "common/colours.h"
#include "common/numbers.h"
#include "print/export.h"
#include "print/pages.h"
#include "print/print_values.h"
#include "print/task_selection.h"

namespace kv6::print {

namespace {

const std::array<ColumnSpec, kColumnCount + 1> kColumns{{
    {0, {"", "", ""}},
    {5, {"", "Task", "No."}},
    {7, {"", "Ref", "Code"}},
    {32, {"", "", "Description"}},
    {9, {"", "Task", "Status"}},
    {8, {"", "", "   Dur"}},
    {9, {" Early", " Start", " Date"}},
    {9, {" Early", " Finish", " Date"}},
    {9, {" Late", " Start", " Date"}},
    {9, {" Late", " Finish", " Date"}},
    {7, {"", "Float", "Time"}},
    {9, {"Sched", "Start", "Date"}},
    {7, {"Task", "Begin", "Offset"}},
    {41, {"", "  Task Dependencies", "  1   2   3   4   5   6   7   8   9  10"}},
    {9, {" Actual", " Finish", " Status"}},
    {15, {"      Direct", "        Task", "        Cost"}},
    {65,
     {"", "Resource Codes and Quantities",
      "Code - Qty   Code - Qty   Code - Qty   Code - Qty   Code - Qty"}},
    {15, {"", "     Resource", "       Cost"}},
    {15, {"       Total", "        Task", "        Cost"}},
    {0, {"", "", ""}},
}};

constexpr std::string_view kMoneyPicture = " ########.##";
constexpr int kMinimumGraphWidth = 15;

// Writes `text` over `line` from 1-based column `at`; what lies beyond the line is dropped.
void overwrite(std::string& line, int at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long index = at - 1 + static_cast<long>(i);
    if (index < 0) continue;
    if (index >= static_cast<long>(line.size())) return;
    line[static_cast<std::size_t>(index)] = text[i];
  }
}

std::string dateText(const PrintRun& run, long period) {
  if (!datedPeriod(run.session, period)) return "";
  return periodReportDate(run.session, static_cast<int>(period));
}

char symbolOf(const PrintRun& run, int n) {
  return static_cast<char>(symbolChar(run.session, n));
}

}  // namespace

const ColumnSpec& columnSpec(int column) { return kColumns[static_cast<std::size_t>(column)]; }

// Takes pending columns in number order and, in the plain report, stops at the first that does not
// fit, which then waits for the next frame. With a left margin of 5 and a line width of 80,
// columns 1 to 6 bring the position to 75; column 7 would make it 84 and stays pending.
// frameNumber goes up even when nothing is placed.
bool layoutFrame(PrintRun& run) {
  FrameState& f = run.frame;
  JobSettings& job = run.job;
  ++f.frameNumber;
  f.pageNumber = 1;
  f.taskPrinted = false;
  bool nothingPlaced = true;
  int position = job.leftMargin;
  for (int c = 1; c <= kColumnCount; ++c) {
    if (f.marks[c] != Mark::pending) continue;
    if (c == kGraphColumn) {
      // Six characters are kept free before the graph: from position 50 on a line of 132 it starts
      // at 56 and is 76 wide, ending at 131.
      int width = job.lineWidth - position - 6;
      if (run.plain() && width < kMinimumGraphWidth) break;
      f.positions[c] = position;
      f.graphStart = position + 6;
      // Without a width limit the project sets the size, 3 characters a period plus 25, so 100
      // periods give 325; the clamp caps the length at kMaxPeriods.
      if (job.widthUnlimited)
        width = static_cast<int>(
            3 * roundNearest(std::clamp(run.projectLength, 0.0, double{kMaxPeriods})) + 25);
      f.graphWidth = width;
      position += width;
    } else {
      f.positions[c] = position;
      position += columnSpec(c).width;
    }
    if (run.plain() && job.lineWidth < position) break;
    f.marks[c] = Mark::placed;
    nothingPlaced = false;
  }
  // The headings are clipped and centred by lineWidth, so it takes the width really used.
  if (job.widthUnlimited) job.lineWidth = position + 5;
  return !nothingPlaced;
}

void buildHeadingLines(PrintRun& run) {
  FrameState& f = run.frame;
  // The floor of 0 matters because a negative length cast to size_t would ask for an enormous
  // string.
  const std::size_t length = static_cast<std::size_t>(std::max(run.job.lineWidth - 1, 0));
  for (int k = 1; k <= 3; ++k) f.headingLines[k] = std::string(length, ' ');
  for (int c = 1; c < kGraphColumn; ++c) {
    if (!f.placed(c)) continue;
    for (int k = 1; k <= 3; ++k)
      overwrite(f.headingLines[k], f.positions[c], columnSpec(c).heading[k - 1]);
  }
  if (!f.placed(kGraphColumn)) return;
  f.graph = timeScaleHeadings(run.session, f.firstPeriod, f.graphWidth, run.job.todayPeriod);
  f.periodsPerWindow = f.graph.periodsPerWindow;
  f.lastPeriod = f.graph.lastPeriod;
  overwrite(f.headingLines[1], f.graphStart, f.graph.monthLine);
  overwrite(f.headingLines[2], f.graphStart, f.graph.dayLine);
  overwrite(f.headingLines[3], f.graphStart, f.graph.periodLine);
}

std::string columnText(const PrintRun& run, int column, const PrintTask& task) {
  const SessionState& s = run.session;
  switch (column) {
    case 1: return pictureText("###", task.number);
    case 2: return task.reference;
    case 3: return task.description;
    case 4: return statusWord(task, s);
    case 5: return pictureText("###.##", task.duration);
    case 6: return dateText(run, task.startPeriod);
    case 7: return dateText(run, earlyFinishPeriod(task, s));
    case 8: return dateText(run, lateStartPeriod(task, s));
    case 9: return dateText(run, lateFinishPeriod(task, s));
    case 10:
      if (floatAmount(task) == 0 || !criticalPathOn(s)) return "";
      return pictureText("###", floatAmount(task));
    case 11: return task.scheduledStart == 0 ? "" : dateText(run, task.scheduledStart);
    case 12: return task.offset == 0 ? "" : pictureText("####", task.offset);
    case 13: {
      std::string text;
      // The list ends at the first zero slot, and the four-character picture matches the steps of
      // the numbers in the heading.
      for (int k = 1; k <= kDependencySlots && task.dependencies[k] != 0; ++k)
        text += pictureText("### ", task.dependencies[k]);
      return text;
    }
    case 14:
      if (task.finished()) return dateText(run, finishedPeriod(task, s));
      if (task.percentDone != 0) return numberText(task.percentDone) + " %";
      return "";
    case 15: return task.cost == 0 ? "" : pictureText(kMoneyPicture, task.cost);
    case 16: {
      std::string text;
      for (int k = 1; k <= kResourceSlots; ++k) {
        // Slots without a quantity are skipped, so the remaining pairs close up instead of keeping
        // their slots' places.
        if (task.resourceQuantities[k] == 0) continue;
        text += task.resourceCodes[k] + " " + pictureText("###.##", task.resourceQuantities[k]) +
                "  ";
      }
      return text;
    }
    case 17:
      if (task.resourceCost == 0) return "";
      return pictureText(kMoneyPicture, task.resourceCost, Precision::double_);
    case 18: {
      const double sum = task.resourceCost + task.cost;
      return sum == 0 ? "" : pictureText(kMoneyPicture, sum, Precision::double_);
    }
    default: return "";
  }
}

std::string graphLine(const PrintRun& run, const PrintTask& task) {
  const FrameState& f = run.frame;
  const SessionState& s = run.session;
  std::string line = f.graph.ruler;
  line.resize(static_cast<std::size_t>(std::max(f.graphWidth, 0)), ' ');
  if (f.firstPeriod == 1) overwrite(line, 1, plainNumberText(task.number).substr(0, 3));

  const long wholeDuration = wholeNumberOf(task.duration);
  const bool fractionalDuration = fractionalPart(task.duration) != 0;
  // A bar never covers more periods than a 16-bit period number counts.
  long n = std::clamp(wholeDuration + (fractionalDuration ? 1 : 0), 0L, 32767L);
  // A whole duration that starts inside a period touches one period more: 2 periods from 1.5 end
  // at 3.5 and get a bar of 3.
  if (!fractionalDuration && task.duration != 0 &&
      fractionalPart(task.earlyStart + task.duration) != 0)
    ++n;

  long start = task.startPeriod;
  int fl = task.floatCode;
  if (task.finished()) {
    // A finished task is placed back from its completion: completion 10 with duration 3 starts at
    // 7. Its float is cleared so that no float tail is drawn, but codes from endTask up stay,
    // because endTask still chooses the end symbol.
    start = wholeNumberOf(task.completion) - wholeDuration;
    if (fl < floatcode::endTask) fl = 0;
    const float worked = task.completion - task.duration;
    if (fractionalPart(worked) != 0) {
      start = wholeNumberOf(worked);
      if (start == 0) start = 1;
    }
  }
  // Outside the window only the ruler is returned. With a special float code the sum is no real
  // end, but the offset test near the end still leaves a bar that is already over undrawn.
  if (f.lastPeriod < start || f.firstPeriod > start + n + fl) return line;

  int barSymbol = symbol::nonCritical;
  if (task.status == 'C' && criticalPathOn(s)) barSymbol = symbol::critical;
  if (task.status == 'F') barSymbol = symbol::finished;

  std::string bar;
  if (n > 0) {
    // One leading character, which takes the dependency symbol later, then 3 for each period: n =
    // 3 gives 10 characters.
    bar = " " + std::string(static_cast<std::size_t>(3 * n), symbolOf(run, barSymbol));
    if (!task.finished()) {
      // Half done with n = 3 is 50 * 9 / 100 = 4.5, so 4 characters; the loop bound keeps
      // percentages over 100 inside the bar.
      const long done = task.percentDone * 3 * n / 100;
      for (long k = 1; k <= done && k <= 3 * n; ++k)
        bar[static_cast<std::size_t>(k)] = symbolOf(run, symbol::finished);
    }
  }
  const std::size_t barLength = bar.size();
  if (fl > 0 && fl < floatcode::endTask && criticalPathOn(s))
    bar += std::string(static_cast<std::size_t>(3 * fl), symbolOf(run, symbol::taskFloat));

  // A zero duration replaces everything built so far, a float tail included, by one symbol.
  if (n == 0) {
    bar = std::string(1, symbolOf(run, task.finished() ? symbol::finished : symbol::milestone));
  } else {
    const bool noSuccessors = fl == floatcode::noSuccessors || fl == floatcode::endTask;
    bar.back() = symbolOf(run, noSuccessors ? symbol::noSuccessors : symbol::successors);
    // With a float tail, back() is the end of the float, so the end of the work needs its own
    // symbol at barLength - 1.
    if ((fl > 0 && fl < floatcode::endTask) || fl == floatcode::zeroFloat)
      bar[barLength - 1] = symbolOf(run, symbol::successors);
    bar[0] = symbolOf(run, task.dependencies[1] == 0 ? symbol::noDependencies
                                                     : symbol::dependencies);
  }

  long position = 3;
  long offset = 1;
  // Start 5 in a window from 1 goes to column 15. Start 9 in a window from 11 has its first 6
  // characters cut, and the rest begins at column 3, the same column as a bar that starts with the
  // window.
  if (start >= f.firstPeriod) {
    position = 3 * (start - f.firstPeriod) + 3;
  } else {
    offset = 3 * (f.firstPeriod - start) + 1;
  }
  if (offset <= static_cast<long>(bar.size()))
    overwrite(line, static_cast<int>(position), std::string_view(bar).substr(
                                                    static_cast<std::size_t>(offset - 1)));
  return line;
}

namespace {

void printPlainTaskLine(PrintRun& run, const PrintTask& task) {
  const FrameState& f = run.frame;
  for (int c = 1; c <= kColumnCount; ++c) {
    if (!f.placed(c)) continue;
    if (c == kGraphColumn) {
      run.out.tab(f.graphStart);
      run.out.text(graphLine(run, task));
      continue;
    }
    run.out.tab(f.positions[c]);
    run.out.text(columnText(run, c, task));
  }
  endLine(run);
  // Blank lines go through endLine too, so they count towards the page and can bring on the next
  // page heading.
  for (int k = 0; k < run.job.lineSpacingBlanks; ++k) endLine(run);
}

}  // namespace

void printTaskLines(PrintRun& run) {
  if (run.plain() && !run.job.detail) return;
  const int count = run.tasks->count;
  for (int i = 1; i <= count; ++i) {
    // Asked here for each task because skipped tasks and export lines do not reach endLine, which
    // polls the keyboard as well.
    checkInterruption(run);
    const int position = run.printOrder[i];
    if (position == 0) break;
    const PrintTask& task = run.task(position);
    if (!taskSelected(run, task)) continue;
    if (!run.plain()) {
      writeExportLine(run, task);
      continue;
    }
    // Must come before the line is printed, so that the task with the new key opens the new page.
    // taskPrinted is still false for the frame's first printed task, so that one causes no page
    // break.
    if (run.job.newPageItem != 0) newPageOnKeyChange(run, task);
    printPlainTaskLine(run, task);
    run.frame.taskPrinted = true;
  }
}

void printTotals(PrintRun& run) {
  const std::array<std::pair<int, double>, 3> totals{{{15, run.costs.totalDirect},
                                                      {17, run.costs.totalResource},
                                                      {18, run.costs.total}}};
  for (const auto& [column, value] : totals) {
    if (!run.frame.placed(column)) continue;
    run.out.tab(run.frame.positions[column]);
    run.out.text(pictureText(kMoneyPicture, value, Precision::double_) + "*");
  }
}

void printPastCalendarNote(PrintRun& run) {
  endLine(run);  // the totals line
  run.out.tab(run.job.leftMargin);
  run.out.text("Project runs past the end of its calendar: later dates are left blank.");
  endLine(run);
}

void finishFrame(PrintRun& run) {
  FrameState& f = run.frame;
  for (int c = 1; c <= kColumnCount; ++c) {
    if (!f.placed(c)) continue;
    // The last window ends the graph; so does the end of the calendar's room, so that a
    // project length beyond it cannot make frames without end.
    const bool morePeriods = run.projectLength > f.lastPeriod && f.lastPeriod < kMaxPeriods &&
                             f.periodsPerWindow > 0;
    f.marks[c] = (c == kGraphColumn && morePeriods) ? Mark::pending : Mark::printed;
  }
  // With 20 periods a window, firstPeriod goes from 1 to 21, which the next buildHeadingLines
  // hands to timeScaleHeadings.
  f.firstPeriod += f.periodsPerWindow;
  ++f.framesPrinted;
}

}  // namespace kv6::print
