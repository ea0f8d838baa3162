#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kv6 {

namespace {

constexpr std::array<int, 9> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                              SIGABRT, SIGBUS, SIGFPE, SIGILL};

// State the signal handler reads: set before the handlers are installed, plain values only.
volatile sig_atomic_t gArmed = 0;
int gTerminalFd = -1;
termios gOriginal{};
struct sigaction gPrevious[kFatalSignals.size()];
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

void restoreTerminal() {
  ::tcsetattr(gTerminalFd, TCSANOW, &gOriginal);
  writeAll(gTerminalFd, kTerminalResetString.data(), kTerminalResetString.size());
}

// Restores the terminal, gives back stderr, then lets the signal take its usual course (the
// handler that was there before ours, which is the default action or a sanitizer's report).
void onFatalSignal(int sig) {
  if (gArmed) {
    gArmed = 0;
    restoreTerminal();
    flushCollected();
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
  ::raise(sig);
}

void atExitRestore() {
  if (!gArmed) return;
  gArmed = 0;
  restoreTerminal();
}

}  // namespace

void armEmergencyRestore(int fd, const termios& original) {
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(atExitRestore);
    atExitRegistered = true;
  }
  gTerminalFd = fd;
  gOriginal = original;
  struct sigaction sa{};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER;  // so that the signal raised again inside the handler is delivered
  gArmed = 1;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    ::sigaction(kFatalSignals[i], &sa, &gPrevious[i]);
    // A signal the parent told us to ignore (nohup, a background job) stays ignored.
    if (gPrevious[i].sa_handler == SIG_IGN) ::sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
  }
}

void disarmEmergencyRestore() {
  if (!gArmed && gTerminalFd < 0) return;
  gArmed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    ::sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
  gTerminalFd = -1;
}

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
