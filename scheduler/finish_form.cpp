#include "scheduler/finish_form.h"

#include "common/forms.h"
#include "common/numbers.h"
#include "scheduler/command_line.h"

namespace kv6::sched {

namespace {

constexpr FormSpec kFinishForm[] = {
    {"021315CM", " Command ", ""},
    {"194030", "                Task Description ", ""},
    {"204003PC", " Enter Percentage Complete 0-100 ", "100"},
    {"214008DP", "   Enter Date Or Period Finished ", ""},
    {"END", "", ""},
};

void warnings(Scheduler& s, int x) {
  const TaskTable& table = *s.table;
  const Task& t = table.task(x);
  const Colour warn = warningColour(s.useColour());
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) {
    if (table.task(t.dependencies[k]).finished()) continue;
    s.put(22, 12, " WARNING-017  Task " + s.commandNumberText + " Has Unfinished Predecessors. ", warn);
    break;
  }
  for (int p = 1; p <= table.taskCount; ++p) {
    const Task& later = table.at(p);
    for (int k = 1; k <= kDependencySlots && later.dependencies[k] != 0; ++k) {
      if (later.dependencies[k] != x) continue;
      if (later.finished()) {
        s.put(23, 12, " WARNING-017  Task " + s.commandNumberText + " Has Finished Successors. ", warn);
        return;
      }
      break;  // this successor is unfinished: on with the next position
    }
  }
}

}  // namespace

float finishPeriodFor(Scheduler& s, int percent, const std::string& periodText) {
  if (percent < 100) return 0;
  int period = periodOfTypedText(periodText, s.currentYear(), s.session, true);
  return static_cast<float>(period + s.dailyShift);
}

void finishTask(Scheduler& s) {
  TaskTable& table = *s.table;
  if (s.currentPosition < 1 || s.currentPosition > table.taskCount) return;
  const int x = table.displayOrder[s.currentPosition];
  Task& t = table.task(x);

  Form form(s.rt);
  openCommandForm(s, form, " FIN  ", kFinishForm);
  s.put(18, 30, " Finishing Task " + s.commandNumberText + " ", Role::commandLabel);
  warnings(s, x);

  const double defaultFinish = t.finished() ? t.finishPeriod - s.dailyShift
                                            : static_cast<double>(t.earlyStart) + t.duration - s.dailyShift;
  form.setValue(2, t.description);
  if (t.percentDone > 0) form.setValue(3, plainNumberText(t.percentDone));
  form.setValue(4, plainNumberText(singleOf(defaultFinish)));
  showCommandForm(s, form, 3);
  const bool accepted = editUntilAccepted(form);
  s.pendingCommand = form.value(1);
  if (!accepted) return;
  s.session.definitionChanged = 1;
  // A ">" link task takes its progress from its own project: only the changed flag results.
  // The task's own description decides, not the Description field, whose edits are never
  // stored: a ">" typed there must not stop a plain task's progress from being recorded, and
  // a ">" erased there must not record progress that the linked project overwrites at the
  // next load.
  if (!t.description.empty() && t.description[0] == '>') return;
  const int percent = static_cast<int>(numericValue(form.value(3)));
  t.percentDone = static_cast<int16_t>(percent);
  t.finishPeriod = finishPeriodFor(s, percent, form.value(4));
  s.reschedule();
}

}  // namespace kv6::sched
