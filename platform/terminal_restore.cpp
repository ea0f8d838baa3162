#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv6 {

namespace {

constexpr std::array<int, 9> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                              SIGABRT, SIGBUS, SIGFPE, SIGILL};

// A crash of the package's own code or of a library's, as opposed to an ending asked from
// outside.
bool faultSignal(int sig) {
  return sig == SIGSEGV || sig == SIGABRT || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// State the signal handler reads: set before the handlers are installed, plain values only.
volatile sig_atomic_t gArmed = 0;
int gTerminalFd = -1;
termios gOriginal{};
struct sigaction gPrevious[kFatalSignals.size()];
// Whose handler is ours now: the terminal's restore installs all of them, keeping work at a
// fault the fault signals alone (also without a terminal).
bool gInstalled[kFatalSignals.size()] = {};
int gCollectFd = -1;      // the hidden file stderr goes to
int gSavedStderrFd = -1;  // the real stderr

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Copies the collected stderr to the real one. Only async-signal-safe calls.
void flushCollected() {
  if (gCollectFd < 0 || gSavedStderrFd < 0) return;
  ::dup2(gSavedStderrFd, STDERR_FILENO);
  if (::lseek(gCollectFd, 0, SEEK_SET) < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(gCollectFd, buf, sizeof buf);
    if (n <= 0) break;
    writeAll(STDERR_FILENO, buf, static_cast<std::size_t>(n));
  }
}

char gPartingNote[256];
volatile std::size_t gPartingNoteSize = 0;

// True unless the package runs in the background of the terminal's shell: suspended (Ctrl+Z)
// and then ended from the shell (kill %1), or continued with bg. The shell has the terminal
// then, with modes of its own. A terminal that has gone counts as ours.
bool terminalIsOurs() {
  const pid_t foreground = ::tcgetpgrp(gTerminalFd);
  return foreground < 0 || foreground == ::getpgrp();
}

// What ends the process writes to the terminal: a background process that writes to it (or
// sets its modes) is stopped by SIGTTOU, and would then never end.
void neverStopForTheTerminal() {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
}

// Gives the terminal back as it was before the package took it. In the background the
// terminal is the shell's: it was given back at the suspend, and is left alone.
void restoreTerminal() {
  neverStopForTheTerminal();
  if (!terminalIsOurs()) {
    // A parting note goes on a line of its own below the shell's prompt.
    if (gPartingNoteSize > 0) writeAll(gTerminalFd, "\r\n", 2);
    return;
  }
  ::tcsetattr(gTerminalFd, TCSANOW, &gOriginal);
  writeAll(gTerminalFd, kTerminalResetString.data(), kTerminalResetString.size());
}

volatile sig_atomic_t gDeferEnding = 0;
volatile sig_atomic_t gEndingSignal = 0;
void (*volatile gEndingWake)() = nullptr;

// The signals a user or the system sends to end the package: the keyboard's two (Ctrl+C
// SIGINT, Ctrl+\ SIGQUIT), a closed terminal's SIGHUP and kill's SIGTERM.
bool endingSignal(int sig) {
  return sig == SIGINT || sig == SIGQUIT || sig == SIGTERM || sig == SIGHUP;
}

// Typed again while the first one waits, a keyboard's ending signal ends at once.
bool keyboardSignal(int sig) { return sig == SIGINT || sig == SIGQUIT; }

// Keeping work at a fault (see setFaultKeeper). Plain values only.
FaultKeeper volatile gFaultKeeper = nullptr;
volatile unsigned gFaultKeepingLimit = 10;  // seconds
volatile sig_atomic_t gFaultSignal = 0;     // the fault being handled, 0 when none
volatile sig_atomic_t gFaultKeeping = 0;    // the keeper runs for it
struct sigaction gPreviousAlarm{};

constexpr std::string_view kSecondFaultLine =
    "kv6c: the unsaved edits could not be kept (the package failed while keeping them); "
    "the saved project is as it was\n";
constexpr std::string_view kKeepingTooLongLine =
    "kv6c: the unsaved edits could not be kept (keeping them took too long); the saved project "
    "is as it was\n";

// Ends the process by `sig` through the handler that was there before ours (the default
// action, or a sanitizer's report); the exit status is the signal's.
[[noreturn]] void endByPrevious(int sig) {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == sig) {
      ::sigaction(sig, &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  // A previous handler that returned: the signal's default action.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The time limit of keeping work at a fault: the keeper may be stuck (the fault came inside
// the memory allocator, which the keeper needs too).
void onKeepingTooLong(int) {
  if (gFaultKeeping && gFaultSignal != 0) {
    gFaultKeeping = 0;
    writeAll(STDERR_FILENO, kKeepingTooLongLine.data(), kKeepingTooLongLine.size());
    endByPrevious(gFaultSignal);
  }
  ::sigaction(SIGALRM, &gPreviousAlarm, nullptr);
  ::raise(SIGALRM);
}

// One attempt at keeping the work after a fault, within the time limit; then the line that says
// what became of it (the keeper's parting note) on stderr.
void keepWorkAtFault(FaultKeeper keeper) {
  struct sigaction sa{};
  sa.sa_handler = onKeepingTooLong;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER;
  ::sigaction(SIGALRM, &sa, &gPreviousAlarm);
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
  ::alarm(gFaultKeepingLimit);
  gFaultKeeping = 1;
  const FaultKeeping outcome = keeper();
  gFaultKeeping = 0;
  ::alarm(0);
  ::sigaction(SIGALRM, &gPreviousAlarm, nullptr);
  if (outcome == FaultKeeping::interrupted) {
    writeAll(STDERR_FILENO, kSecondFaultLine.data(), kSecondFaultLine.size());
    return;
  }
  writeAll(STDERR_FILENO, gPartingNote, gPartingNoteSize);
}

// A fault while the work is kept after a fault ends the process at once, by the first fault.
[[noreturn]] void onFaultWhileKeeping() {
  if (gFaultKeeping) {
    gFaultKeeping = 0;
    ::alarm(0);
    writeAll(STDERR_FILENO, kSecondFaultLine.data(), kSecondFaultLine.size());
  }
  endByPrevious(gFaultSignal);
}

// Restores the terminal, gives back stderr, then lets the signal take its usual course (the
// handler that was there before ours, which is the default action or a sanitizer's report).
// An ending signal while the ending is deferred is only recorded (async-signal-safe).
// Once one is recorded, a repeated SIGHUP or SIGTERM is passed over so that the unsaved work
// is kept: a closed terminal window sends SIGHUP twice (the terminal's hang-up, then the shell
// passing it on as it ends). A second SIGINT or SIGQUIT (Ctrl+C or Ctrl+\ pressed again) ends
// at once.
// A fault while a fault keeper is set makes one attempt at keeping the work first: the process
// is ending anyway, and the keeper only ever writes new files through the disk's
// all-or-nothing unit, so an attempt that goes wrong costs nothing but the attempt. It is not
// async-signal-safe (the keeper allocates and writes files); the time limit and the second-
// fault rule bound it.
void onFatalSignal(int sig) {
  if (gDeferEnding && endingSignal(sig)) {
    if (gEndingSignal == 0) {
      const int savedErrno = errno;
      gEndingSignal = sig;
      if (gEndingWake) gEndingWake();
      errno = savedErrno;
      return;
    }
    if (!keyboardSignal(sig)) return;
  }
  const bool fault = faultSignal(sig);
  if (fault && gFaultSignal != 0) onFaultWhileKeeping();
  if (fault) gFaultSignal = sig;
  const FaultKeeper keeper = fault ? gFaultKeeper : nullptr;
  if (gArmed) {
    gArmed = 0;
    restoreTerminal();
    flushCollected();
    if (!keeper) writeAll(gTerminalFd, gPartingNote, gPartingNoteSize);
  }
  if (keeper) keepWorkAtFault(keeper);
  endByPrevious(sig);
}

void atExitRestore() {
  if (!gArmed) return;
  gArmed = 0;
  restoreTerminal();
}

// Suspending: fixed buffers, so that the handlers only read plain memory.
constexpr std::size_t kControlBytes = 512;
volatile sig_atomic_t gSuspendArmed = 0;
volatile sig_atomic_t gLeftForSuspend = 0;
int gOutFd = -1;
termios gOurs{};
char gLeave[kControlBytes];
std::size_t gLeaveSize = 0;
char gEnter[kControlBytes];
std::size_t gEnterSize = 0;
void (*gOnContinue)() = nullptr;
struct sigaction gPreviousStop{};
struct sigaction gPreviousContinue{};

void onSuspend(int) {
  const int savedErrno = errno;
  if (gSuspendArmed && gArmed) {
    ::tcsetattr(gTerminalFd, TCSADRAIN, &gOriginal);
    writeAll(gOutFd, gLeave, gLeaveSize);
    gLeftForSuspend = 1;
  }
  // Stop as the default action does; the SIGCONT handler runs before raise returns.
  struct sigaction dfl{}, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

volatile sig_atomic_t gContinuedInBackground = 0;

// Also after a stop the package did not see coming (SIGSTOP): the shell may have changed the
// modes meanwhile, and the screen may show anything. Continued in the background (bg, or
// kill %1, which sends SIGTERM and then SIGCONT to a suspended job; the handler of SIGCONT runs
// first), the terminal is left to the shell: the main loop ends the package when an ending
// waits, or else stops it again until fg (waitForTheForeground).
void onContinue(int) {
  const int savedErrno = errno;
  if (gSuspendArmed && gArmed && !terminalIsOurs()) {
    gContinuedInBackground = 1;
    if (gOnContinue) gOnContinue();
  } else if (gSuspendArmed && gArmed) {
    ::tcsetattr(gTerminalFd, TCSADRAIN, &gOurs);
    if (gLeftForSuspend) writeAll(gOutFd, gEnter, gEnterSize);
    gLeftForSuspend = 0;
    if (gOnContinue) gOnContinue();
  }
  errno = savedErrno;
}

std::size_t copyControl(char* to, std::string_view from) {
  const std::size_t n = from.size() < kControlBytes ? from.size() : kControlBytes;
  std::memcpy(to, from.data(), n);
  return n;
}

}  // namespace

void armSuspend(int outFd, const termios& ours, std::string_view leave, std::string_view enter,
                void (*onContinueFn)()) {
  disarmSuspend();
  gOutFd = outFd;
  gOurs = ours;
  gLeaveSize = copyControl(gLeave, leave);
  gEnterSize = copyControl(gEnter, enter);
  gOnContinue = onContinueFn;
  gLeftForSuspend = 0;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onSuspend;
  ::sigaction(SIGTSTP, &sa, &gPreviousStop);
  // A suspend the parent told us to ignore stays ignored.
  if (gPreviousStop.sa_handler == SIG_IGN) ::sigaction(SIGTSTP, &gPreviousStop, nullptr);
  sa.sa_handler = onContinue;
  ::sigaction(SIGCONT, &sa, &gPreviousContinue);
  gSuspendArmed = 1;
}

void waitForTheForeground() {
  if (!gContinuedInBackground || gEndingSignal != 0) return;
  gContinuedInBackground = 0;
  // A job in the background that needs its terminal stops until it is brought to the
  // foreground, as at a write to the terminal; the continue there takes the terminal again.
  if (gArmed && !terminalIsOurs()) ::raise(SIGTTOU);
}

void disarmSuspend() {
  if (!gSuspendArmed) return;
  gSuspendArmed = 0;
  ::sigaction(SIGTSTP, &gPreviousStop, nullptr);
  ::sigaction(SIGCONT, &gPreviousContinue, nullptr);
  gOnContinue = nullptr;
}

namespace {

// The fault handler runs on a stack of its own, so that a stack overflow can be handled too.
// It is ours only while our fault handlers are installed; the stack that was there before
// (a sanitizer's) comes back with them.
alignas(16) char gFaultStack[1 << 20];
stack_t gPreviousFaultStack{};
bool gFaultStackOurs = false;

void useFaultStack(bool on) {
  if (on == gFaultStackOurs) return;
  if (on) {
    stack_t ours{};
    ours.ss_sp = gFaultStack;
    ours.ss_size = sizeof gFaultStack;
    gFaultStackOurs = ::sigaltstack(&ours, &gPreviousFaultStack) == 0;
    return;
  }
  ::sigaltstack(&gPreviousFaultStack, nullptr);
  gFaultStackOurs = false;
}

// Installs our handler for the signals `which` selects that do not have it yet.
void installHandlers(bool (*which)(int)) {
  struct sigaction sa{};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    const int sig = kFatalSignals[i];
    if (gInstalled[i] || !which(sig)) continue;
    // SA_NODEFER: the signal raised again inside the handler is delivered (and a second fault
    // while keeping the work reaches the handler).
    sa.sa_flags = SA_NODEFER | (faultSignal(sig) ? SA_ONSTACK : 0);
    if (faultSignal(sig)) useFaultStack(true);
    ::sigaction(sig, &sa, &gPrevious[i]);
    gInstalled[i] = true;
    // A signal the parent told us to ignore (nohup, a background job) stays ignored.
    if (gPrevious[i].sa_handler == SIG_IGN) {
      ::sigaction(sig, &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
  }
}

// Gives the signals `which` selects their previous handlers back.
void removeHandlers(bool (*which)(int)) {
  bool faultHandled = false;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (gInstalled[i] && which(kFatalSignals[i])) {
      ::sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
    if (gInstalled[i] && faultSignal(kFatalSignals[i])) faultHandled = true;
  }
  if (!faultHandled) useFaultStack(false);
}

bool anySignal(int) { return true; }
bool notAFault(int sig) { return !faultSignal(sig); }

}  // namespace

void armEmergencyRestore(int fd, const termios& original) {
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(atExitRestore);
    atExitRegistered = true;
  }
  gTerminalFd = fd;
  gOriginal = original;
  gArmed = 1;
  installHandlers(anySignal);
}

void disarmEmergencyRestore() {
  if (!gArmed && gTerminalFd < 0) return;
  gArmed = 0;
  removeHandlers(gFaultKeeper ? notAFault : anySignal);
  gTerminalFd = -1;
}

void setFaultKeeper(FaultKeeper keeper) {
  gFaultKeeper = keeper;
  if (keeper) {
    installHandlers(faultSignal);
    return;
  }
  if (gTerminalFd < 0) removeHandlers(faultSignal);
}

void setFaultKeepingLimit(unsigned seconds) { gFaultKeepingLimit = seconds; }

void deferEndingSignals(bool on) { gDeferEnding = on ? 1 : 0; }

void setEndingWake(void (*wake)()) { gEndingWake = wake; }

int pendingEndingSignal() { return gEndingSignal; }

void clearPendingEndingSignal() { gEndingSignal = 0; }

void recordEndingSignal(int sig) {
  if (gEndingSignal == 0) gEndingSignal = sig;
  if (gEndingWake) gEndingWake();
}

void endForSignal(int sig) {
  gDeferEnding = 0;
  if (gArmed) {
    gArmed = 0;
    restoreTerminal();
    flushCollected();
    writeAll(gTerminalFd, gPartingNote, gPartingNoteSize);
  }
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void setPartingNote(std::string_view note) {
  gPartingNoteSize = 0;
  const std::size_t n = note.size() < sizeof gPartingNote ? note.size() : sizeof gPartingNote;
  std::memcpy(gPartingNote, note.data(), n);
  gPartingNoteSize = n;
}

std::string_view partingNote() { return {gPartingNote, gPartingNoteSize}; }

bool startCollectingStderr() {
  if (gCollectFd >= 0) return true;
  std::FILE* f = std::tmpfile();
  if (!f) return false;
  int fd = ::dup(::fileno(f));
  std::fclose(f);  // the dup keeps the unlinked file open
  if (fd < 0) return false;
  int saved = ::dup(STDERR_FILENO);
  if (saved < 0) {
    ::close(fd);
    return false;
  }
  std::fflush(stderr);
  gSavedStderrFd = saved;
  gCollectFd = fd;
  ::dup2(fd, STDERR_FILENO);
  return true;
}

void stopCollectingStderr() {
  if (gCollectFd < 0) return;
  std::fflush(stderr);
  flushCollected();
  ::close(gCollectFd);
  ::close(gSavedStderrFd);
  gCollectFd = -1;
  gSavedStderrFd = -1;
}

}  // namespace kv6
