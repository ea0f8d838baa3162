#pragma once
// The file-error trap: one mechanism, with what it does per program as a policy.
//
// A caller wraps one disk operation (a function returning the run-time error number, 0 for
// success) and gets back 0 or the error it finally failed with:
//
//   int e = trapped(rt, 120, [&] { return rt.machine().disk.readFile(path, bytes); });
//   if (e) ...  // the failure flag is set too
//
// Every failure is recorded in the session's error log (entries 1..20, never beyond).
//   KV6C, KV6R: write protection (70) and the disk errors 25, 57, 61, 67, 71, 72 run the retry
//     dialogue (built-in text 38 or 46; keys always from the real keyboard): RETURN repeats the
//     operation, ESC gives it up (the failure flag stays set and the caller goes on as for any
//     failed operation). Other errors return at once with the failure flag set. Past entry 20
//     recording simply stops.
//   KV6S: no repeat. Disk errors (70 included) set `saveFailed`, put the log count back to 0
//     and show built-in text 38 (for 70) or 35. A missing linked project is expected
//     (TrapOptions::expected). The 21st failure hands over to KV6E.
//   KV6P: printer trouble (24, 25, 27) shows message 36, write protection 38 and the other disk
//     errors 46; any key but ESC repeats the operation, ESC runs TrapOptions::onEscape (the
//     print interruption prompt) or, without one, gives the operation up. The two expected
//     failures (TrapOptions::expected) are logged, then the count goes back to 0. The 21st
//     failure hands over to "kv6e".
// The hand-over to the error screen clears `missingFile` and closes all files first.
#include <functional>
#include <string_view>

#include "common/runtime.h"

namespace kv6 {

// Run-time error numbers the trap tells apart (platform/disk.h has the ones the disk reports).
namespace err {
inline constexpr int deviceTimeout = 24;
inline constexpr int deviceFault = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int diskMedia = 72;
}  // namespace err

// 25, 57, 61, 67, 71, 72: the faulty-disk errors (text 46). 70 is the write-protected disk.
bool isDiskError(int error);
// 24, 25, 27: printer trouble, as KV6P treats it.
bool isPrinterError(int error);

struct TrapPolicy {
  bool records;             // failures go into the error log (all but KV6D)
  bool retryDialogue;       // 70 and disk errors: dialogue, then repeat (KV6C, KV6R, KV6P)
  bool anyKeyRetries;       // KV6P: any key but ESC repeats; otherwise only RETURN does
  bool printerRetry;        // KV6P: 24, 25, 27 show message 36 and repeat
  bool reportWithoutRetry;  // KV6S: 35/38 shown, count reset, no repeat
  bool handOverAt21;        // KV6S, KV6P: the 21st failure hands over to the error screen
};

TrapPolicy trapPolicy(ProgramId program);

struct TrapOptions {
  // A failure the program expects: KV6P's two (a short resource file, deleting an output file
  // that does not exist yet) and KV6S's linked project that cannot be opened. Logged, then the
  // log count goes back to 0; no dialogue, no disk message.
  bool expected = false;
  // The file chooser's directory listing: before the listing is repeated the screen is cleared
  // in the hidden colours.
  bool directoryListing = false;
  // KV6P: run when ESC is pressed at the disk-error dialogue (the print interruption prompt; it
  // may hand over). When it returns the operation is repeated. Without it ESC gives up.
  std::function<void()> onEscape;
};

// Runs `op` under the trap. Returns 0 when it succeeded (at once or after a repeat) and the
// error number it last failed with otherwise; a failure sets `failureFlag`, a successful
// repeat puts the flag back to what it was before the call. `location` identifies the
// operation inside the program and goes to `errorLines`. May hand over (21st failure).
int trapped(Runtime& rt, int location, const std::function<int()>& op,
            const TrapOptions& options = {});

// Records one failure in the error log: count + 1; entry [count] when count <= 20. With the
// policy's hand-over, a count above 20 clears `missingFile`, closes all files and hands over
// to the error screen. Returns the new count.
int recordFailure(Runtime& rt, int error, int location);

// The retry dialogue for `error` (70 or a disk error): shows built-in text 38 or 46 (no digits)
// and waits on the real keyboard, even in demo mode. Returns true for RETURN (repeat) and false
// for ESC (give up); other keys, extended keys included, are ignored.
bool retryDialogue(Runtime& rt, int error);

// A file the next step cannot do without is missing: `missingFile` := name, all files closed,
// control to the error screen ("kv6e").
[[noreturn]] void handOverMissingFile(Runtime& rt, std::string_view name);

}  // namespace kv6
