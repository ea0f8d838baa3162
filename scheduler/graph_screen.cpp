/*
 * Draws the GRAPH task rows and the period headings that LEVEL shares. Each task passes through
 * barTaskOf, barExtent and buildBar, and the result is printed in the colour role chosen here.
 * Headings and bars both count from firstShownPeriod, so they stay aligned. The heading texts are
 * taken ready-made from the scheduler state.
 */
#include "scheduler/graph_screen.h"

#include "common/numbers.h"
#include "scheduler/critical_path.h"
#include "scheduler/graph_bar.h"

namespace kv6::sched {

namespace {

constexpr uint8_t kTodayArrow = 25;

}  // namespace

void drawPeriodHeadings(Scheduler& s, bool withTaskTitles) {
  s.put(3, 27, s.headings.yearText + "-", Role::background);
  if (withTaskTitles) s.put(4, 2, "Tsk Ref#   Description", Role::background);
  s.put(4, 25, "Period-", Role::background);
  s.put(2, 32, s.headings.monthLine, Role::background);
  s.put(3, 32, s.headings.dayLine, Role::background);
  s.put(4, 32, s.headings.numberLine, Role::background);
  const int F = s.firstShownPeriod;
  // A todayPeriod below 1 draws no arrow. With F = 10 and today = 12 it lands in column 34 + 6 =
  // 40, over the month line, so it must be drawn after that line.
  if (s.todayPeriod >= 1 && F <= s.todayPeriod && s.todayPeriod <= F + 15) {
    s.screen().putCell(2, 34 + 3 * (s.todayPeriod - F), kTodayArrow,
                       attrOf(roleColour(Role::commandLabel, s.useColour())));
  }
}

void drawGraphScreen(Scheduler& s) {
  drawPeriodHeadings(s, true);
  const TaskTable& table = *s.table;
  const SymbolSet symbols = symbolsFrom(s.session.symbolCodes);
  const bool criticalPath = s.session.criticalPath == "Y";
  for (int k = 1; k <= s.listRows; ++k) {
    int position = s.topPosition + k - 1;
    if (position < 1 || position > table.taskCount || table.displayOrder[position] == 0) break;
    int n = table.displayOrder[position];
    const Task& t = table.task(n);
    BarTask bt = barTaskOf(t);
    BarExtent extent = barExtent(bt);
    // The extent has to be known first, because the critical test takes the bar's end.
    bool critical = isCriticalForDisplay(table, n, static_cast<float>(extent.end()), s.session.criticalPath);
    Role lineRole = critical ? Role::criticalLine : Role::background;
    if (t.finished()) lineRole = Role::finishedLine;
    int row = 4 + k;
    s.put(row, 2, pictureText("###", n), lineRole);
    s.put(row, 6, t.reference, lineRole);
    s.put(row, 13, padded(t.description, kDescriptionWidth), lineRole);

    Role barRole = Role::normalBar;
    // The critical bar colour also needs the project's "Y"; finished is tested last and overrides
    // it.
    if (critical && criticalPath) barRole = Role::criticalMark;
    if (t.finished()) barRole = Role::finishedBar;
    BarDrawing bar = buildBar(bt, extent, critical, criticalPath, s.firstShownPeriod, symbols);
    if (bar.visible) s.put(row, bar.column, bar.text, barRole);
  }
}

}  // namespace kv6::sched
