#pragma once
// kv6c print: a stored report definition printed for a project by the report print program
// itself, run without a terminal. The job's bytes are captured in memory and written out only
// when the job is complete.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/clock.h"
#include "platform/disk.h"

namespace kv6::cli {

struct PrintRequest {
  std::string project;  // "B:HOUSE", "house", "B:HOUSE.KVP"
  std::string report;   // "B:OVERVIEW"
  std::string profile;  // "" = the definition's own profile
};

struct PrintOutcome {
  int status = status::ok;
  std::string message;  // what went wrong, for stderr (without "kv6c: "); "" when printed
  std::string bytes;    // the job's bytes, exactly as its device would have received them
  std::string device;   // the device the job was opened on, as the print program named it
                        // ("SCRN:", "LPT1:", "B:HOUSE.TXT")
  // Printed anyway, for stderr: what a task file that did not check out held (one line each).
  std::vector<std::string> notices;
};

// Prints `request` as the report menu would hand it to the print program: CONFIG.KV6 read as
// the main menu reads it, names resolved as the report menu resolves them, and the print
// program run on `disk` (which it only reads) with `clock`, with no person at the keys.
PrintOutcome printHeadless(Disk& disk, Clock& clock, const PrintRequest& request);

}  // namespace kv6::cli
