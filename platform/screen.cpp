/*
 * Keeps pages of character cells and a 1-based cursor; printing, scrolling and clearing change the
 * active page only. Text flows from print through newline to scrollUp, and color sets the
 * attribute that later prints and blanked rows take.
 */
#include "platform/screen.h"

#include <algorithm>

namespace kv6 {

TextScreen::TextScreen() {
  for (auto& page : pages_)
    for (auto& row : page) row.fill(Cell{});
}

void TextScreen::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void TextScreen::color(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
  attr_ = makeAttr(fg, bg);
}

void TextScreen::print(std::string_view text) {
  for (char c : text) {
    // The wrap waits for another character: 80 characters from column 1 leave col_ at 81, so
    // filling the bottom row does not yet scroll it.
    if (col_ > kCols) newline();
    pages_[active_][row_ - 1][col_ - 1] = Cell{static_cast<uint8_t>(c), attr_};
    ++col_;
  }
}

void TextScreen::newline() {
  col_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  scrollUp();
}

void TextScreen::scrollUp() {
  auto& page = pages_[active_];
  // Top row first, so no row is overwritten before it has moved up.
  std::move(page.begin() + 1, page.end(), page.begin());
  page[kRows - 1].fill(Cell{' ', attr_});
}

void TextScreen::putCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  pages_[active_][row - 1][col - 1] = Cell{ch, attr};
}

void TextScreen::clear() {
  for (auto& row : pages_[active_]) row.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
}

uint8_t TextScreen::charAt(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return ' ';
  return pages_[active_][row - 1][col - 1].ch;
}

uint8_t TextScreen::attrAt(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return 0;
  return pages_[active_][row - 1][col - 1].attr;
}

std::string TextScreen::rowText(int row, int page) const {
  // A negative page means the active one; otherwise the low bit picks, so 2 reads page 0. The row
  // must be 1 to kRows.
  const Page& p = pages_[page < 0 ? active_ : (page & 1)];
  std::string out;
  for (const Cell& c : p[row - 1]) out.push_back(static_cast<char>(c.ch));
  return out;
}

std::string TextScreen::dump(int page) const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += rowText(r, page);
    if (r < kRows) out.push_back('\n');
  }
  return out;
}

}  // namespace kv6
