// The real terminal: shows the visible page in the top-left 80 x 25 of the terminal and reads
// keys as raw bytes through the KeyParser. The control strings come from the terminfo database
// (the ncurses terminfo layer); the screen is written by writeFrame, which remembers the
// attributes and cursor position the terminal has between frames, so that a keystroke costs
// about the cells it changes. Keys are not decoded by the library, which knows fewer terminals
// and cannot tell a lone ESC quickly.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/key_parser.h"
#include "platform/renderer.h"
#include "platform/terminal.h"
#include "platform/terminal_restore.h"
#include "platform/terminfo.h"

namespace kv6 {

namespace {

volatile sig_atomic_t gResized = 0;  // a resize or a continue after a suspend: redraw
int gWakeWrite = -1;  // write end of the pipe that wakes a waiting read on a resize

void wakeForRedraw() {
  gResized = 1;
  if (gWakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(gWakeWrite, &b, 1);
  }
}

void onResize(int) {
  const int savedErrno = errno;
  wakeForRedraw();
  errno = savedErrno;
}

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A UTF-8 character type is needed to show the PC characters; a process started without a
// locale (LANG unset, as under some session managers) falls back to C.UTF-8.
void chooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8")) return;
  std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

void writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
      }
      continue;
    }
    if (n <= 0) return;  // the terminal has gone; the next read notices
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Sends bytes to the terminal with a suspend held back until they are all out, so that the
// bytes that give the terminal back never land inside a control sequence.
void send(const std::string& bytes) {
  if (bytes.empty()) return;
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &stop, &previous);
  writeAll(STDOUT_FILENO, bytes);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The modes the package reads keys in: each byte at once, not echoed; Ctrl+C still interrupts
