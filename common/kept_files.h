#pragma once
// Copies the package makes beside a project so that nothing is lost without a word: a task
// file that did not check out when it was loaded is kept as found (with its definition) before
// anything can replace it, and the unsaved edits of a session ended by a signal are written as
// a recovery pair. Both are ordinary project pairs (NAME.KVP and NAME.KVT) on the project's
// drive, so the project chooser and the file utilities list, open, rename and delete them; both
// are written through the disk's all-or-nothing unit and never over another file.
//
// Name rule: the project's name cut to 7 characters with a mark after it, "!" for a file kept
// as found and "$" for a recovery pair (HOUSE -> HOUSE! and HOUSE$, SCHEDULE -> SCHEDUL$); when
// that pair is taken, the name cut to 6 characters, the mark and a digit 2-9 (SCHEDU$2); a name
// that is the project's own (SCHEDUL! kept again) is passed over. Names
// typed by users hold only letters and digits, so no project of theirs has such a name.
#include <string>
#include <string_view>
#include <vector>

#include "common/session.h"
#include "common/task_file.h"
#include "platform/disk.h"

namespace kv6 {

inline constexpr char kKeptMark = '!';
inline constexpr char kRecoveryMark = '$';

// The names a pair kept from `name` may take, in the order tried: "HOUSE!", "HOUSE!2" ...
std::vector<std::string> markedNames(std::string_view name, char mark);

struct KeptPair {
  int error = 0;     // 0, or the disk error (the pair was not written)
  std::string name;  // "B:HOUSE!": the drive and the name, as the chooser shows it
};

// Keeps the definition and task file of `projectFile` ("B:HOUSE.KVP") as they are on the disk
// under the first name of markedNames(name, '!') that is free or already holds these very
// bytes (a file opened twice is kept once).
KeptPair keepProjectAsFound(Disk& disk, std::string_view projectFile);

// What the screens say of a task file that did not check out (report.damaged()), one line
// at a time in this order: 53 with the records numbered outside 1-250 and the repeated ones
// (when there are any), then 59, 60 or 61 with `tasksRead` and the kept copy's name, or 64
// with the name when the records left out were all. When `kept` failed, 66 with the task
// file's name (of `projectFile`) stands for the last line: the file was found and read, its
// copy could not be written.
std::vector<ScreenLine> damagedTaskFileLines(const LoadReport& report, int tasksRead,
                                             const KeptPair& kept, std::string_view projectFile);

// Writes the session's project as the scheduler would save it (definition from the session,
// task file from the table) under the first free name of markedNames(name, '$'). The session
// is not changed: the edits stay unsaved under the project's own name.
KeptPair keepUnsavedProject(Disk& disk, const SessionState& session, const TaskTable& table);

// The recovery pairs of one project ("B:HOUSE$", "B:HOUSE$2"): the names of
// markedNames(name, '$') whose two files are there, in that order.
std::vector<std::string> recoveryPairsOf(Disk& disk, char drive, std::string_view name);

// The recovery pairs on a drive ("B:HOUSE$"): definition files whose name holds the recovery
// mark and whose task file is there too, in listing order.
std::vector<std::string> recoveryPairs(Disk& disk, char drive);

}  // namespace kv6
