#pragma once
// Exit statuses of every command that runs without the screens, as --help and the manual page
// list them. The engines that those commands drive report their failures with these numbers.
namespace kv6::exitstatus {

inline constexpr int ok = 0;
inline constexpr int fileMissing = 1;   // a file missing or unreadable
inline constexpr int usage = 2;         // the command line is wrong
inline constexpr int badData = 3;       // a file holds what the package cannot use
inline constexpr int outputFailed = 4;  // the output could not be written (among them: the
                                        // files are open in another copy of the package)
inline constexpr int brokenPipe = 141;  // the reader of standard output went away (128 + SIGPIPE)

}  // namespace kv6::exitstatus
