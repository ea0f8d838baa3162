#pragma once
// The package's text screen: two pages of 80 x 25 cells in memory. Every program draws here;
// a Display shows the visible page on a real terminal (or nowhere, in tests).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv6 {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// A cell holds a code page 437 character code and a PC attribute byte:
// bit 7 blink, bits 4-6 background 0-7, bits 0-3 foreground 0-15.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using Page = std::array<std::array<Cell, kCols>, kRows>;

inline constexpr uint8_t makeAttr(int fg, int bg) {
  // A foreground of 16-31 is the colour fg-16, blinking.
  return static_cast<uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

class TextScreen {
 public:
  TextScreen();

  // Positions are counted from 1, as on the PC screen.
  void locate(int row, int col);
  void color(int fg, int bg);
  void setBorder(int border) { border_ = border; }
  void setCursorVisible(bool on) { cursorVisible_ = on; }

  // Teletype output at the cursor in the current colours on the active page. A character
  // written past column 80 wraps to the next row; a line end on row 25 scrolls the page.
  void print(std::string_view text);
  void newline();
  void printLine(std::string_view text) { print(text); newline(); }
  void writeAt(int row, int col, std::string_view text) { locate(row, col); print(text); }
  void putCell(int row, int col, uint8_t ch, uint8_t attr);

  // Fills the active page with blanks in the current colours; cursor to 1,1.
  void clear();
  void scrollUp();

  void setActivePage(int page) { active_ = page & 1; }
  void setVisiblePage(int page) { visible_ = page & 1; }
  int activePage() const { return active_; }
  int visiblePage() const { return visible_; }

  // The character and attribute of a cell of the active page (what the program reads back).
  uint8_t charAt(int row, int col) const;
  uint8_t attrAt(int row, int col) const;
  const Cell& cell(int page, int row, int col) const { return pages_[page & 1][row - 1][col - 1]; }
  const Page& page(int index) const { return pages_[index & 1]; }
  const Page& visible() const { return pages_[visible_]; }

  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  bool cursorVisible() const { return cursorVisible_; }
  uint8_t currentAttr() const { return attr_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return border_; }

  // Test helpers: a row of a page as its raw character codes, and the 25 rows joined by '\n'.
  std::string rowText(int row, int page = -1) const;
  std::string dump(int page = -1) const;

 private:
  std::array<Page, 2> pages_{};
  int active_ = 0;
  int visible_ = 0;
  int row_ = 1;
  int col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
  uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
};

}  // namespace kv6
