#pragma once
// The project a command works on, loaded once for every command the same way.
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "exchange/project_model.h"
#include "platform/folderdisk.h"

namespace kv6::cli {

// Finishes or undoes whatever a save cut off (a crash, a power cut, a killed process) left in
// the package's folders, as the package does at its start, before a command reads or writes
// a file there; one line on stderr says which way it went and names the files. A save another
// copy has in progress is left alone.
void finishInterruptedSaves(const Invocation& inv, FolderDisk& folder);

// Loads the project `project` ("B:HOUSE") as the scheduler schedules it, after
// finishInterruptedSaves, from `reader` (the folder itself, or a read-only view of it),
// while no other copy's save runs in `folder`: the pair and its baseline file come from one
// save. Today comes from the invocation's
// makeCommandClock. Returns status::ok, or the exit status after saying why on stderr.
int loadCommandProject(const Invocation& inv, FolderDisk& folder, Disk& reader,
                       const std::string& project, exchange::ProjectModel& model);

// status::ok when the project's baseline file is absent or read whole; else says why on
// stderr, `after` appended ("; nothing was changed"), and returns status::fileMissing (it
// cannot be read) or status::badData (it is damaged).
int checkBaselineFile(const Invocation& inv, const exchange::ProjectModel& model,
                      std::string_view after = "");

}  // namespace kv6::cli
