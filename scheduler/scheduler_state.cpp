/*
 * Implements the shared state's helpers: clipped drawing in role colours, the period window with
 * its headings, rescheduling, and the facts handed to the command parser. Drawing goes through
 * `put`, which leaves its colour set on the screen. The free functions at the end give dates and
 * texts the fixed widths that forms and lists rely on.
 */
#include "scheduler/scheduler_state.h"

#include "common/calendar.h"
#include "common/numbers.h"
#include "common/project_file.h"
#include "scheduler/critical_path.h"
#include "scheduler/task_table.h"

namespace kv6::sched {

// `session` refers to the context's own session, so changes made through it outlive this state.
Scheduler::Scheduler(Context& ctx)
    : rt(ctx, ProgramId::KV6S), session(ctx.session), table(std::make_unique<TaskTable>()) {}

int Scheduler::available() const { return kv6::available(*table, capacity); }

void Scheduler::setRole(Role role) { setColour(screen(), roleColour(role, rt.useColour)); }

void Scheduler::put(int row, int col, std::string_view text, Role role) {
  put(row, col, text, roleColour(role, rt.useColour));
}

void Scheduler::put(int row, int col, std::string_view text, Colour colour) {
  // Set before the range test, so even a text outside the screen changes the current colour.
  setColour(screen(), colour);
  // Text is clipped at the end of the row, never wrapped onto the next one.
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  // At column 78 of 80 there is room for 3 characters.
  std::size_t room = static_cast<std::size_t>(kCols - col + 1);
  screen().writeAt(row, col, text.substr(0, room));
}

void Scheduler::clearFormArea() {
  for (int row = kFormTopRow; row <= 24; ++row) put(row, 1, std::string(79, ' '), Role::formClear);
}

std::string Scheduler::currentYear() const {
  DateTime now = rt.ctx.machine.clock.now();
  int yy = now.year % 100;
  // Both digits are kept: 2005 gives "05".
  return std::string{static_cast<char>('0' + yy / 10), static_cast<char>('0' + yy % 10)};
}

void Scheduler::rebuildHeadings() {
  headings = buildPeriodHeadings(session.projectCalendar, session.periodCount, firstShownPeriod, timeScale());
}

void Scheduler::setFirstShownPeriod(int period) {
  // Periods count from 1, so 0 or a negative scroll result becomes 1.
  firstShownPeriod = period < 1 ? 1 : period;
  rebuildHeadings();
}

void Scheduler::reschedule() { computeSchedule(*table, session.periodCount); }

CommandContext Scheduler::commandContext() const {
  CommandContext c;
  // An empty table leaves both task fields at their defaults, as displayOrder[1] holds no task.
  if (table->taskCount > 0) {
    c.firstTask = table->displayOrder[1];
    c.lastTask = table->displayOrder[table->taskCount];
  }
  c.currentYear = currentYear();
  return c;
}

std::string slashDate(const SessionState& session, int period) {
  std::string date = periodReportDate(session, period);
  // A result of any other length counts as no date.
  if (date.size() != 8) return "  /  /  ";
  if (date[0] == ' ') date[0] = '0';
  return date;
}

std::string numberWithBlank(double value) { return numberText(value) + " "; }

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace kv6::sched