// (the handler restores the terminal). Every other key reaches the package as it is: no flow
// control (Ctrl+S, Ctrl+Q), no CR to LF translation (Enter is 13, Ctrl+J is 10), no
// literal-next (Ctrl+V).
termios packageModes(const termios& original) {
  termios modes = original;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

class TtyTerminal : public Terminal {
 public:
  TtyTerminal(TerminalControls controls, const termios& original)
      : t_(std::move(controls)), original_(original) {
    for (int code = 0; code < 256; ++code)
      t_.codes.unsureWidth[code] = ::wcwidth(static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(code)))) != 1;
    parser_ = KeyParser(escDelayFromEnvironment(std::getenv("ESCDELAY")));
  }

  ~TtyTerminal() override {
    disarmSuspend();
    // Normal attributes and the cursor shown, then the user's screen or, without one, the
    // cursor on a clean line.
    writeAll(STDOUT_FILENO, t_.codes.normal + t_.codes.showCursor + leavingPosition() + t_.leaveScreen);
    unloadTerminalControls();
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
    disarmEmergencyRestore();
    stopCollectingStderr();
    ::signal(SIGWINCH, SIG_DFL);
    setEndingWake(nullptr);
    gWakeWrite = -1;
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  bool setUp() {
    if (::pipe(wake_) != 0) return false;
    ::fcntl(wake_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(wake_[1], F_SETFL, O_NONBLOCK);
    gWakeWrite = wake_[1];
    setEndingWake(wakeForRedraw);
    send(t_.enterScreen);
    readSize();
    checkSize();
    return true;
  }

  void present(const TextScreen& screen) override {
    waitForTheForeground();
    frame_ = screen.visible();
    cursor_ = FrameRenderer::cursorOf(screen);
    hasFrame_ = true;
    handleResize();
    if (tooSmall_) return;
    draw();
  }

  void bell() override { send(t_.bellSound); }
  bool monochrome() const override { return t_.codes.caps.colours == 0; }
  bool ownScreen() const override { return !t_.enterScreen.empty() && !t_.leaveScreen.empty(); }

  // Both come back at once when an ending signal waits (platform/ending.h): the caller ends
  // the package.
  std::optional<Key> poll() override {
    if (pendingEndingSignal()) return std::nullopt;
    waitForTheForeground();
    waitWhileTooSmall();
    readInput(0);
    return parser_.next(nowMs());
  }

  Key wait() override {
    for (;;) {
      if (pendingEndingSignal()) return Key{};
      waitForTheForeground();
      waitWhileTooSmall();
      if (auto key = parser_.next(nowMs())) return *key;
      readInput(parser_.waitMs(nowMs()));
    }
  }

 private:
  // Sends what differs from the frame the terminal shows; `prefix` goes first in the same write.
  void draw(std::string prefix = {}) {
    FrameOutput out = writeFrame(shownValid_ ? &shown_ : nullptr, frame_, cursor_, t_.codes, state_);
    send(prefix + out.bytes);
    shown_ = frame_;
    shownValid_ = true;
    state_ = out.state;
  }

  // Where the cursor goes when the package ends. On its own screen, the bottom left (the
  // user's screen comes back anyway). Otherwise the last frame stays: a blank one (F10 clears
  // the screen) is cleared with the cursor at the top left; one with text keeps its text and
  // the cursor goes to the start of the line below its last non-blank row, scrolling the
  // terminal by a line when that row is the terminal's last, so the shell prompt never lands
  // on the footer.
  std::string leavingPosition() const {
    const int bottom = std::max(termRows_, 1) - 1;
    if (ownScreen()) return cursorAddress(t_, bottom, 0);
    int lastRow = -1;
    if (shownValid_ && !tooSmall_) {
      for (int r = 0; r < kRows; ++r)
        for (const Cell& cell : shown_[static_cast<std::size_t>(r)])
          if (cell.ch != ' ' && cell.ch != 0 && cell.ch != 0xFF) lastRow = r;
    }
    if (lastRow < 0) return t_.clearScreen;
    if (lastRow + 1 <= bottom) return cursorAddress(t_, lastRow + 1, 0);
    return cursorAddress(t_, bottom, 0) + "\r\n";
  }

  // Reads what the terminal sent, waiting up to timeoutMs (-1: until something comes).
  void readInput(int timeoutMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Bytes already there when the package comes to read were typed while it was busy: keys
    // typed one after the other may have run together (ESC, then a letter). Bytes that arrive
    // while it waits came in one write of the terminal (an Alt key is ESC and its letter).
    int n = ::poll(fds, 2, 0);
    bool oneWrite = false;
    if (n == 0 && timeoutMs != 0) {
      n = ::poll(fds, 2, timeoutMs);
      oneWrite = true;
    }
    if (n < 0) return;  // EINTR: a resize; the caller looks again
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    handleResize();
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buf[256];
    ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal has gone: end as a hang-up does, with the terminal restored. Also when
      // the hang-up is ignored (nohup): with no terminal the package cannot go on, and the
      // ending is recorded for the key loop, which keeps the work first.
      ::raise(SIGHUP);
      recordEndingSignal(SIGHUP);
      return;
    }
    if (got > 0 && !tooSmall_)
      parser_.feed(std::string_view(buf, static_cast<std::size_t>(got)), nowMs(), oneWrite);
  }

  // While the window is too small the package stands still; keys typed blind are dropped.
  void waitWhileTooSmall() {
    handleResize();
    while (tooSmall_ && !pendingEndingSignal()) readInput(-1);
  }

  void handleResize() {
    if (!gResized) return;
    gResized = 0;
    readSize();
    checkSize();
  }

  void readSize() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      termRows_ = ws.ws_row;
      termCols_ = ws.ws_col;
    } else if (t_.rows > 0 && t_.cols > 0) {
      termRows_ = t_.rows;
      termCols_ = t_.cols;
    }
    t_.codes.lastCellScrolls =
        t_.autoWrap && !t_.wrapDelay && termRows_ == kRows && termCols_ == kCols;
  }

  // The terminal is cleared: the notice for a small window, or the package's screen in full.
  void checkSize() {
    tooSmall_ = termRows_ < kRows || termCols_ < kCols;
    shownValid_ = false;
    state_ = TerminalState{};
    std::string clear = t_.codes.normal + t_.clearScreen;
    if (!tooSmall_) {
      if (hasFrame_) draw(clear);
      else send(clear);
      return;
    }
    char notice[160];
    std::snprintf(notice, sizeof notice,
                  "Please make this window at least %d x %d (it is %d x %d now).", kCols, kRows,
                  termCols_, termRows_);
    std::string text = notice;
    // Kept short of the last cell, so that a tiny window does not scroll.
    const std::size_t room = static_cast<std::size_t>(termCols_) * static_cast<std::size_t>(termRows_);
    if (text.size() >= room) text.resize(room > 0 ? room - 1 : 0);
    send(clear + t_.codes.hideCursor + text);
  }

  TerminalControls t_;
  termios original_;
  KeyParser parser_;
  Page frame_{};
  CursorState cursor_{};
  bool hasFrame_ = false;
  Page shown_{};             // what the terminal shows
  bool shownValid_ = false;  // false: nothing known, the next frame is written whole
  TerminalState state_;      // attributes, cursor position and visibility the terminal has
  int termRows_ = kRows;
  int termCols_ = kCols;
  bool tooSmall_ = false;
  int wake_[2] = {-1, -1};
};

}  // namespace

std::unique_ptr<Terminal> openTerminal(std::string* unusableType) {
  if (unusableType) unusableType->clear();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) return nullptr;
  chooseUtf8Locale();
  std::optional<TerminalControls> controls = loadTerminalControls(STDOUT_FILENO, unusableType);
  if (!controls) return nullptr;

  struct sigaction sa{};
  sa.sa_handler = onResize;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGWINCH, &sa, nullptr);
  armEmergencyRestore(STDIN_FILENO, original);
  const termios modes = packageModes(original);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  startCollectingStderr();

  // What a suspend undoes and a continue does again.
  const std::string leave = controls->codes.normal + controls->codes.showCursor + controls->leaveScreen;
  const std::string enter = controls->enterScreen;
  auto terminal = std::make_unique<TtyTerminal>(std::move(*controls), original);
  if (!terminal->setUp()) return nullptr;
  armSuspend(STDOUT_FILENO, modes, leave, enter, wakeForRedraw);
  return terminal;
}

}  // namespace kv6
