#pragma once
// The scheduler's working state for one run: the task table, the screen settings of the main
// loop and the small drawing helpers every scheduler screen uses. Made at program start and
// lost at the hand-over.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "common/task_file.h"
#include "scheduler/command_parser.h"
#include "scheduler/period_headings.h"
#include "scheduler/scheduler_colours.h"

namespace kv6::sched {

inline constexpr int kFormTopRow = 18;  // rows 18-23 hold the help panel and the forms

// How the command line ended.
enum class LineEnd { command, escape, lineFeed };

struct Scheduler {
  explicit Scheduler(Context& ctx);

  Runtime rt;
  SessionState& session;
  std::unique_ptr<TaskTable> table;
  FileOpRunner runner;  // the error trap around every file operation
  int capacity = 250;

  // Main-loop state.
  char displayKind = 'G';  // 'T', 'G' or 'L'
  bool fullScreen = false;
  int listRows = 13;
  char commandMode = 'H';
  int topPosition = 1;
  int currentPosition = 1;
  int firstShownPeriod = 1;
  int todayPeriod = 0;
  int dailyShift = 0;
  std::string keyMask = "0000000001";
  std::string levelResource = "    ";
  float levelScale = 0;
  int codeListStart = 1;
  PeriodHeadings headings;

  // The project file split at start-up: title (before the first "."), drive letter, name.
  std::string projectTitle;
  std::string projectDrive;
  std::string projectName;

  // The last command: its letter and task number text as typed.
  char commandLetter = 0;
  std::string commandNumberText;
  std::string pendingCommand;   // typed into the Command field of a command's own form
  bool lineFeedJump = false;    // the last command line ended with Ctrl+Enter
  bool linkMessageDue = false;  // a link task's project file was missing at load: message 48
  // A task file that did not check out at load: the lines that say what was found and where
  // the file as found was kept (53 for task records left out, then 59, 60, 61 or 64), one a
  // frame from the first, before any command can save the table without them. A save says
  // here what became of a baseline file under its name that was not the project's (68, 69).
  std::vector<ScreenLine> loadLines;
  // This frame's message line says what the load found (53 or the notice above): message 9
  // waits for the next frame rather than hide it.
  bool loadNoticeShown = false;
  bool notSavedDue = false;     // the save form was left with ESC after a failed save: 35
  // The project's definition file was not there when it was opened, and the project has not
  // been saved under its own name since: a baseline file under its name is not its own.
  bool newProjectUnsaved = false;
  // A save met another save's leftovers in its folder: the line that says what it did with
  // them (70, 71 or 51), on the next frame.
  ScreenLine savedLine;
  bool readOnlyDue = false;     // the project is open in another copy: message 54 at the start
  int shownAvailable = 250;     // `available` as last drawn on the status bar

  TextScreen& screen() { return rt.screen(); }
  int taskCount() const { return table->taskCount; }
  int available() const;
  bool useColour() const { return rt.useColour; }

  // Draws text at a place in a role or colour; the colour stays set.
  void put(int row, int col, std::string_view text, Role role);
  void put(int row, int col, std::string_view text, Colour colour);
  void setRole(Role role);
  // Row 18-24 blanked (79 cells each) in role 1, before a command's form.
  void clearFormArea();
  // The two-digit year of today, for dates typed without a year.
  std::string currentYear() const;
  // Sets the first period of the GRAPH and LEVEL window and rebuilds the headings.
  void setFirstShownPeriod(int period);
  void rebuildHeadings();
  // computeSchedule over the table.
  void reschedule();
  CommandContext commandContext() const;
  char timeScale() const { return session.timeScale.empty() ? 'D' : session.timeScale[0]; }
};

// MM/DD/YY of a period's date as the scheduler's screens and forms show it: the calendar's
// report form with the month's leading zero written as "0" rather than a blank (code 1056 shows
// as "01/05/86", 12319 as "12/31/89"); "  /  /  " for a period without a date.
std::string slashDate(const SessionState& session, int period);
// The number form of the package followed by a blank: " 5 ", "-3 ".
std::string numberWithBlank(double value);
// A text cut or blank-padded to a width.
std::string padded(std::string_view text, std::size_t width);

}  // namespace kv6::sched
