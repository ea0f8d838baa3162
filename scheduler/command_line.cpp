/*
 * Runs the command form and turns each typed text into settings in the shared Scheduler.
 * commandLine keeps the form open until dispatchCommand accepts a text. dispatchCommand parses it,
 * checks the letter and task number, then sets the command mode, display kind, list position and
 * shown period, and last lets navigate apply F1 to F6. The other helpers serve the forms of single
 * commands, which are opened, filled by their caller, shown and then edited until accepted.
 */
#include "scheduler/command_line.h"

#include <array>

#include "common/messages.h"
#include "common/numbers.h"
#include "scheduler/graph_bar.h"
#include "scheduler/save_and_leave.h"
#include "scheduler/task_table.h"

namespace kv6::sched {

namespace {

constexpr std::array<std::string_view, 6> kHelpPanel{
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xBB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA  A  ADD       M  MOVE       \xBA   T  TASKS  H  HELP   \xBA",
    "\xBA  C  CHANGE    O  SORT       \xBA   G  GRAPH  L  LEVEL  \xBA",
    "\xBA  D  DELETE    R  RENUMBER   \xBA   x   Go to Task x    \xBA",
    "\xBA  F  FINISH    S  SAVE       \xBA   ,x  Go to Period x  \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xBC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
};

constexpr std::string_view kLegendTop = "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
constexpr std::string_view kLegendBottom = "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC";

// `symbol` is an index into the list symbolsFrom builds from the session's codes, not a character,
// so the legend follows the session's setting.
struct LegendLine {
  std::string_view text;
  int symbol;
  Role role;
};
constexpr std::array<LegendLine, 4> kLegend{{
    {"    Normal     \xBA", 2, Role::normalBar},
    {"  Critical     \xBA", 1, Role::criticalMark},
    {"     Float     \xBA", 3, Role::normalBar},
    {"  Finished     \xBA", 4, Role::finishedBar},
}};

constexpr FormSpec kCommandForm[] = {
    {"021315CM", " Command ", ""},
    {"END", "", ""},
};

// The order gives the field numbers: Command 1, Resource 2, Scale 3. Command must stay first here
// and in kCommandForm, because commandLine reads both through value(1).
constexpr FormSpec kLevelCommandForm[] = {
    {"021315CM", " Command ", ""},
    {"031304RS", " Resource ", ""},
    {"041303SC", "    Scale ", ""},
    {"END", "", ""},
};

bool oneOf(char c, std::string_view letters) { return c != 0 && letters.find(c) != std::string_view::npos; }

void navigate(Scheduler& s) {
  const auto& hit = s.rt.functionKeyFlags;
  // One less than the rows shown, so paging keeps one task in view: with 13 rows, F1 goes from
  // position 1 to 13, the last row before.
  const int page = s.listRows - 1;
  const int count = s.taskCount();
  const int endPeriod = s.table->schedule.endPeriod;
  if (hit[1]) {
    if (s.displayKind == 'L') {
      s.codeListStart = 31;
    } else {
      s.topPosition += page;
      // Past the last task the list falls back to a full last page: with 20 tasks and a page of
      // 12, position 13 becomes 25 and then 8, showing 8 to 20. A list shorter than the screen
      // gives 0 or less, hence the floor of 1.
      if (s.topPosition > count) s.topPosition = count - page;
      if (s.topPosition < 1) s.topPosition = 1;
    }
  }
  if (hit[2]) {
    s.topPosition = 1;
    s.setFirstShownPeriod(1);
  }
  if (hit[3]) {
    if (s.displayKind == 'L') {
      s.codeListStart = 1;
    } else {
      s.topPosition -= page;
      if (s.topPosition < 1) s.topPosition = 1;
    }
  }
  if (hit[4]) {
    s.topPosition = count - page;
    if (s.topPosition < 1) s.topPosition = 1;
    s.setFirstShownPeriod(endPeriod - 15);
  }
  if (hit[5]) s.setFirstShownPeriod(s.firstShownPeriod - 15);
  if (hit[6]) {
    int first = s.firstShownPeriod + 15;
    // The window covers first to first + 15. With endPeriod 40 and period 20 shown first, 35 would
    // run to 50, so 25 is taken and the window ends at 40.
    if (first + 15 > endPeriod) first = endPeriod - 15;
    s.setFirstShownPeriod(first);
  }
}

}  // namespace

void drawHelpPanel(Scheduler& s) {
  if (s.fullScreen) return;
  for (int i = 0; i < 6; ++i) s.put(kFormTopRow + i, 5, kHelpPanel[static_cast<std::size_t>(i)], Role::normal);
  s.put(18, 11, " PRIMARY COMMANDS ", Role::panelTitle);
  s.put(18, 39, " DISPLAY COMMANDS ", Role::panelTitle);
  if (s.displayKind != 'G') return;
  s.put(18, 60, kLegendTop, Role::normal);
  for (int i = 0; i < 4; ++i) {
    const LegendLine& line = kLegend[static_cast<std::size_t>(i)];
    s.put(19 + i, 60, line.text, Role::normal);
    // Three copies go over the blanks at columns 71 to 73 of the text just drawn, so the text must
    // be put first and keep those columns free.
    char symbol = static_cast<char>(symbolsFrom(s.session.symbolCodes)[line.symbol]);
    s.put(19 + i, 71, std::string(3, symbol), line.role);
  }
  s.put(23, 60, kLegendBottom, Role::normal);
  s.put(18, 62, " SYMBOLS ", Role::panelTitle);
}

void attachLeaveKeys(Scheduler& s, Form& form) {
  form.keyMask = s.keyMask;
  // The routine holds a reference to the scheduler, so `s` must outlive the form.
  form.leaveRoutine = [&s](int key) { leaveScheduler(s, key); };
}

bool leaveCalledOff(const Form& form) {
  return form.functionKeyHit(7) || form.functionKeyHit(8) || form.functionKeyHit(10);
}

void openCommandForm(Scheduler& s, Form& form, std::string_view modeWord, Colour modeColour,
                     std::span<const FormSpec> lines) {
  s.put(1, 2, modeWord, modeColour);
  // Texts that a caller draws in the form area must follow this call, as the heading and warnings
  // of finishTask do; drawn earlier they would be wiped here.
  s.clearFormArea();
  form.loadForm(lines);
  attachLeaveKeys(s, form);
}

void openCommandForm(Scheduler& s, Form& form, std::string_view modeWord, std::span<const FormSpec> lines) {
  openCommandForm(s, form, modeWord, roleColour(Role::commandLabel, s.useColour()), lines);
}

void showCommandForm(Scheduler& s, Form& form, int focus) {
  form.currentField = focus;
  s.setRole(Role::normal);
  form.drawForm();
}

bool editUntilAccepted(Form& form) {
  while (true) {
    form.editForm();
    // ESC is tested before fieldError, so the form can be left while a field still holds a refused
    // value.
    if (form.escapeHit()) return false;
    if (leaveCalledOff(form) || form.fieldError != 0) continue;
    return true;
  }
}

LineEnd commandLine(Scheduler& s) {
  drawHelpPanel(s);
  Form form(s.rt);
  const bool level = s.displayKind == 'L';
  if (level) {
    if (s.levelScale == 0) s.levelScale = 5;
    form.loadForm(kLevelCommandForm);
    form.setValue(2, s.levelResource);
    form.setValue(3, plainNumberText(s.levelScale));
  } else {
    form.loadForm(kCommandForm);
  }
  attachLeaveKeys(s, form);
  showCommandForm(s, form, 1);
  while (true) {
    form.editForm();
    if (form.escapeHit()) return LineEnd::escape;
    if (leaveCalledOff(form)) continue;
    const bool lineFeed = form.lineFeedHit();
    LevelFields fields;
    if (level) fields = LevelFields{form.value(2), form.value(3)};
    // After a refusal the loop goes back to the Command field without reloading the form or
    // presetting Resource and Scale again.
    if (dispatchCommand(s, form.value(1), level ? &fields : nullptr)) {
      form.currentField = 1;
      continue;
    }
    return lineFeed ? LineEnd::lineFeed : LineEnd::command;
  }
}

bool dispatchCommand(Scheduler& s, std::string_view text, const LevelFields* levelFields) {
  ParsedCommand cmd = parseCommand(text, s.commandContext(), s.session);
  if (cmd.message != 0) {
    showMessage(s.rt, cmd.message);
    return true;
  }
  // Period, letter and number text are stored ahead of the checks below, so they stay set even
  // when the command is then refused.
  if (cmd.hasPeriod) s.setFirstShownPeriod(cmd.period);
  s.commandLetter = cmd.letter;
  s.commandNumberText = cmd.numberText;

  if (levelFields) {
    s.levelResource = padded(levelFields->resource, 4);
    s.levelScale = singleOf(numericValue(levelFields->scale));
  }

  const char letter = cmd.letter;
  int message = 0;
  if (oneOf(letter, "CDF") && !cmd.hasNumber()) {
    message = 12;
  } else if (oneOf(letter, "HLOSR") && cmd.hasNumber()) {
    // A bare A arrives with the last task's number filled in by parseCommand, so 0 here means A0
    // was typed or the table is empty. Position 0 lies before the first task.
    message = 13;
  } else if (letter == 'A' && numericValue(cmd.numberText) == 0) {
    s.currentPosition = 0;
  } else if (cmd.hasNumber()) {
    double number = numericValue(cmd.numberText);
    // The limit is compared as a double before the cast, because a long run of digits may not fit
    // an int.
    int position = number > kTaskSlots ? kNotFound : findPosition(*s.table, static_cast<int>(number));
    if (position == kNotFound) {
      message = 11;
    } else {
      s.currentPosition = position;
    }
  }
  if (message == 0 && letter != 0 && !oneOf(letter, "ACDFGHLMOPRST")) {
    message = 10;
    s.commandMode = 'H';
  }
  if (message != 0) {
    showMessage(s.rt, message);
    return true;
  }

  // T, G and an empty command change only what is displayed and leave the current mode alone; L
  // sets both the mode and the display.
  if (letter != 'T' && letter != 'G' && letter != 0) s.commandMode = letter;
  if (oneOf(letter, "LTG")) s.displayKind = letter;
  if (letter == 'H') {
    s.fullScreen = !s.fullScreen;
    // The six rows gained or lost are those of the help panel, which drawHelpPanel leaves out in
    // full screen.
    s.listRows = s.fullScreen ? 19 : 13;
  }
  // T12 switches to TASKS and puts task 12 at the top of the list; a plain 12 arrives as P and
  // keeps the current display.
  if (letter == 'P' || (oneOf(letter, "TG") && cmd.hasNumber())) {
    s.topPosition = s.currentPosition < 1 ? 1 : s.currentPosition;
    s.commandMode = 'H';
  }
  if (letter == 'A' && s.available() <= 0) {
    showMessage(s.rt, 33);
    s.commandMode = 'H';
    s.pendingCommand.clear();
    return true;
  }
  // Runs after the switches above, so paging uses the new display kind and row count. An empty
  // text has letter 0 and no number and passes the checks, which lets a function key work alone.
  navigate(s);
  s.pendingCommand.clear();
  return false;
}

}  // namespace kv6::sched
