#pragma once
// A finished result written outside the package's drives: to a host file, all or nothing, or
// to standard output; and a whole host file read in (a plan to import).
#include <cstdint>
#include <string>
#include <string_view>

namespace kv6 {

// Writes `bytes` to a new file beside `hostPath` and moves it over `hostPath` only once every
// byte was written and the file closed without error, so the target holds either its old
// contents or all of the new. Returns 0 or the errno value of the step that failed (nothing is
// left behind then).
int writeHostFileWhole(const std::string& hostPath, std::string_view bytes);

// Writes all of `bytes` to standard output. Returns 0 or the errno value (EPIPE when the
// reader has gone; SIGPIPE is ignored from the first call on, so that this is an answer and
// not the end of the process).
int writeStandardOutput(std::string_view bytes);

// Reads the whole of the host file `hostPath` (a path of the system, relative to the current
// folder) into `bytes`, when it is a regular file of at most `maxBytes` bytes. Returns 0; the
// errno value of the step that failed (ENOENT, EACCES, EISDIR for a folder, EINVAL for what is
// not a file); or EFBIG when it is larger, with its size in `size`. With `workPerByte`, room
// for that many bytes of work per byte of the file is first made on the heap in large pages
// (reserveLargePageHeap), and the file's text is the first thing held there.
int readHostFile(const std::string& hostPath, std::uintmax_t maxBytes, std::string& bytes,
                 std::uintmax_t& size, std::size_t workPerByte = 0);

}  // namespace kv6
