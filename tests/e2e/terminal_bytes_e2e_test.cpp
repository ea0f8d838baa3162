// What kv6c really sends to a terminal for keystrokes that change one field: the bytes the
// pane receives are copied to a file while a person types a name into a form. The characters
// sent are exactly the ones typed (only changed cells are written; the blank typed over the
// blank field is written again as the cheapest step of the cursor), and each key costs at most
// two bytes a cell it touches: the terminal keeps its colours and its cursor between keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <algorithm>
#include <vector>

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

// Bytes a key may cost: two a cell it changes, or moves the cursor over. The first key typed also
// sets the field's colours, which the screen before it may have left otherwise.
constexpr std::size_t kBytesPerTouchedCell = 2;
constexpr std::size_t kFieldColours = 16;

TEST(TerminalBytes, TypingIntoAFormSendsTheTypedCharactersAtTwoBytesAKeyAtMost) {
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
  std::vector<std::size_t> bytesAfterKey;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    shown += typed[i];
    ASSERT_TRUE(p.step(std::string(1, typed[i]), {}, shown)) << "typing '" << typed[i] << "'";
    // Each key's bytes end with its character: once it is in the copy, the key's bytes are.
    // (Should the blank be missing, the checks below tell; this only waits.)
    const std::string sentSoFar = typed.substr(0, i + 1);
    std::string printedSoFar = sentSoFar;
    std::erase(printedSoFar, ' ');
    p.tmux().waitFor([&](const std::string&) {
      const std::string printed = shownCharacters(fileText(log));
      return printed == sentSoFar || printed == printedSoFar;
    }, 2000);
    bytesAfterKey.push_back(fileText(log).size());
  }
  p.tmux().stopOutputCopy();
  const std::string bytes = fileText(log);
  EXPECT_EQ(shownCharacters(bytes), typed) << "more than the typed characters were sent";
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::size_t cost = bytesAfterKey[i] - (i == 0 ? 0 : bytesAfterKey[i - 1]);
    const std::size_t allowed = kBytesPerTouchedCell + (i == 0 ? kFieldColours : 0);
    EXPECT_LE(cost, allowed) << "key " << i + 1 << " '" << typed[i] << "' sent "
                             << testing::PrintToString(bytes.substr(bytesAfterKey[i] - cost, cost));
  }
  EXPECT_LE(bytes.size(), kBytesPerTouchedCell * typed.size() + kFieldColours)
      << testing::PrintToString(bytes);
  std::printf("[ figures  ] %zu keys typed into a form: %zu bytes reached the terminal (%.1f a key)\n",
              typed.size(), bytes.size(), static_cast<double>(bytes.size()) / static_cast<double>(typed.size()));
}

}  // namespace
}  // namespace kv6::e2e
