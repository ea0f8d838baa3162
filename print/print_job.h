#pragma once
// The run of the print program: the job list (the quick print of the scheduler, or the
// transfer file of the report menu), the files read for every project and every job, the
// settings a job derives from its report definition and output profile, the task load, and the
// hand-back to the program that started the run.
#include <array>
#include <string>

#include "common/transfer_file.h"
#include "print/print_run.h"

namespace kv6::print {

struct JobList {
  std::array<std::string, kTransferSlots + 1> projects{};     // [1..4], "" = passed over
  std::array<std::string, kTransferSlots + 1> definitions{};  // [1..4]
  std::string profile;                                        // overrides the definitions'
};

// `name` with the data drive and ":" in front when it holds no ":".
std::string onDataDrive(const SessionState& session, std::string_view name);
// The text before the first "." ("B:DEMO.KVP" gives "B:DEMO").
std::string withoutExtension(std::string_view name);

// The quick print's list, or the transfer file's (a missing or short transfer file is
// reported on the progress screen and control goes back to KV6R).
JobList readJobList(PrintRun& run);
// The project definition, calendar (when its key changed or it is stale) and resource file of
// session.projectFile. A release "1.0" definition shows its notice and goes back to KV6R.
void readProjectFiles(PrintRun& run);
// Whether a job on `jobProject` prints the definition the session holds as it is (a quick
// print; the demonstration when the session's open project `openProject` is that project)
// rather than reading the project's files.
bool sessionHoldsProject(const SessionState& session, std::string_view openProject,
                         std::string_view jobProject);
// The settings of the job from run.job.definition and run.job.profile.
void deriveJobSettings(PrintRun& run);
// One task record as the print program holds it, with its start period (the whole part of the
// early start, capped at periodCount); the costs are not yet added.
PrintTask printTaskOf(const TaskRecord& record, const SessionState& session);
// Reads the task file into run.tasks with the derived values and costs.
void loadPrintTasks(PrintRun& run);
// One print job of the project in the session with the definition at `definitionPath`.
void printOneJob(PrintRun& run, const std::string& definitionPath, const std::string& profilePath);
// Back to KV6R, or after a quick print to KV6S with definitionChanged 0.
[[noreturn]] void handBack(PrintRun& run);
// The run with a job list given by the caller instead of the quick print or the transfer file
// (kv6c print); starts like runPrint and hands back the same way.
[[noreturn]] void runPrint(PrintRun& run, const JobList& list);
// Prints every job of the list, then hands back.
[[noreturn]] void printJobList(PrintRun& run, const JobList& list);

}  // namespace kv6::print
