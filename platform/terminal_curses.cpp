// Minimal terminal on ncurses. To be replaced by the full renderer and key parser.
#include "platform/terminal.h"

#include <unistd.h>

#include <clocale>

// curses defines macros (border, clear ...) that clash with ordinary names: include it last.
#include <curses.h>

namespace kv6 {

namespace {

class CursesTerminal : public Terminal {
 public:
  CursesTerminal() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
  }
  ~CursesTerminal() override { endwin(); }

  void present(const TextScreen& screen) override {
    const Page& p = screen.visible();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        unsigned char ch = p[r][c].ch;
        mvaddch(r, c, (ch >= 32 && ch < 127) ? ch : '?');
      }
    move(screen.cursorRow() - 1, screen.cursorCol() - 1);
    refresh();
  }
  void bell() override { beep(); }
  bool monochrome() const override { return !has_colors(); }

  std::optional<Key> poll() override {
    nodelay(stdscr, TRUE);
    int c = getch();
    nodelay(stdscr, FALSE);
    if (c == ERR) return std::nullopt;
    return translate(c);
  }
  Key wait() override {
    for (;;) {
      int c = getch();
      if (c == ERR) continue;
      return translate(c);
    }
  }

 private:
  static Key translate(int c) {
    if (c >= KEY_F(1) && c <= KEY_F(10)) return Key::ext(static_cast<uint8_t>(scan::F1 + c - KEY_F(1)));
    switch (c) {
      case KEY_UP: return Key::ext(scan::Up);
      case KEY_DOWN: return Key::ext(scan::Down);
      case KEY_LEFT: return Key::ext(scan::Left);
      case KEY_RIGHT: return Key::ext(scan::Right);
      case KEY_HOME: return Key::ext(scan::Home);
      case KEY_END: return Key::ext(scan::End);
      case KEY_PPAGE: return Key::ext(scan::PgUp);
      case KEY_NPAGE: return Key::ext(scan::PgDn);
      case KEY_BTAB: return Key::ext(scan::ShiftTab);
      case KEY_BACKSPACE: case 127: return Key::chr(8);
      case KEY_ENTER: return Key::chr(13);
      default: return Key::chr(static_cast<uint8_t>(c));
    }
  }
};

}  // namespace

std::unique_ptr<Terminal> openTerminal() {
  if (!isatty(0) || !isatty(1)) return nullptr;
  return std::make_unique<CursesTerminal>();
}

}  // namespace kv6
