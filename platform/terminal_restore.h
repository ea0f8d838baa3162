#pragma once
// Putting the terminal back however the process ends. While the package owns the screen, a
// fatal signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL)
// first restores the terminal modes and sends a fixed reset string, then lets the signal do
// what it would have done (after a fault, once the work is kept: setFaultKeeper below). Text written to stderr meanwhile is kept and shown afterwards, so it
// neither garbles the screen nor gets lost.
#include <termios.h>

#include <string_view>

namespace kv6 {

// The bytes sent to the terminal to undo what the screen did: normal colours, cursor shown,
// normal cursor keys and keypad, the cursor on the package's last row (a terminal without a
// screen of its own keeps the package's screen, and the line end then leaves the shell prompt
// below it), main screen, line end.
inline constexpr std::string_view kTerminalResetString =
    "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[25;1H\x1b[?1049l\r\n";

// Arms the emergency restore for terminal fd with the modes it had before the package took it.
// A package ended while in the background of the terminal's shell leaves the terminal alone
// (the shell has it) and is never stopped for writing to it.
// Safe to call once per take-over; disarmEmergencyRestore undoes it.
void armEmergencyRestore(int fd, const termios& original);
void disarmEmergencyRestore();

// While armed, a suspend (Ctrl+Z, SIGTSTP) first gives the terminal back: the modes it had before
// the package took it and the `leave` bytes (normal attributes, cursor shown, the user's own
// screen). On continuing (SIGCONT) the package's modes and the `enter` bytes are sent again and
// onContinue runs, inside the signal handler: it may only set flags and write to a pipe.
// Needs armEmergencyRestore first (for the terminal and its original modes).
void armSuspend(int outFd, const termios& ours, std::string_view leave, std::string_view enter,
                void (*onContinue)());
void disarmSuspend();
// Continued in the background (bg; kill %1 on a suspended package), the package does not take
// the terminal: an ending signal then ends it as usual, with the terminal left to the shell.
// Called by the key and screen loop: without an ending waiting, the package stops again there
// (as a background job that writes to its terminal does) until it is brought to the foreground.
void waitForTheForeground();

// A line (up to 255 bytes, line end included) that the emergency restore writes after the reset
// string, for a package that is ended by a signal (Ctrl+C) in a state the user should hear
// about. "" removes it.
void setPartingNote(std::string_view note);
// The line set now ("" when none), for tests.
std::string_view partingNote();

// Deferred ending (see platform/ending.h). While on, SIGINT, SIGQUIT, SIGTERM and SIGHUP only
// record the signal and call the wake function (which may only set flags and write to a pipe),
// so that the main loop can keep the user's work first; a SIGINT or SIGQUIT while one waits
// ends the process at once as before, a repeated SIGHUP or SIGTERM is passed over. Off again, a waiting signal
// stays recorded.
void deferEndingSignals(bool on);
void setEndingWake(void (*wake)());
// The recorded signal, 0 when none.
int pendingEndingSignal();
void clearPendingEndingSignal();
// What the handler does (also for runs without a handler).
void recordEndingSignal(int signal);
// Ends the process as `signal` does by default, after restoring the terminal, giving back
// stderr and writing the parting note as the emergency restore does.
[[noreturn]] void endForSignal(int signal);

// Keeping work at a fault. While a fault keeper is set (also without a terminal), a fault
// signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: a crash of the package's code or of a
// library's) restores the terminal as above, then calls the keeper once, on a stack of its
// own and within a time limit, then writes the parting note (which the keeper sets to say what
// became of the work) to stderr, and ends the process by the signal as before. A second fault
// while the keeper runs, or the time limit passing (SIGALRM), ends the process at once by the
// first fault, with a line on stderr that the work could not be kept.
enum class FaultKeeping : int {
  done,         // the keeper ran (or had nothing to do); the parting note says what it did
  interrupted,  // the keeper was already running when the fault came: the work is not kept
};
using FaultKeeper = FaultKeeping (*)();
// nullptr removes it.
void setFaultKeeper(FaultKeeper keeper);
// The time limit, 10 seconds unless set (tests shorten it).
void setFaultKeepingLimit(unsigned seconds);

// Sends stderr into a hidden file until stopCollectingStderr, which writes what was collected
// to the real stderr. False when stderr cannot be redirected (then it stays as it is).
bool startCollectingStderr();
void stopCollectingStderr();

}  // namespace kv6
