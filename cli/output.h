#pragma once
// Where a command's result goes: standard output ("-") or a file, all or nothing. A document is
// written out as it is made, a few tens of kilobytes at a time, so that it is never held whole
// in memory; a file is replaced only once all of it is written (a failure never leaves a file
// half-written: the file keeps what it held before), and the exit status says what went wrong.
#include <functional>
#include <string_view>

#include "cli/command_line.h"
#include "exchange/document_text.h"
#include "platform/read_only_disk.h"

namespace kv6::cli {

// Writes the document `make` writes into the sink it is given to `target`: "-" for standard
// output, written as it comes, anything else a file path of the host (relative to the current
// folder), replaced as a whole once the document is complete. Every check that could refuse
// the document is made before: what `make` starts, it finishes. Returns status::ok;
// status::outputFailed after saying why on stderr ("kv6c: out.csv: No space left on device");
// or status::brokenPipe, quietly, when the reader of standard output has gone.
int writeDocument(const Invocation& inv, std::string_view target,
                  const std::function<void(exchange::DocumentSink&)>& make);

// status::ok when `target` (as writeDocument takes it) is standard output or a file other than
// every file read through `disk`; else says so on stderr, naming the file as the package does,
// and returns status::outputFailed: an output never takes the place of what it is made from
// (an export written over the project's own definition, a report over its task file), whatever
// the name, link or hard link that leads to it. Nor does it take the place of the folder's
// CONFIG.KV6, MESSAGES.KV6 or lock file KV6.LCK.
// `shown` names the target in the message when it is not the path itself (a profile's device).
int refuseOutputOverInput(const Invocation& inv, std::string_view target, ReadOnlyDisk& disk,
                          std::string_view shown = "");

// A result already made, written as writeDocument writes one.
int writeResult(const Invocation& inv, std::string_view target, std::string_view bytes);

}  // namespace kv6::cli
