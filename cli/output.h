#pragma once
// Where a command's finished result goes: standard output ("-") or a file, all or nothing.
// The result is made in memory first; only then is it written, so a failure never leaves a
// file half-written (the file keeps what it held before) and the exit status says what went
// wrong.
#include <string_view>

#include "cli/command_line.h"

namespace kv6::cli {

// Writes `bytes` to `target`: "-" for standard output, anything else is a file path of the
// host (relative to the current folder), replaced as a whole. Returns status::ok;
// status::outputFailed after saying why on stderr ("kv6c: out.csv: No space left on device");
// or status::brokenPipe, quietly, when the reader of standard output has gone.
int writeResult(const Invocation& inv, std::string_view target, std::string_view bytes);

}  // namespace kv6::cli
