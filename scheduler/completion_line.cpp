/*
 * Draws the parts the three schedule screens share. drawCurrentScreen starts with the completion
 * line, because that step also applies a pending jump to the top row and first period; the body
 * and footer follow. An empty table ends the sequence there.
 */
#include "scheduler/completion_line.h"

#include "common/colours.h"
#include "common/numbers.h"
#include "scheduler/graph_screen.h"
#include "scheduler/level_screen.h"
#include "scheduler/tasks_screen.h"

namespace kv6::sched {

namespace {

// The message line's colours (yellow on black, or blinking bright white on black).
Colour errorLineColour(bool useColour) {
  ColourPair c = roleColours(ColourRole::Message, useColour);
  return Colour{c.fg, c.bg};
}

}  // namespace

bool drawCompletionLine(Scheduler& s) {
  TaskTable& table = *s.table;
  if (table.taskCount < 1 || table.displayOrder[1] == 0) return false;

  // Clearing the flag makes the jump happen once, not on each redraw. The position is clamped:
  // with 12 tasks, 0 becomes 1 and 15 becomes 12.
  if (s.lineFeedJump) {
    s.lineFeedJump = false;
    int position = s.currentPosition < 1 ? 1 : s.currentPosition;
    if (position > table.taskCount) position = table.taskCount;
    s.topPosition = position;
    s.setFirstShownPeriod(table.at(position).earlyStartWhole);
  }

  // computeSchedule caps endPeriod at the calendar but not lengthPeriods: with 100 periods, a
  // latest finish of 103.5 and no shift, the date is period 100's and the length 104.
  const ScheduleTotals& totals = table.schedule;
  int period = totals.endPeriod - s.dailyShift;
  if (period < 1) period = 1;
  std::string label = " Completion: " + slashDate(s.session, period) + " -";
  s.put(1, 53, label, Role::project);
  std::string length = numberWithBlank(totals.lengthPeriods - s.dailyShift);
  s.put(1, 53 + static_cast<int>(label.size()), length,
        totals.tooLong ? attentionColour(s.useColour()) : roleColour(Role::project, s.useColour()));

  // loadNoticeShown suppresses only this line and its bell; the length keeps its attention colour.
  if (totals.tooLong && !s.loadNoticeShown) {
    std::string line = " ERROR-009  PROJECT LENGTH IS NOW GREATER THAN" + numberWithBlank(s.session.periodCount) +
                       "PERIODS-MAKE IT SHORTER!   ";
    s.put(24, 1, line, errorLineColour(s.useColour()));
    if (s.session.beepOn == 1) s.rt.machine().bell();
  }
  return true;
}

void drawFooterKeys(Scheduler& s) {
  s.put(25, 14, "F1=FWD  F3=BACK", Role::normal);
  s.put(25, 32, "F2=BEGIN  F4=END", Role::normal);
  if (s.displayKind == 'G' || s.displayKind == 'L') s.put(25, 51, "F5=LEFT  F6=RIGHT", Role::normal);
}

void drawCurrentScreen(Scheduler& s) {
  if (!drawCompletionLine(s)) return;
  switch (s.displayKind) {
    case 'T': drawTasksScreen(s); break;
    case 'L': drawLevelScreen(s); break;
    default: drawGraphScreen(s); break;
  }
  drawFooterKeys(s);
}

}  // namespace kv6::sched
