/*
 * Queues key presses and plants screen state before a test runs the program, then reads fixed
 * screen cells back afterwards.
 */
#include "tests/menu/menu_fixture.h"

namespace kv6::test {

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Text after the last CR LF is dropped: "a\r\nb" gives only "a", and empty input gives no lines.
  for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(bytes.substr(start, p - start));
  return out;
}

MenuHarness::MenuHarness() {
  install("CONFIG.KV6");
  install("MESSAGES.KV6");
}

void MenuHarness::returnToMenu() { machine.screen.putCell(25, 2, 'E', 0x70); }

void MenuHarness::tabs(int n) {
  for (int k = 0; k < n; ++k) keys.press(kTab);
}

void MenuHarness::resourceEntry(const std::string& code, const std::string& description,
                                const std::string& cost) {
  keys.type(code + "\r" + description);
  keys.press(kTab);
  keys.type(cost + "\r");
}

// Offset 33 is column 34, since substr counts from 0.
bool MenuHarness::onMainMenu() const { return row(2).substr(33, 11) == " MAIN MENU "; }

// Column 0 would wrap to a huge offset and throw.
std::string MenuHarness::at(int r, int c, int n) const { return row(r).substr(c - 1, n); }

}  // namespace kv6::test
