#include "scheduler/task_form.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/forms.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/project_file.h"
#include "scheduler/command_line.h"
#include "scheduler/task_table.h"

namespace kv6::sched {

namespace {

// Field numbers of the task form.
namespace field {
// These numbers are places in kTaskForm, counted from 1. Numbers 8 and 19 are missing here because
// those entries are the two group labels.
constexpr int command = 1, description = 2, reference = 3, duration = 4, offset = 5, start = 6, cost = 7;
constexpr int firstDependency = 9;  // 9..18 = dependencies 1..10
constexpr int resourceCode(int k) { return 18 + 2 * k; }      // 20, 22, .. 28
constexpr int resourceQuantity(int k) { return 19 + 2 * k; }  // 21, 23, .. 29
}  // namespace field

// The order of the entries sets the field numbers, so inserting or moving one means changing the
// constants above as well.
constexpr FormSpec kTaskForm[] = {
    {"021315CM", " Command ", ""},
    {"191630LC", " Description ", ""},
    {"201606LC", "   Reference ", ""},
    {"204006NP", " Duration ", "1"},
    {"211603NO", "      Offset ", ""},
    {"221608DP", "  Start Date ", ""},
    {"231607NO", "        Cost ", ""},
    {"1864", " Dependencies ", ""},
    {"195004TD", "", ""},
    {"205004TD", "", ""},
    {"215004TD", "", ""},
    {"225004TD", "", ""},
    {"235004TD", "", ""},
    {"195804TD", "", ""},
    {"205804TD", "", ""},
    {"215804TD", "", ""},
    {"225804TD", "", ""},
    {"235804TD", "", ""},
    {"1880", "  Resource/Qty  ", ""},
    {"196504RS", "", ""},
    {"197306NR", "", ""},
    {"206504RS", "", ""},
    {"207306NR", "", ""},
    {"216504RS", "", ""},
    {"217306NR", "", ""},
    {"226504RS", "", ""},
    {"227306NR", "", ""},
    {"236504RS", "", ""},
    {"237306NR", "", ""},
    {"END", "", ""},
};

int16_t wholeValue(const std::string& text) {
  // Rounds to the nearest whole number, halves away from zero, so 2.5 becomes 3. The limits come
  // before the cast because a value such as 40000 does not fit 16 bits; it is stored as 32767.
  double v = std::round(numericValue(text));
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// A number as the change form shows it: no leading blank, "" for 0 when `emptyWhenZero`.
std::string preset(double value, bool emptyWhenZero) {
  if (emptyWhenZero && value == 0) return "";
  return plainNumberText(value);
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The labels of the two fields without a length, which the engine does not draw: each ends one
// column before its field's column ("  Resource/Qty  " at column 80 ends at column 79).
void drawGroupLabels(Scheduler& s) {
  // The label is 14 characters wide and starts at column 50, which makes it end at column 63.
  s.put(18, 64 - 14, " Dependencies ", Role::normal);
  s.put(18, 80 - 16, "  Resource/Qty  ", Role::normal);
}

// The period of the Start Date field: 0 when empty; a date through the calendar; a number as
// the period itself.
int16_t startPeriodOf(Scheduler& s, const std::string& text) {
  if (text.empty()) return 0;
  // The slash alone decides: "01/05/86" goes through the calendar, "12" means period 12.
  if (text.find('/') != std::string::npos)
    return static_cast<int16_t>(periodOfTypedText(text, s.currentYear(), s.session, false));
  return wholeValue(text);
}

struct EditOutcome {
  bool accepted = false;
  bool forwardLink = false;  // a ">" link task, resolved
  ProjectSummary summary;
};

// The task's own fields of the form (all but the Command field), as they stand.
std::vector<std::string> taskFieldValues(const Form& form) {
  std::vector<std::string> values;
  for (int n = field::description; n <= form.fieldCount(); ++n) values.push_back(form.value(n));
  return values;
}

// Runs the task form until its fields are accepted, ESC, or a form left untouched. Typing only
// a command into the Command field leaves the task untouched too: the command is carried out
// afterwards, and no task is added or stored that the user did not enter.
EditOutcome runTaskForm(Scheduler& s, Form& form, bool requireTyping) {
  EditOutcome out;
  bool typed = false;
  const std::vector<std::string> presets = taskFieldValues(form);
  while (true) {
    form.editForm();
    typed = typed || form.formChanged != 0;
    if (form.escapeHit()) return out;
    if (leaveCalledOff(form)) continue;
    if (requireTyping && (!typed || taskFieldValues(form) == presets)) return out;
    if (form.fieldError != 0) continue;
    const std::string& description = form.value(field::description);
    // A task file record whose description begins with the end mark ends the file for every
    // reader: the task and all after it would be lost at the next load.
    if (description.starts_with(kEndMarker)) {
      showMessage(s.rt, 67);
      s.setRole(Role::normal);
      form.currentField = field::description;
      continue;
    }
    if (!description.empty() && (description[0] == '<' || description[0] == '>')) {
      const bool forward = description[0] == '>';
      int16_t enteredStart = startPeriodOf(s, form.value(field::start));
      ProjectSummary summary =
          readProjectSummary(s.rt.machine().disk, s.session, description, forward, s.runner);
      if (!summary.found) {
        showMessage(s.rt, 48);
        s.setRole(Role::normal);
        form.currentField = field::description;
        continue;
      }
      form.setValue(field::description, summary.description);
      form.setValue(field::duration, numberText(summary.linkedLength));
      form.setValue(field::start, numberText(forward ? summary.linkedStartPeriod : enteredStart));
      out.forwardLink = forward;
      out.summary = summary;
    }
    out.accepted = true;
    return out;
  }
}

// Fields 2-7, the dependencies and the resources into task n.
void storeFields(Scheduler& s, const Form& form, Task& t) {
  // Cuts the text to the table's width. finishPeriod and percentDone have no field on the form and
  // are left to the callers.
  t.description = form.value(field::description).substr(0, kDescriptionWidth);
  t.reference = form.value(field::reference).substr(0, kReferenceWidth);
  t.duration = singleOf(numericValue(form.value(field::duration)));
  t.offset = wholeValue(form.value(field::offset));
  t.startPeriod = startPeriodOf(s, form.value(field::start));
  t.cost = singleOf(numericValue(form.value(field::cost)));
  for (int k = 1; k <= kDependencySlots; ++k) {
    // Fractions are dropped and numbers outside the table become 0, meaning an empty slot: 7.9
    // gives 7, -1 gives 0. Holes between slots are possible here, so callers must run
    // normaliseDependencies afterwards.
    double v = std::floor(numericValue(form.value(field::firstDependency + k - 1)));
    t.dependencies[k] = static_cast<int16_t>(v < 0 || v > kTaskSlots ? 0 : v);
  }
  for (int k = 1; k <= kResourceSlots; ++k) {
    // Stored at full width, so an empty field becomes all blanks and not an empty string.
    t.resourceCodes[k] = padded(form.value(field::resourceCode(k)), kResourceCodeWidth);
    t.resourceQuantities[k] = singleOf(numericValue(form.value(field::resourceQuantity(k))));
  }
}

void prepareForm(Scheduler& s, Form& form, std::string_view mode, const std::string& heading) {
  openCommandForm(s, form, mode, kTaskForm);
  s.put(18, 8, heading, Role::commandLabel);
}

void drawAndFocus(Scheduler& s, Form& form) {
  drawGroupLabels(s);
  showCommandForm(s, form, field::description);
}

void bellWhenFew(Scheduler& s) {
  // shownAvailable dates from the last frame, before the add: with 5 shown the bell rings, with 6
  // it does not.
  if (s.shownAvailable <= 5 && s.session.beepOn == 1) s.rt.machine().bell();
}

}  // namespace

void addTask(Scheduler& s) {
  TaskTable& table = *s.table;
  // Three separate limits: the capacity, the highest number a task may have, and the number of
  // entries. Gaps left by deleted tasks do not help with the first two, since both count from
  // highestTask.
  if (s.available() <= 0 || table.highestTask + 1 > kMaxTasks || table.taskCount >= kMaxTasks) {
    showMessage(s.rt, 33);
    return;
  }
  // Numbers follow the highest one used, not the count: tasks 1, 2 and 5 are followed by 6.
  const int newNumber = table.highestTask + 1;
  Form form(s.rt);
  prepareForm(s, form, " ADD  ",
              " Adding Task" + numberWithBlank(newNumber) + "After Task " + s.commandNumberText + " ");
  // Dependencies must stand before the new task: at the positions up to the one it follows.
  const int after = table.taskCount == 0 ? 0 : s.currentPosition;
  // The task being followed is allowed as well, because the new one will stand at after + 1. With
  // after = 3, positions 1 to 3 pass and position 4 fails. The lambda refers to the table, which
  // outlives this local form.
  form.checks.taskStandsBefore = [&table, after](int task) {
    int position = task > kTaskSlots ? kNotFound : findPosition(table, task);
    return position != kNotFound && position <= after;
  };
  drawAndFocus(s, form);
  EditOutcome outcome = runTaskForm(s, form, true);
  // Taken before the accepted test, so a command typed into a form that was then left still runs.
  s.pendingCommand = form.value(field::command);
  if (!outcome.accepted) return;

  // The last step that can refuse. Session and numbering change after it, so a refusal leaves both
  // as they were.
  if (!openGapAfter(table, after)) return;
  s.session.definitionChanged = 1;
  table.highestTask = newNumber;
  table.displayOrder[after + 1] = static_cast<int16_t>(newNumber);
  s.currentPosition = after;
  Task& t = table.task(newNumber);
  // Clears what an earlier task left in this slot. Numbers start again at 1 once the table has
  // been emptied, and removeAt does not wipe the slots.
  t = Task{};
  storeFields(s, form, t);
  t.finishPeriod = 0;
  t.percentDone = 0;
  if (outcome.forwardLink) {
    t.percentDone = static_cast<int16_t>(outcome.summary.linkedPercent);
    // A linked project at 100 percent makes the task finished at once: start 10 with duration 5
    // gives 15.
    if (t.percentDone == 100) t.finishPeriod = static_cast<float>(t.startPeriod) + t.duration;
  }
  // Before rescheduling, because loops over the dependencies stop at the first empty slot and a
  // hole would hide those behind it.
  normaliseDependencies(table, newNumber);
  s.reschedule();
  bellWhenFew(s);
}

void changeTask(Scheduler& s) {
  TaskTable& table = *s.table;
  const int position = s.currentPosition;
  if (position < 1 || position > table.taskCount) return;
  const int number = table.displayOrder[position];
  Task& t = table.task(number);
  Form form(s.rt);
  prepareForm(s, form, " CHG  ", " Changing Task " + s.commandNumberText + " ");
  form.setValue(field::description, t.description);
  form.setValue(field::reference, t.reference);
  form.setValue(field::duration, plainNumberText(t.duration));
  form.setValue(field::offset, preset(t.offset, true));
  // A start outside 1..kMaxPeriods leaves the field empty, which is stored as 0 when the form is
  // accepted.
  if (t.startPeriod > 0 && t.startPeriod <= kMaxPeriods) form.setValue(field::start, slashDate(s.session, t.startPeriod));
  form.setValue(field::cost, preset(t.cost, true));
  for (int k = 1; k <= kDependencySlots; ++k)
    form.setValue(field::firstDependency + k - 1, preset(t.dependencies[k], true));
  for (int k = 1; k <= kResourceSlots; ++k) {
    form.setValue(field::resourceCode(k), trimmedRight(t.resourceCodes[k]));
    form.setValue(field::resourceQuantity(k), preset(t.resourceQuantities[k], true));
  }
  // Strictly before, unlike in addTask: the task already has its position and may not depend on
  // itself.
  form.checks.taskStandsBefore = [&table, position](int task) {
    int p = task > kTaskSlots ? kNotFound : findPosition(table, task);
    return p != kNotFound && p < position;
  };
  drawAndFocus(s, form);
  EditOutcome outcome = runTaskForm(s, form, true);
  s.pendingCommand = form.value(field::command);
  if (!outcome.accepted) return;

  s.session.definitionChanged = 1;
  // Progress is not part of this form, so both values are carried across the edit.
  const float finish = t.finishPeriod;
  const int16_t percent = t.percentDone;
  storeFields(s, form, t);
  t.finishPeriod = finish;
  t.percentDone = percent;
  if (outcome.forwardLink) {
    t.percentDone = static_cast<int16_t>(outcome.summary.linkedPercent);
    // A task that was already finished keeps its own finish; the linked project sets one only for
    // an unfinished task.
    if (!t.finished() && t.percentDone == 100) t.finishPeriod = static_cast<float>(t.startPeriod) + t.duration;
  }
  normaliseDependencies(table, number);
  s.reschedule();
}

void deleteTask(Scheduler& s) {
  TaskTable& table = *s.table;
  s.put(1, 2, " DEL  ", Role::commandLabel);
  if (s.currentPosition < 1 || s.currentPosition > table.taskCount) return;
  removeAt(table, s.currentPosition);
  // Needed because removeAt also takes the task out of later tasks' dependencies, which can change
  // their dates.
  s.reschedule();
  s.session.definitionChanged = 1;
}

}  // namespace kv6::sched
