#pragma once
#include <string>

#include "common/program.h"

namespace kv6 {

// The registry of the six programs under their names.
const ProgramRegistry& packagePrograms();

// Runs the package in the real terminal from the named program, taking today from `clock`;
// returns the process exit code. `commandName` ("kv6c") begins the message when there is no
// terminal.
int runPackageInTerminal(const char* firstProgram, Clock& clock, const char* commandName = "kv6c");

// The visible page as lines of UTF-8 text, trailing blanks and blank rows at the end left out:
// what stays in the terminal after the package ends.
std::string finalScreenText(const TextScreen& screen);

}  // namespace kv6
