// The real terminal on ncurses: shows the visible page in the top-left 80 x 25 of the terminal
// and reads keys as raw bytes through the KeyParser (not curses' own key decoding, which knows
// fewer terminals and cannot tell a lone ESC quickly).
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/key_parser.h"
#include "platform/renderer.h"
#include "platform/terminal.h"
#include "platform/terminal_restore.h"

// curses defines macros (border, clear ...) that clash with ordinary names: include it last.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace kv6 {

namespace {

volatile sig_atomic_t gResized = 0;
int gWakeWrite = -1;  // write end of the pipe that wakes a waiting read on a resize

void onResize(int) {
  gResized = 1;
  if (gWakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(gWakeWrite, &b, 1);
  }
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

// Colour pair for ANSI foreground fg (0-15) and background bg (0-7). Pair 0 is white on black
// (assume_default_colors), so the numbering puts white on black at 0.
short pairOf(int fg, int bg) { return static_cast<short>(((fg ^ 7) * 8) + bg); }

class CursesTerminal : public Terminal, private CellSink {
 public:
  CursesTerminal(SCREEN* screen, const termios& original) : screen_(screen), original_(original) {
    caps_ = detectCaps();
    parser_ = KeyParser(escDelayFromEnvironment(std::getenv("ESCDELAY")));
    clear();
    checkSize();
  }

  ~CursesTerminal() override {
    endwin();
    delscreen(screen_);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &original_);
    disarmEmergencyRestore();
    stopCollectingStderr();
    ::signal(SIGWINCH, SIG_DFL);
    gWakeWrite = -1;
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  bool setUp() {
    if (::pipe(wake_) != 0) return false;
    ::fcntl(wake_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(wake_[1], F_SETFL, O_NONBLOCK);
    gWakeWrite = wake_[1];
    return true;
  }

  void present(const TextScreen& screen) override {
    frame_ = screen.visible();
    cursor_ = FrameRenderer::cursorOf(screen);
    hasFrame_ = true;
    handleResize();
    if (tooSmall_) return;
    renderer_.present(frame_, cursor_, *this);
  }

  void bell() override { beep(); }
  bool monochrome() const override { return caps_.colours == 0; }

  std::optional<Key> poll() override {
    waitWhileTooSmall();
    readInput(0);
    return parser_.next(nowMs());
  }

  Key wait() override {
    for (;;) {
      waitWhileTooSmall();
      if (auto key = parser_.next(nowMs())) return *key;
      readInput(parser_.waitMs(nowMs()));
    }
  }

 private:
  static TerminalCaps detectCaps() {
    TerminalCaps caps;
    const char* blink = tigetstr(const_cast<char*>("blink"));
    caps.blink = blink != nullptr && blink != reinterpret_cast<char*>(-1);
    if (!has_colors() || start_color() != OK) {
      caps.colours = 0;
      return caps;
    }
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    caps.colours = (COLORS >= 16 && COLOR_PAIRS >= 128) ? 16 : 8;
    if (COLOR_PAIRS < 64) {
      caps.colours = 0;
      return caps;
    }
    for (int fg = 0; fg < caps.colours; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (pairOf(fg, bg) != 0) init_pair(pairOf(fg, bg), static_cast<short>(fg), static_cast<short>(bg));
    return caps;
  }

  // CellSink: draws cells into curses' screen; nothing reaches the terminal before flush().
  void putCells(int row, int col, const Cell* cells, int count) override {
    for (int i = 0; i < count; ++i) {
      CellStyle s = styleOf(cells[i].attr, caps_);
      wchar_t text[2] = {s.invisible ? L' ' : static_cast<wchar_t>(cp437ToUnicode(cells[i].ch)), 0};
      attr_t a = A_NORMAL;
      if (s.bold) a |= A_BOLD;
      if (s.blink) a |= A_BLINK;
      if (s.reverse) a |= A_REVERSE;
      if (s.underline) a |= A_UNDERLINE;
      short pair = caps_.colours ? pairOf(s.fg, s.bg) : 0;
      cchar_t cc;
      setcchar(&cc, text, a, pair, nullptr);
      mvadd_wch(row - 1, col - 1 + i, &cc);
    }
  }
  void placeCursor(const CursorState& cursor) override {
    curs_set(cursor.visible ? 1 : 0);
    move(cursor.row - 1, cursor.col - 1);
  }
  void flush() override { refresh(); }

  // Reads what the terminal sent, waiting up to timeoutMs (-1: until something comes).
  void readInput(int timeoutMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int n = ::poll(fds, 2, timeoutMs);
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
      // The terminal has gone: end as a hang-up does, with the terminal restored.
      ::raise(SIGHUP);
      return;
    }
    if (got > 0 && !tooSmall_) parser_.feed(std::string_view(buf, static_cast<std::size_t>(got)), nowMs());
  }

  // While the window is too small the package stands still; keys typed blind are dropped.
  void waitWhileTooSmall() {
    handleResize();
    while (tooSmall_) readInput(-1);
  }

  void handleResize() {
    if (!gResized) return;
    gResized = 0;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resizeterm(ws.ws_row, ws.ws_col);
    clear();
    checkSize();
  }

  // Shows the notice for a small window, or the package's screen again in full.
  void checkSize() {
    tooSmall_ = LINES < kRows || COLS < kCols;
    renderer_.invalidate();
    if (tooSmall_) {
      erase();
      attrset(A_NORMAL);
      curs_set(0);
      char notice[160];
      std::snprintf(notice, sizeof notice,
                    "Please make this window at least %d x %d (it is %d x %d now).", kCols, kRows,
                    COLS, LINES);
      mvaddnstr(0, 0, notice, COLS * LINES);
      refresh();
      return;
    }
    erase();
    if (hasFrame_) renderer_.present(frame_, cursor_, *this);
  }

  SCREEN* screen_;
  termios original_;
  TerminalCaps caps_;
  KeyParser parser_;
  FrameRenderer renderer_;
  Page frame_{};
  CursorState cursor_{};
  bool hasFrame_ = false;
  bool tooSmall_ = false;
  int wake_[2] = {-1, -1};
};

}  // namespace

std::unique_ptr<Terminal> openTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) return nullptr;
  chooseUtf8Locale();

  // Our resize handler must be in place before curses starts, so that curses keeps out of it.
  struct sigaction sa{};
  sa.sa_handler = onResize;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGWINCH, &sa, nullptr);

  // Likewise the fatal-signal handlers: curses would otherwise put in its own, which end the
  // process with status 1 instead of letting the signal end it.
  armEmergencyRestore(STDIN_FILENO, original);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    disarmEmergencyRestore();
    ::signal(SIGWINCH, SIG_DFL);
    return nullptr;
  }
  startCollectingStderr();
  cbreak();  // Ctrl+C still interrupts: the handler restores the terminal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Every other key reaches the package as it is: no flow control (Ctrl+S, Ctrl+Q), no CR to
  // LF translation (Enter is 13, Ctrl+J is 10), no literal-next (Ctrl+V).
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  auto terminal = std::make_unique<CursesTerminal>(screen, original);
  if (!terminal->setUp()) return nullptr;
  return terminal;
}

}  // namespace kv6
