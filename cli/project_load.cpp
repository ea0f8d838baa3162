/*
 * Checks and prepares the project folder for a command, then loads the project. loadCommandProject
 * ties the steps together: it checks the project name, settles interrupted saves, claims the file
 * if the command will write, and only then loads the model under the lock from holdSaves. The
 * other functions turn a disk or baseline state into a line on stderr and an exit status. Refusals
 * come back as a status that the caller must pass on.
 */
#include "cli/project_load.h"

#include "common/baseline_file.h"
#include "common/config_file.h"
#include "common/edited_file.h"
#include "common/file_chooser.h"
#include "common/messages.h"
#include "common/save_recovery.h"

namespace kv6::cli {

int requireSetUpFolder(const Invocation& inv, FolderDisk& folder) {
  // exists gives an error code, so 0 means the file was found.
  if (folder.exists(kConfigFileName) == 0) return status::ok;
  complain(inv, missingFileText(folder, kConfigFileName));
  return status::fileMissing;
}

void finishInterruptedSaves(const Invocation& inv, FolderDisk& folder) {
  using Outcome = RecoveryReport::Outcome;
  const RecoveryReport report = folder.recoverUnfinished();
  if (report.outcome == Outcome::nothing) return;
  // Files kept as found are listed exactly as reported; those of a finished or undone save go
  // through namesOnTheLine first.
  const std::vector<std::string> names =
      report.outcome == Outcome::kept ? report.files : namesOnTheLine(report.files);
  std::string list;
  // The first name brings the ": " with it, so two files read ": A, B" and an empty list adds
  // nothing to the sentence.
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

std::string writeErrorText(Disk& disk, int error) {
  // Only fileExists can come from leftovers of a cut-off save; other errors, and a fileExists with
  // nothing kept, get the plain disk text at the end.
  if (error == err::fileExists) {
    const RecoveryReport report = disk.takeSaveRecovery();
    if (report.outcome == RecoveryReport::Outcome::kept) {
      std::string list;
      for (const std::string& name : report.files) list += (list.empty() ? "" : ", ") + name;
      return "an interrupted save left files kept as found in the folder: " + list +
             "; see what they hold, then remove them";
    }
  }
  return diskErrorText(error);
}

int claimForWriting(const Invocation& inv, Disk& disk, const std::vector<std::string>& paths,
                    std::vector<EditClaim>& held) {
  // Kept across the whole loop so that a folder without locks is mentioned for the first path
  // only.
  bool unguardedSaid = false;
  for (const std::string& path : paths) {
    EditClaim claim = disk.lockForEditing(path);
    switch (claim.access) {
      case EditClaim::Access::openElsewhere:
        complain(inv, shownFileName(path) +
                          " is open in another copy of the package; nothing was written"
                          " (close it there first)");
        // This empties the caller's whole vector, including claims it held before the call.
        held.clear();  // the claims taken so far go with the refusal
        return status::outputFailed;
      case EditClaim::Access::unguarded:
        if (!unguardedSaid)
          complain(inv, "this folder has no file locks: a copy of the package that has " +
                            shownFileName(path) + " open is not seen");
        unguardedSaid = true;
        break;
      case EditClaim::Access::editing:
        break;
    }
    // An unguarded claim is kept too, so after success `held` has gained one entry per path, in
    // the order of `paths`.
    held.push_back(std::move(claim));
  }
  return status::ok;
}

int loadCommandProject(const Invocation& inv, FolderDisk& folder, Disk& reader,
                       const std::string& project, exchange::ProjectModel& model,
                       std::vector<EditClaim>* writing) {
  // A name that is no project name of the package is a mistake of the command line, said
  // before anything of the folder is touched; the name is resolved as the load resolves it (a
  // configuration that is none is left to the load to say so).
  SessionState configuration;
  // A failed read of the configuration is not reported here. It only skips the name check and the
  // claim, and loadProjectModel below meets the same problem and gives the message.
  const bool configured = !exchange::readConfiguration(reader, configuration).failed();
  if (configured) {
    std::string problem;
    if (!chooserPath(project, "KVP", dataDriveLetter(configuration), problem))
      return usageError(inv, problem);
  }
  finishInterruptedSaves(inv, folder);
  if (writing && configured) {
    // An empty path claims nothing and lets the load go on to judge the name.
    const std::string path = exchange::projectDefinitionPath(project, configuration);
    if (!path.empty())
      if (int st = claimForWriting(inv, folder, {path}, *writing); st != status::ok) return st;
  }
  std::unique_ptr<Clock> clock = inv.makeCommandClock();
  // Held until the function returns, so it spans the whole load. It is taken after the recovery
  // and the claim, which work on `folder` before it.
  LockHandle reading = folder.holdSaves();
  if (exchange::LoadFailure f = exchange::loadProjectModel(reader, *clock, project, model); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  return status::ok;
}

int checkBaselineFile(const Invocation& inv, const exchange::ProjectModel& model,
                      std::string_view after) {
  // The read error is tested before the parse result, because a file that could not be read has no
  // contents to judge.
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
