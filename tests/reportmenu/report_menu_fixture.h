#pragma once
// Runs KV6R headless with stand-ins for the programs it hands over to, so a test sees where
// control went and the files it left, whatever those programs would do next.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/output_profile.h"
#include "common/report_definition.h"
#include "common/transfer_file.h"
#include "tests/support/harness.h"

namespace kv6::test {

class ReportMenuRun {
 public:
  ReportMenuRun();

  // Runs KV6R from its start. True when it handed over (or quit); false when the keys ran
  // out while it waited (the screen then shows where it waited).
  bool run();

  // The program KV6R handed over to ("KV6C", "KV6P", "KV6D"), or "" (quit or still waiting).
  std::string handedTo() const { return handedTo_.empty() ? "" : handedTo_.back(); }
  bool quit() const { return quit_; }

  // Passes when the active page shows `text` from row `row`, column `col`; the failure
  // message gives what is there instead.
  ::testing::AssertionResult shows(int row, int col, std::string_view text) const;

  // Lines of a text file, without their CR LF.
  std::vector<std::string> linesOf(std::string_view path);
  // Puts five project files (their contents do not matter to KV6R) on drive B.
  void putProjects(const std::vector<std::string>& names, char drive = 'B');

  Harness h;

 private:
  ProgramRegistry registry_;
  std::vector<std::string> handedTo_;
  bool quit_ = false;
};

std::vector<std::string> splitLines(const std::string& text);

// Key texts.
inline constexpr char kEsc[] = "\x1b";
inline constexpr char kReturn[] = "\r";
inline constexpr char kTab[] = "\t";

}  // namespace kv6::test
