// What kv6c really sends to a terminal for keystrokes that change one field: the bytes the
// pane receives are copied to a file while a person types a name into a form. The characters
// shown are exactly the ones typed (the renderer sends the changed cells only); the escape
// sequences around them are what the curses library adds, measured and printed here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <algorithm>

#include "tests/e2e/package_pane.h"

namespace kv6::e2e {
namespace {

using pane::fileText;
using pane::Installation;
using pane::Package;

// The printable characters of terminal output, escape sequences and control bytes left out.
std::string shownCharacters(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;  // to the final byte
      continue;
    }
    if (c == 0x1b) {
      ++i;  // a two-byte sequence
      continue;
    }
    if (c >= 0x20 && c != 0x7f) out.push_back(static_cast<char>(c));
  }
  return out;
}

TEST(TerminalBytes, TypingIntoAFormSendsOnlyTheTypedCharacters) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Installation at;
  Package p(at);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.step("", {}, "PRESS ANY KEY TO CONTINUE"));
  ASSERT_TRUE(p.step("x", {}, "MAIN MENU"));
  ASSERT_TRUE(p.step("4", {"Enter"}, "PROJECT Files"));
  ASSERT_TRUE(p.step("ROAD", {"Enter"}, "PROJECT DEFINITION"));

  const std::string typed = "Road works";
  const auto log = at.file("terminal.bytes");
  p.tmux().copyOutputTo(log);
  std::string shown = "Name Of Project \xE2\x96\xBA";  // the field's opening mark
  for (char c : typed) {
    shown += c;
    ASSERT_TRUE(p.step(std::string(1, c), {}, shown)) << "typing '" << c << "'";
  }
  p.tmux().stopOutputCopy();
  const std::string bytes = fileText(log);
  // A blank typed over the blank field changes no cell: only the cursor moves there.
  std::string changed = typed;
  std::erase(changed, ' ');
  EXPECT_EQ(shownCharacters(bytes), changed) << "more than the changed cells were sent";
  std::printf("[ figures  ] %zu keys typed into a form: %zu bytes reached the terminal (%.1f a key)\n",
              typed.size(), bytes.size(), static_cast<double>(bytes.size()) / static_cast<double>(typed.size()));
}

}  // namespace
}  // namespace kv6::e2e
