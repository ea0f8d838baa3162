#include "cli/project_load.h"

#include "common/baseline_file.h"
#include "common/messages.h"

namespace kv6::cli {

int loadCommandProject(const Invocation& inv, FolderDisk& folder, Disk& reader,
                       const std::string& project, exchange::ProjectModel& model) {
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
