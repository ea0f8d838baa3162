#include "scheduler/scheduler_program.h"

#include "common/calendar.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/frame.h"
#include "common/kept_files.h"
#include "common/messages.h"
#include "common/project_file.h"
#include "scheduler/command_line.h"
#include "scheduler/completion_line.h"
#include "scheduler/finish_form.h"
#include "scheduler/move_sort_renumber.h"
#include "scheduler/save_and_leave.h"
#include "scheduler/scheduler_state.h"
#include "scheduler/status_frame.h"
#include "scheduler/task_form.h"
#include "scheduler/task_table.h"
#include "platform/ending.h"
#include "platform/terminal_restore.h"

namespace kv6 {

namespace sched {

namespace {

// The project file "B:NAME.KVP": title before the first ".", drive letter, name between ":"
// and ".".
void splitProjectFile(Scheduler& s) {
  const std::string& file = s.session.projectFile;
  std::size_t dot = file.find('.');
  s.projectTitle = file.substr(0, dot);
  s.projectDrive = file.empty() ? std::string() : file.substr(0, 1);
  std::size_t colon = file.find(':');
  std::size_t nameStart = colon == std::string::npos ? 0 : colon + 1;
  std::size_t nameEnd = dot == std::string::npos ? file.size() : dot;
  // "B:NAME.KVP" has its colon at 1 and its dot at 6, so four characters are taken from index 2.
  // Without the test, a dot before the colon would make the unsigned length wrap.
  s.projectName = nameEnd > nameStart ? file.substr(nameStart, nameEnd - nameStart) : std::string();
}

// A task file that did not check out is kept as found, with its definition, before anything
// can replace it; when no copy can be made the project is not opened as if it were whole.
// A write-protected or faulty disk brings its message (38, 46): RETURN tries again, ESC gives
// up. Given up, or failed otherwise, the main menu says that no copy could be kept (66).
void keepTaskFileAsFound(Scheduler& s, const LoadReport& report) {
  KeptPair kept;
  for (;;) {
    kept = keepProjectAsFound(s.rt.machine().disk, s.session.projectFile);
    if (kept.error == 0) break;
    recordFailure(s.rt, kept.error, fileplace::keepAsFound);
    const bool diskTrouble = kept.error == err::permissionDenied || isDiskError(kept.error);
    if (diskTrouble && retryDialogue(s.rt, kept.error)) continue;
    break;
  }
  s.loadLines = damagedTaskFileLines(report, s.table->taskCount, kept, s.session.projectFile);
  if (kept.error != 0) {
    // The project is not opened: only the last line (66) concerns the menu.
    s.session.menuLines = {s.loadLines.back()};
    s.rt.closeAllFiles();
    handOver("KV6C");
  }
}

void startUp(Scheduler& s) {
  SessionState& session = s.session;
  startProgram(s.rt);
  s.capacity = capacity(s.rt.machine().freeMemory);
  s.runner = trappedRunner(s.rt);

  s.levelResource = padded(session.resourceCodes[1], 4);
  const std::string& first = session.initialScreen;
  s.displayKind = (first == "T" || first == "L" || first == "G") ? first[0] : 'G';
  s.fullScreen = session.helpMenu != "Y";
  s.listRows = s.fullScreen ? 19 : 13;
  s.commandMode = 'H';
  s.topPosition = 1;
  s.currentPosition = 1;

  splitProjectFile(s);
  alignStartToScale(session);

  showStatusBox(s, "Reading Project Tasks");
  if (session.openProject) {
    // A copy that had the project open when its definition was read may have closed it since.
    session.openProject->claimAgain(s.rt.machine().disk);
    session.openProject->restamp(s.rt.machine().disk, taskFileName(session.projectFile));
  }
  s.newProjectUnsaved = session.newProject == "Y";  // loadTasks clears the flag
  LoadReport report = loadTasks(s.rt.machine().disk, session, *s.table, s.runner);
  if (report.error != 0) handOverMissingFile(s.rt, session.missingFile);
  s.linkMessageDue = report.linkFileMissing;
  s.readOnlyDue = session.openProject && session.openProject->readOnly();
  if (report.damaged()) keepTaskFileAsFound(s, report);

  showStatusBox(s, "Computing Today's Period");
  s.todayPeriod = todayPeriod(session, s.rt.machine().clock.now());
  s.dailyShift = session.timeScale == "D" ? 1 : 0;

  s.setFirstShownPeriod(periodOfDate(session, session.startDate));
  s.pendingCommand.clear();

  if (session.criticalPath == "Y") showStatusBox(s, "Computing Critical Path");
  s.reschedule();
}

void carryOut(Scheduler& s) {
  switch (s.commandMode) {
    case 'A': addTask(s); break;
    case 'C': changeTask(s); break;
    case 'D': deleteTask(s); break;
    case 'F': finishTask(s); break;
    case 'M': moveCommand(s); break;
    case 'O': sortCommand(s); break;
    case 'R': renumberCommand(s); break;
    case 'S': saveCommand(s); break;
    // An unlisted letter changes nothing, and the main loop goes back to 'H'.
    default: break;
  }
}

// At an ending by a signal (or an unexpected error), edits not yet saved are written as a
// recovery pair beside the project; the user's own files are not touched. The definition
// forms' unsaved entries are not kept: only what the session and the table hold.
void keepUnsavedWork(Scheduler& s) {
  if (s.session.definitionChanged != 1 || s.session.demoMode()) return;
  KeptPair kept;
  runFileOp(s.runner, fileplace::keepUnsaved, [&] {
    kept = keepUnsavedProject(s.rt.machine().disk, s.session, *s.table);
    return kept.error;
  });
  if (kept.error == 0)
    setPartingNote("kv6c: unsaved edits kept as project " + kept.name + "\n");
  else
    setPartingNote("kv6c: the unsaved edits could not be kept (disk error " +
                   std::to_string(kept.error) + "); the saved project is as it was\n");
}

// The error screen for more failures than the log holds ends this run as an unexpected error
// would: the edits not yet saved are kept as at an ending by a signal (outside the error trap,
// whose log is full); the next start of the main menu names the pair.
void keepUnsavedWorkAtTheErrorScreen(Scheduler& s) {
  if (s.session.definitionChanged != 1 || s.session.demoMode()) return;
  keepUnsavedProject(s.rt.machine().disk, s.session, *s.table);
}

void runCommands(Scheduler& s) {
  while (true) {
    s.commandMode = 'H';
    bool again = true;
    while (again) {
      again = false;
      drawStatusFrame(s);
      drawCurrentScreen(s);
      if (!s.pendingCommand.empty()) {
        std::string pending = s.pendingCommand;
        s.pendingCommand.clear();
        // A display command typed into a command's own form ("T", "12", ",30") is shown at
        // once rather than at the next command.
        bool refused = dispatchCommand(s, pending, nullptr);
        if (!refused && s.commandMode == 'H') {
          again = true;
          continue;
        }
      }
      if (s.commandMode != 'H') break;
      LineEnd end = commandLine(s);
      if (end == LineEnd::escape) {
        leaveToMenu(s);
        s.commandMode = 'H';
        again = true;
      } else if (end == LineEnd::lineFeed) {
        s.lineFeedJump = true;
        again = true;
      }
    }
    carryOut(s);
  }
}

}  // namespace

void runScheduler(Scheduler& s) {
  startUp(s);
  WorkKeeperScope keeper([&s] { keepUnsavedWork(s); });
  try {
    runCommands(s);
  } catch (const HandOverSignal& next) {
    if (next.target == "KV6E" && s.session.missingFile.empty()) keepUnsavedWorkAtTheErrorScreen(s);
    throw;
  }
}

}  // namespace sched

namespace {

class SchedulerProgram : public Program {
 public:
  explicit SchedulerProgram(Context& ctx) : Program(ctx) {}
  void run() override {
    auto state = std::make_unique<sched::Scheduler>(context());
    sched::runScheduler(*state);
  }
};

}  // namespace

std::unique_ptr<Program> makeSchedulerProgram(Context& ctx) { return std::make_unique<SchedulerProgram>(ctx); }

}  // namespace kv6
