#pragma once
// The hook the programs call where a save may have been interrupted before (the start of the
// main menu program, the opening of a project): the disk finishes or undoes what it finds, and
// the message line says in one line which way it went.
#include "common/runtime.h"
#include "common/session.h"
#include "platform/disk.h"

#include <string>
#include <vector>

namespace kv6 {

// Runs the disk's recovery; returns what it did (nothing to show when nothing was found).
RecoveryReport recoverInterruptedSaves(Runtime& rt);

// The files as a line names them: a project's files ("B:HOUSE.KVP", "B:HOUSE.KVT" and its
// baseline file "B:HOUSE.KVB") once, by the project's name ("B:HOUSE"), so that a rename of a
// project (four or six files) fits the line.
std::vector<std::string> namesOnTheLine(const std::vector<std::string>& files);

// Message 49 (finished), 50 (undone) or 51 (kept as found), with the file names; nothing for
// a report of nothing.
void showRecovery(Runtime& rt, const RecoveryReport& report);

// After a save from a screen has been made: the line that says what it met of another save's
// leftovers in its folder (the disk's report is taken, see Disk::takeSaveRecovery): 70 when
// it finished that save before its own, 71 when it undid it, 51 when leftovers it could not
// resolve are kept as found beside it; number 0 when there is nothing to say.
ScreenLine savedLine(Runtime& rt);
// The same, left for the menu the screen goes back to (the menu shows it when drawn).
void leaveSavedLineForMenu(Runtime& rt);
// After a save failed with `error`: when leftovers of another save kept as found in its folder
// refused it (58), the line of message 51 that names them; else number 0.
ScreenLine refusalLine(Runtime& rt, int error);
// After a definition screen's save failed with `error` (its form keeps the entries): that
// line, or else message 52.
void showNotSaved(Runtime& rt, int error);

}  // namespace kv6
