/*
 * Draws the task list, one table row per screen line. rowCells builds a line as 80 cells in which
 * '\0' marks a cell nobody wrote; the screen skips those cells, while taskRowText turns them into
 * blanks for use as plain text. Both therefore share one column layout.
 */
#include "scheduler/tasks_screen.h"

#include "common/numbers.h"
#include "scheduler/critical_path.h"

namespace kv6::sched {

namespace {

// Writes `text` into a row buffer (index 0 = column 1), cut at column 80. Cells never
// written stay '\0' so the screen keeps its background there.
void place(std::string& row, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t at = static_cast<std::size_t>(col - 1) + i;
    // Stops at the row's end, so a long text is cut and never makes the row grow.
    if (at >= row.size()) return;
    row[at] = text[i];
  }
}

std::string rowCells(const Scheduler& s, int n);

}  // namespace

std::string taskRowText(const Scheduler& s, int n) {
  std::string row = rowCells(s, n);
  for (char& c : row)
    if (c == '\0') c = ' ';
  return row;
}

namespace {

std::string rowCells(const Scheduler& s, int n) {
  const Task& t = s.table->task(n);
  std::string row(80, '\0');
  place(row, 2, pictureText("###", n));
  place(row, 6, t.reference);
  // Thirteen characters fill columns 13 to 25 and leave column 26 free before the duration.
  place(row, 13, std::string_view(t.description).substr(0, 13));
  place(row, 27, pictureText("###.##", t.duration));
  std::string deps;
  // Relies on normalised slots: the first 0 ends the list.
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) deps += numberText(t.dependencies[k]);
  if (!deps.empty()) place(row, 33, deps);
  if (t.startPeriod > 0 && t.startPeriod <= kMaxPeriods) place(row, 49, slashDate(s.session, t.startPeriod));
  if (t.offset != 0) place(row, 58, pictureText("###", t.offset));
  if (t.cost != 0) place(row, 62, pictureText("#######", t.cost));
  // Codes are stored blank-padded, so four blanks mean no code just as an empty string does.
  if (!t.resourceCodes[1].empty() && t.resourceCodes[1] != "    ") place(row, 70, t.resourceCodes[1]);
  if (t.resourceQuantities[1] != 0) place(row, 74, pictureText("###.##", t.resourceQuantities[1]));
  return row;
}

}  // namespace

void drawTasksScreen(Scheduler& s) {
  s.put(2, 30, "                    Start   Off-   Dir   Resource", Role::background);
  s.put(3, 30, "Dur Dependencies     Date   Set    Cost Type / Qty", Role::background);
  s.put(4, 2, "Tsk Ref#   Description", Role::background);
  // Position 0, before the first task, has no line in this list and becomes 1.
  if (s.currentPosition == 0) s.currentPosition = 1;
  const TaskTable& table = *s.table;
  for (int k = 1; k <= s.listRows; ++k) {
    int position = s.topPosition + k - 1;
    // With topPosition 5, the third line shows position 7. The list ends early when the table
    // does.
    if (position < 1 || position > table.taskCount || table.displayOrder[position] == 0) break;
    int n = table.displayOrder[position];
    const Task& t = table.task(n);
    // The value passed is the early finish: start 4 with duration 2.5 gives 6.5.
    Role role = isCriticalForDisplay(table, n, static_cast<float>(t.earlyStartWhole) + t.duration,
                                     s.session.criticalPath)
                    ? Role::criticalLine
                    : Role::background;
    // Tested last, so a finished task loses its critical colour.
    if (t.finished()) role = Role::finishedLine;
    std::string row = rowCells(s, n);
    uint8_t attr = attrOf(roleColour(role, s.useColour()));
    for (int col = 2; col <= 80; ++col) {
      char c = row[static_cast<std::size_t>(col - 1)];
      if (c != '\0') s.screen().putCell(4 + k, col, static_cast<uint8_t>(c), attr);
    }
  }
}

}  // namespace kv6::sched
