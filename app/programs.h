#pragma once
#include "common/program.h"

namespace kv6 {

// The registry of the six programs under their names.
const ProgramRegistry& packagePrograms();

// Runs the package in the real terminal from the named program; returns the process exit code.
int runPackageInTerminal(const char* firstProgram);

}  // namespace kv6
