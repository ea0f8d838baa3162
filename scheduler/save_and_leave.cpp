#include "scheduler/save_and_leave.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/baseline_file.h"
#include "common/demo_playback.h"
#include "common/edited_file.h"
#include "common/file_chooser.h"
#include "common/forms.h"
#include "common/frame.h"
#include "common/kept_files.h"
#include "common/keyboard.h"
#include "common/messages.h"
#include "common/project_file.h"
#include "common/save_recovery.h"
#include "scheduler/command_line.h"

namespace kv6::sched {

namespace {

// Whether the project may be saved at `path`: over its own pair only when no other copy has it
// open and nothing changed it on disk unasked; under another name only when no other copy has
// that one open. The refusal is on the message line.
bool maySaveAt(Scheduler& s, const std::string& path) {
  EditedFile* open = s.session.openProject.get();
  if (path == s.session.projectFile) return !open || open->maySave(s.rt);
  return !openInAnotherCopy(s.rt, path, shownFileName(path));
}

// What the session says about the project's own files on disk: the record layout the next
// program reads its task file in, its length and percent complete, and whether the edits in
// the table are still unsaved. A copy saved under another name leaves the project's own files
// as they were, so the session goes on describing them: the report programs and the next
// start of the scheduler read the project's own task file in its own layout, and leaving
// still asks about the edits that the project itself does not hold.
struct ProjectFileState {
  std::string projectLength;
  std::string percentComplete;
  std::string projectVersion;
  int16_t definitionChanged = 0;
};

ProjectFileState projectFileState(const SessionState& session) {
  return {session.projectLength, session.percentComplete, session.projectVersion, session.definitionChanged};
}

void restoreProjectFileState(SessionState& session, const ProjectFileState& state) {
  session.projectLength = state.projectLength;
  session.percentComplete = state.percentComplete;
  session.projectVersion = state.projectVersion;
  session.definitionChanged = state.definitionChanged;
}

// A pair the package kept beside a project (the recovery pair "B:HOUSE$", the copy as found
// "B:HOUSE!") is that project's own plan: `pair` is one of the names kept from `project`.
bool keptFrom(const std::string& pair, const std::string& project) {
  const std::optional<FileName> p = parseFileName(pair), q = parseFileName(project);
  if (!p || !q || p->drive != q->drive) return false;
  for (char mark : {kRecoveryMark, kKeptMark}) {
    const std::vector<std::string> names = markedNames(q->name, mark);
    if (std::find(names.begin(), names.end(), p->name) != names.end()) return true;
  }
  return false;
}

// What a save at `path` does with the baseline file under that name, and the line that says
// what became of one there that was not the project's.
struct BaselinesOfTheSave {
  BaselinesAtTarget atTarget;
  ScreenLine notice;  // number 0: nothing to say
  int error = 0;      // the project's own baseline file could not be read: nothing is saved
};

// Over its own files a project's baselines stay as they are. Under another name it is the same
// project: its baselines (its own name's baseline file, read as it is) go with it into the
// same unit, and without baselines of its own a baseline file found there, another project's,
// is removed so that the copy is never measured against another plan. A new project not yet
// saved has none: a baseline file under its own name is another project's too. A pair kept
// beside a project and saved back under the project's name takes the changes over: the
// project's baselines stay, unless the pair has baselines of its own.
BaselinesOfTheSave baselinesOfTheSave(Scheduler& s, const std::string& path) {
  BaselinesOfTheSave out;
  const bool ownName = path == s.session.projectFile;
  if (ownName && !s.newProjectUnsaved) return out;
  Disk& disk = s.rt.machine().disk;
  std::string own;
  bool hasOwn = false;
  if (!s.newProjectUnsaved) {
    const std::string source = baselineFileName(s.session.projectFile);
    if (disk.exists(source) == err::ok) {
      out.error = runFileOp(s.runner, fileplace::readBaselines, [&] {
        own.clear();
        return disk.readFile(source, own);
      });
      if (out.error != 0) return out;
      hasOwn = true;
    }
  }
  if (!hasOwn && keptFrom(s.session.projectFile, path)) return out;
  const std::string target = baselineFileName(path);
  std::string found;
  const bool there = disk.readFile(target, found) != err::fileNotFound;
  using Action = BaselinesAtTarget::Action;
  if (hasOwn) {
    out.atTarget = {Action::write, own};
    if (there && found != own) out.notice = {msg::baselinesReplaced, {}, target};
  } else {
    out.atTarget = {Action::remove, ""};
    if (there) out.notice = {msg::baselinesRemoved, {}, target};
  }
  return out;
}

constexpr FormSpec kSaveForm[] = {
    {"021315CM", " Command ", ""},
    {"204001DD", "           Disk Drive ", ""},
    {"214008NB", " Enter Save File Name ", ""},
    {"END", "", ""},
};

void bell(Scheduler& s) {
  if (s.session.beepOn == 1) s.rt.machine().bell();
}

// Shows the question (unless nothing is unsaved) and waits for "Y" or "N"; any other key
// beeps and waits again. Empty script keys are passed over.
bool answeredYes(Scheduler& s, int message) {
  if (s.session.definitionChanged == 0) return true;
  showMessage(s.rt, message);
  while (true) {
    Key k = readKey(s.rt);
    if (isNoKey(k)) continue;
    if (k.ch == 'Y' || k.ch == 'y') return true;
    if (k.ch == 'N' || k.ch == 'n') return false;
    bell(s);
  }
}

// "N": the message line is cleared in the background colours and the cursor goes back where
// it was; the form goes on in its own colours.
void callOff(Scheduler& s, int row, int col) {
  s.put(24, 2, std::string(78, ' '), Role::background);
  s.setRole(Role::normal);
  s.screen().locate(row, col);
}

[[noreturn]] void toDemo(Scheduler& s) {
  s.rt.closeAllFiles();
  handOver("KV6D");
}

}  // namespace

void leaveScheduler(Scheduler& s, int key) {
  TextScreen& screen = s.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  if (key == 8 && s.session.quickPrintReport.empty()) {
    showMessage(s.rt, 40);
    readKey(s.rt);
    // The key was pressed: "PRESS ANY KEY" must not stay on the line while the form goes on.
    callOff(s, row, col);
    return;
  }
  const bool yes = answeredYes(s, key == 8 ? 41 : 15);
  if (s.session.demoRunning()) toDemo(s);
  if (!yes) {
    callOff(s, row, col);
    return;
  }
  if (key == 7) handOver("KV6R");
  if (key == 8) handOver("KV6P");
  returnToSystem(s.rt);
}

void leaveToMenu(Scheduler& s) {
  TextScreen& screen = s.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  const bool yes = answeredYes(s, 16);
  if (s.session.demoRunning()) toDemo(s);
  if (!yes) {
    callOff(s, row, col);
    return;
  }
  if (!s.session.demoMode()) s.rt.closeAllFiles();
  handOver("KV6C");
}

void saveCommand(Scheduler& s) {
  Form form(s.rt);
  openCommandForm(s, form, " SAVE ", kSaveForm);
  form.setValue(2, s.projectDrive);
  form.setValue(3, s.projectName);
  showCommandForm(s, form, 3);
  bool failed = false;
  ScreenLine refused;  // the last attempt's refusal for leftovers kept as found
  while (editUntilAccepted(form)) {
    s.rt.saveFailed = false;
    // Blanks typed into the name are not part of it, as in every file name field.
    const std::string path = form.value(2) + ":" + withoutBlanks(form.value(3)) + ".KVP";
    if (!maySaveAt(s, path)) {
      // Refused, not failed: the form stays for another name, or ESC keeps the edits unsaved.
      s.setRole(Role::normal);
      form.currentField = 3;
      continue;
    }
    const ProjectFileState own = projectFileState(s.session);
    const BaselinesOfTheSave baselines = baselinesOfTheSave(s, path);
    const int error = baselines.error != 0 ? baselines.error
                                           : saveProject(s.rt.machine().disk, s.session, *s.table,
                                                         path, s.runner, baselines.atTarget);
    failed = error != 0 || s.rt.saveFailed;
    if (!failed) {
      if (path != s.session.projectFile) {
        restoreProjectFileState(s.session, own);
      } else {
        s.newProjectUnsaved = false;
        if (s.session.openProject) s.session.openProject->saved(s.rt.machine().disk);
      }
      s.savedLine = savedLine(s.rt);
      if (baselines.notice.number != 0) s.loadLines.push_back(baselines.notice);
      break;
    }
    // The trap shows 35 or 38 for disk errors; any other failure (a name the disk refuses)
    // must not pass for a save either. Refused for another save's leftovers kept as found:
    // 51 names them, here and on the frame after ESC.
    refused = refusalLine(s.rt, error);
    if (refused.number != 0) showScreenLine(s.rt, refused);
    else if (!s.rt.saveFailed) showBuiltInMessage(s.rt, msg::saveFailed);
    s.setRole(Role::normal);
    form.currentField = 3;
  }
  s.rt.saveFailed = false;
  // Given up with ESC after a failure: the redrawn screen still says the project was not
  // saved; the table keeps every edit.
  s.notSavedDue = failed && refused.number == 0;
  if (failed && refused.number != 0) s.savedLine = refused;
  s.pendingCommand = form.value(1);
}

}  // namespace kv6::sched
