#pragma once
// The project definition file (NAME.KVP): a text data file of quoted items.
//   line 1  "PROJECT"
//   line 2  release ("2.0" / "1.0"), installation text
//   line 3  project name          line 4  project leader       line 5  start date MMDDYY
//   line 6  calendar file name    line 7  resource file name   line 8  time scale D/W/M
//   line 9  critical path Y/N     line 10 quick-print report   (release "2.0" only:)
//   line 11 project length        line 12 percent complete      (number texts, " 5", "-3")
// Release "1.0" files end after line 8. Readers take items in order, whatever their spread
// over lines; missing items read as "".
//
// Also the save of a whole project (definition and task file together, never half) and the
// summary read from another project's definition for link tasks.
#include <string>
#include <string_view>

#include "common/datafile.h"
#include "common/error_trap.h"
#include "common/session.h"
#include "common/task_file.h"
#include "platform/disk.h"

namespace kv6 {

// The scheduler's runner: every file operation under the program's error trap. A linked
// project that cannot be opened is expected (its link task is starred and message 48 shown):
// the failure is logged and the count goes back to 0, so only unexpected failures reach the
// error screen.
inline FileOpRunner trappedRunner(Runtime& rt) {
  return [&rt](int place, const std::function<int()>& op) {
    TrapOptions options;
    options.expected = place == fileplace::openLinkedProject;
    return trapped(rt, place, op, options);
  };
}

inline constexpr std::string_view kProjectTypeWord = "PROJECT";

// The items of a definition file, as read.
struct ProjectDefinition {
  std::string version;           // line 2, first item
  std::string installationText;  // line 2, second item (not kept in the session)
  std::string projectName;
  std::string projectLeader;
  std::string startDate;
  std::string calendarFile;
  std::string resourceFile;
  std::string timeScale;
  std::string criticalPath;      // release "1.0": "Y"
  std::string quickPrintReport;  // release "1.0": ""
  std::string projectLength;     // release "1.0": ""
  std::string percentComplete;   // release "1.0": ""
  bool cutShort = false;         // the file ended before the last item of its release, or an
                                 // item was cut or run together (what follows is out of place)
};

// True when a definition cannot be trusted to name its task file's layout: a first item other
// than "PROJECT" (an empty file included), a release other than "1.0" and "2.0", or a file
// that ends before its last item.
bool definitionUnreadable(const ProjectDefinition& definition, bool wrongFile);

struct DefinitionRead {
  int error = 0;           // 0, or the disk error of reading the file (53 when absent)
  bool wrongFile = false;  // the first item was not "PROJECT": nothing more was read
  ProjectDefinition definition;
};

// Reads the items of a definition file's bytes. A release "1.0" file (version item "1.0")
// gets criticalPath "Y" and empty quickPrintReport, projectLength and percentComplete;
// any other release reads lines 9-12. Items the file lacks are "". A first item other than
// "PROJECT" sounds `bell` (when given), sets wrongFile and reads nothing more.
ProjectDefinition parseProjectDefinition(std::string_view bytes, bool& wrongFile,
                                         const BellFn& bell = {});
// Reads a definition file from the disk (the read runs through `run` when given).
DefinitionRead readProjectDefinition(Disk& disk, std::string_view path, const BellFn& bell = {},
                                     const FileOpRunner& run = {});
// Puts a definition into the open-project fields of the session (projectVersion, projectName,
// projectLeader, startDate, calendarFile, resourceFile, timeScale, criticalPath,
// quickPrintReport, projectLength, percentComplete). Nothing else is touched.
void storeProjectDefinition(const ProjectDefinition& definition, SessionState& session);

// The two numbers computed at every save, as number texts (" 6", " 2.5", " 0"):
// projectLength = latestFinish - 1 of the last schedule computation, 0 when that is negative;
// percentComplete = whole part of sum(percent x duration) / sum(duration) over all tasks, 0
// when the total duration is 0.
std::string projectLengthText(const TaskTable& table);
std::string percentCompleteText(const TaskTable& table);

// The bytes of the definition file as the scheduler writes it: all twelve lines from the
// session, lines 11-12 as held in the session (call computeProjectTotals first). Line 2 holds
// the release "2.0" (the session's formatVersion after a configuration is loaded; written as
// "2.0" whatever that field holds, since the task file is always written in the "2.0" layout
// and the release item is what tells a reader the record length) and installationText.
std::string projectFileBytes(const SessionState& session);
// Sets session.projectLength and session.percentComplete from the table.
void computeProjectTotals(const TaskTable& table, SessionState& session);

// Writes the definition file alone (computing the totals first); on success
// projectVersion := "2.0". Returns 0 or the error number.
int writeProjectFile(Disk& disk, SessionState& session, const TaskTable& table,
                     std::string_view path, const FileOpRunner& run = {});

// What a save does with the baseline file under the name it saves to ("B:NAME.KVB"): leaves
// it as it is (a save of the project over its own files), writes the project's baselines
// there (a save under another name of a project that has some), or deletes it (the project
// has none: a baseline file there belongs to another project).
struct BaselinesAtTarget {
  enum class Action { leave, write, remove };
  Action action = Action::leave;
  std::string bytes;  // write: the baseline file's bytes
};

// Saves a whole project: the definition at `definitionPath` ("B:NAME.KVP") and its task file
// (same drive and name, ".KVT"), and its baseline file as `baselines` says. All are written
// completely to temporary files first and then moved into place in one unit, task file first
// and definition last; a failure at any step leaves every old file exactly as it was and the
// session unchanged, and returns the error.
// On success: projectLength and percentComplete computed, projectVersion := "2.0",
// definitionChanged := 0. Records after the end record of an older, longer task file are not
// kept (the task file is replaced as a whole).
int saveProject(Disk& disk, SessionState& session, const TaskTable& table,
                std::string_view definitionPath, const FileOpRunner& run = {},
                const BaselinesAtTarget& baselines = {});

// What the scheduler reads from another project's definition for a link task.
struct ProjectSummary {
  bool found = false;           // the linked definition file could be opened
  int error = 0;                // the error of opening it (0 when found)
  std::string linkedName;       // characters 2..n of the description
  int16_t linkedStartPeriod = 0;  // period of the linked start date (only when wanted)
  float linkedLength = 0;       // numeric value of item 12 (0 when absent)
  float linkedPercent = 0;      // numeric value of item 13 (0 when absent)
  std::string description;      // rebuilt 30-character description
};

// The project a link task's description names: characters 2..n, n = position of the first
// blank - 1 (the whole description when that is 0 or less).
std::string linkedProjectName(std::string_view description);

// The linked project's name is characters 2..n of the description, n = position of the first
// blank - 1 (the whole description when that is 0 or less); the file is that name + ".KVP",
// on session.dataDrive when the name holds no ":". When it cannot be opened the rebuilt
// description is the first n characters, a blank and 29 - n asterisks; otherwise the first n
// characters, a blank and the first 29 - n characters of the linked project's name.
// The linked start period is the calendar period of the linked start date (wantStart only).
ProjectSummary readProjectSummary(Disk& disk, const SessionState& session,
                                  std::string_view description, bool wantStart,
                                  const FileOpRunner& run = {});

// The link-task update made at load: duration := linked length (0 when missing); for ">" with
// the file found start period := linked start; for ">" percent done := linked percent (0 when
// missing) and finish period := start + duration when that is 100, else 0; description :=
// the rebuilt one. Returns false when the linked file was missing (message 48 is due).
bool applyLinkSummary(Task& task, const ProjectSummary& summary);

}  // namespace kv6
