#pragma once
// Runs the report print program headless on fixture projects written with the package's own
// file writers: project definitions, task files, a calendar, a resource list, report
// definitions, output profiles and the transfer file. The programs it hands over to are stops
// that record where control went.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/output_profile.h"
#include "common/report_definition.h"
#include "common/task_file.h"
#include "common/transfer_file.h"
#include "print/print_run.h"
#include "tests/support/harness.h"

namespace kv6::test {

// Keys for a print run: keys that a poll of the keyboard finds (each from a given poll on),
// and keys that a wait takes, in order. A poll does not see the waited keys, so a key meant
// for a single-sheet wait is not eaten by the polls for ESC before it.
class PrintKeys : public KeySource {
 public:
  // The key is found by the poll numbered `atPoll` (1 = the first poll) or a later one.
  void pollKey(Key key, long atPoll = 1) { polled_.push_back({atPoll, key}); }
  void waitKeys(std::string_view text);
  void waitKey(Key key) { waited_.push_back(key); }
  std::optional<Key> poll() override;
  Key wait() override;
  long polls() const { return polls_; }
  // Run before every wait (tests keep the screen as it was while a key was awaited).
  std::function<void()> beforeWait;
  std::size_t waitsLeft() const { return waited_.size(); }

 private:
  std::deque<std::pair<long, Key>> polled_;
  std::deque<Key> waited_;
  long polls_ = 0;
};

// A task record of a fixture: number, description, duration, early start, float.
TaskRecord fixtureTask(int number, std::string description, float duration, float earlyStart,
                       int16_t floatCode = 0);

// The fixture resource table: WELD (Welder, 10) and PNT (Painter, 5).
void fixtureResources(SessionState& session);

// A task as the print program holds it after loading, for tests of its values: the start
// period is the whole part of the early start.
print::PrintTask heldTask(float duration, float earlyStart, int16_t floatCode = 0,
                          float completion = 0);

struct FixtureProject {
  std::string path = "B:ALPHA.KVP";
  std::string projectName = "ALPHA PROJECT";
  std::string leader = "J. SMITH";
  std::string startDate = "120186";  // Monday 1 December 1986
  std::string calendarFile = "WEEK";
  std::string resourceFile = "RES";
  std::string timeScale = "D";
  std::string criticalPath = "Y";
  std::string projectLength = " 10";
  std::string version = "2.0";
  std::vector<TaskRecord> tasks;
};

// A definition with the given columns marked "X" and the profile "FILE".
ReportDefinition reportWith(std::initializer_list<int> columns, std::string title = "WEEKLY REPORT");
// A profile printing to the data file OUT.TXT: width 80, 66 lines, margins 4, 4, 0.
OutputProfile fileProfile(std::string device = "OUT.TXT");

class PrintRig {
 public:
  // With `environmentCommand` the printers hand finished jobs to KV6_PRINT_COMMAND, as the
  // package does; otherwise the rig records them in spooledJobs.
  explicit PrintRig(bool environmentCommand = false);

  TempFolder folder;
  FolderDisk disk;
  PrintKeys keys;
  HeadlessDisplay display;
  FixedClock clock;
  std::vector<std::string> spooledJobs;  // spool files handed on at the end of printer jobs
  SpoolDevices devices;
  Machine machine;
  SessionState session;
  ScriptChannel script;
  Context ctx;

  void putFile(std::string_view path, std::string_view bytes);
  std::string readFile(std::string_view path);
  bool hasFile(std::string_view path);

  // Writes the definition and task file of a project and its calendar and resource files.
  void writeProject(const FixtureProject& project);
  // Puts the project's definition into the session, as the scheduler holds it (quick print).
  void openProject(const FixtureProject& project);
  void writeDefinition(std::string_view path, const ReportDefinition& definition,
                       std::string_view release = "2.0");
  void writeProfile(std::string_view path, const OutputProfile& profile,
                    std::string_view release = "2.0");
  void writeTransfer(const TransferFile& transfer);
  // The usual single job: project ALPHA, report B:REP.KVS, profile B:FILE.KVO.
  void singleJob(const FixtureProject& project, const ReportDefinition& definition,
                 const OutputProfile& profile);

  // Runs KV6P until a stop is reached; returns the stop's name, or "" when the keys ran out.
  std::string run();
  std::vector<std::string> reached;
  // The screen (25 rows joined by line feeds) at every key wait.
  std::vector<std::string> waitScreens;

  // The lines of a report file (split at CR LF; form feeds stay in the lines).
  std::vector<std::string> lines(std::string_view path);
  std::string row(int r) const { return machine.screen.rowText(r); }

 private:
  StandInRegistry stops_;
};

// The lines of `text` split at CR LF.
std::vector<std::string> splitLines(std::string_view text);
// How many times `part` occurs in `text`.
int countOf(std::string_view text, std::string_view part);

}  // namespace kv6::test
