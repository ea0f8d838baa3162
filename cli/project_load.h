#pragma once
// The project a command works on, loaded once for every command the same way.
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "exchange/project_model.h"
#include "platform/folderdisk.h"

namespace kv6::cli {

// status::ok when `folder` (the current folder) is set up for the package: it holds CONFIG.KV6.
// Else says which file is missing on stderr and returns status::fileMissing (the front door
// adds how to set the folder up), before the command has made or changed anything there: a
// command in a folder that is not the package's leaves it as it was.
int requireSetUpFolder(const Invocation& inv, FolderDisk& folder);

// Finishes or undoes whatever a save cut off (a crash, a power cut, a killed process) left in
// the package's folders, as the package does at its start, before a command reads or writes
// a file there; one line on stderr says which way it went and names the files. A save another
// copy has in progress is left alone.
void finishInterruptedSaves(const Invocation& inv, FolderDisk& folder);

// Loads the project `project` ("B:HOUSE") as the scheduler schedules it, after
// finishInterruptedSaves, from `reader` (the folder itself, or a read-only view of it),
// while no other copy's save runs in `folder`: the pair and its baseline file come from one
// save. Today comes from the invocation's makeCommandClock. Returns status::ok, or the exit
// status after saying why on stderr.
// With `writing`, a command about to write the project's files claims it first, before
// anything is read (see claimForWriting), and holds the claim in `writing` until it has
// written them.
int loadCommandProject(const Invocation& inv, FolderDisk& folder, Disk& reader,
                       const std::string& project, exchange::ProjectModel& model,
                       std::vector<EditClaim>* writing = nullptr);

// Claims the files a command is about to write ("B:HOUSE.KVP" for the project's pair and its
// baseline file, "B:PLANCAL.KVC"), as the screens claim a file they open for editing, and keeps
// the claims in `held`: while the command holds them, a copy of the package that opens one of
// them has it read only, and a second command that writes it is refused. A file another copy
// has open (the screens with their unsaved edits, or another command in the middle of its
// write) is refused: nothing is written, stderr says so in one line, and the status is
// status::outputFailed. On a folder without record locks the command goes ahead and says once
// that a copy that has the files open is not seen.
int claimForWriting(const Invocation& inv, Disk& disk, const std::vector<std::string>& paths,
                    std::vector<EditClaim>& held);

// Why a write of the package's files failed with `error`, for a line on stderr: the disk's
// reason, or, when leftovers of a save cut off and kept as found in the folder refused it
// (a journal among them), those files by name.
std::string writeErrorText(Disk& disk, int error);

// status::ok when the project's baseline file is absent or read whole; else says why on
// stderr, `after` appended ("; nothing was changed"), and returns status::fileMissing (it
// cannot be read) or status::badData (it is damaged).
int checkBaselineFile(const Invocation& inv, const exchange::ProjectModel& model,
                      std::string_view after = "");

}  // namespace kv6::cli
