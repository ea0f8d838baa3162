#pragma once
// The hook the programs call where a save may have been interrupted before (the start of the
// main menu program, the opening of a project): the disk finishes or undoes what it finds, and
// the message line says in one line which way it went.
#include "common/runtime.h"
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

}  // namespace kv6
