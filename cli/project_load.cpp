#include "cli/project_load.h"

#include "common/baseline_file.h"
#include "common/messages.h"
#include "common/save_recovery.h"

namespace kv6::cli {

void finishInterruptedSaves(const Invocation& inv, FolderDisk& folder) {
  using Outcome = RecoveryReport::Outcome;
  const RecoveryReport report = folder.recoverUnfinished();
  if (report.outcome == Outcome::nothing) return;
  const std::vector<std::string> names =
      report.outcome == Outcome::kept ? report.files : namesOnTheLine(report.files);
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? ": " : ", ") + name;
  switch (report.outcome) {
    case Outcome::completed:
      return complain(inv, "an interrupted save was finished" + list);
    case Outcome::undone:
      return complain(inv, "an interrupted save was undone" + list);
    case Outcome::kept:
      return complain(inv, "an interrupted save left files that are kept as found" + list);
    case Outcome::nothing: return;
  }
}

int loadCommandProject(const Invocation& inv, FolderDisk& folder, Disk& reader,
                       const std::string& project, exchange::ProjectModel& model) {
  finishInterruptedSaves(inv, folder);
  std::unique_ptr<Clock> clock = inv.makeCommandClock();
  LockHandle reading = folder.holdSaves();
  if (exchange::LoadFailure f = exchange::loadProjectModel(reader, *clock, project, model); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  return status::ok;
}

int checkBaselineFile(const Invocation& inv, const exchange::ProjectModel& model,
                      std::string_view after) {
  if (model.baselineFileError != 0) {
    complain(inv, model.baselinePath + ": cannot be read (" +
                      diskErrorText(model.baselineFileError) + ")" + std::string(after));
    return status::fileMissing;
  }
  if (!model.baselineRead.ok()) {
    complain(inv, model.baselinePath + ": " + baselineReadText(model.baselineRead) + std::string(after));
    return status::badData;
  }
  return status::ok;
}

}  // namespace kv6::cli
