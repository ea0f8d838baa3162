#pragma once
// What the main menu program's screen tests share: the installed package (configuration and
// message file), the keys they press, and readers of the screen and of the files written.
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/support/harness.h"

namespace kv6::test {

inline constexpr Key kTab = Key::chr(9);
inline constexpr Key kEsc = Key::chr(27);

// The lines of a text data file, each without its CR LF.
std::vector<std::string> linesOf(const std::string& bytes);

// The main menu program ready to run: CONFIG.KV6 and MESSAGES.KV6 in the working folder.
struct MenuHarness : Harness {
  MenuHarness();

  // Leaves the "E" that the footer of another program's screen leaves at row 25, column 2, so
  // the next start is a return: no title screen.
  void returnToMenu();
  void tabs(int n);
  // Types a resource code and then the entry form's description and cost.
  void resourceEntry(const std::string& code, const std::string& description,
                     const std::string& cost);
  bool onMainMenu() const;
  // `n` characters of row `r` from column `c` (1-based).
  std::string at(int r, int c, int n) const;
};

}  // namespace kv6::test
