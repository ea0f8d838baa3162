// kv6c and kv6d started as a script would start them: no terminal, TERM unset. Help and version
// go to stdout with status 0; a wrong command line is one line on stderr and status 2; the
// screens without a terminal say so on stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::builtProgram;
using test::runBinary;

int lineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct Case {
  std::string program;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> outHas;  // texts stdout must hold ({} : stdout empty)
  std::string errStarts;            // stderr: one line starting so ("" : stderr empty)
  std::vector<std::string> env = {};
};

std::string describe(const Case& c) {
  std::string s = c.program;
  for (const auto& a : c.args) s += " " + a;
  for (const auto& e : c.env) s = e + " " + s;
  return s;
}

const std::vector<std::string> kHelpHas = {
    "Usage:",          "--status-date DATE", "-h, --help", "-V, --version", "Environment:",
    "KV6_STATUS_DATE", "KV6_PRINT_COMMAND",  "Exit status:", "2    usage error"};

const Case kCases[] = {
    {"kv6c", {"--help"}, 0, kHelpHas, ""},
    {"kv6c", {"-h"}, 0, {"Usage: kv6c", "kv6c --init [FOLDER]", "kv6c print", "kv6c export"}, ""},
    {"kv6d", {"--help"}, 0, kHelpHas, ""},
    {"kv6c", {"--version"}, 0, {"kv6c 6."}, ""},
    {"kv6d", {"-V"}, 0, {"kv6d 6."}, ""},
    // The status date may stand before the option it goes with.
    {"kv6c", {"--status-date", "2026-12-22", "--help"}, 0, {"Usage: kv6c"}, ""},
    {"kv6c", {"--bogus"}, 2, {}, "kv6c: unknown option '--bogus'"},
    {"kv6d", {"--bogus"}, 2, {}, "kv6d: unknown option '--bogus'"},
    {"kv6c", {"frobnicate"}, 2, {}, "kv6c: unknown command 'frobnicate'"},
    {"kv6d", {"print"}, 2, {}, "kv6d: unknown command 'print'"},
    {"kv6c", {"--status-date"}, 2, {}, "kv6c: option --status-date needs a date"},
    {"kv6c", {"--status-date", "1986-02-30"}, 2, {}, "kv6c: --status-date: '1986-02-30'"},
    {"kv6c", {"--status-date=tomorrow", "--help"}, 2, {}, "kv6c: --status-date: 'tomorrow'"},
    {"kv6c", {"--help"}, 2, {}, "kv6c: KV6_STATUS_DATE: 'soon'", {"KV6_STATUS_DATE=soon"}},
    {"kv6c", {"--init", "a", "b"}, 2, {}, "kv6c: --init takes one folder at most"},
    // The screens need a terminal: a clear line on stderr, not a hang or a garbled screen.
    {"kv6c", {}, 1, {}, "kv6c: the screens need a terminal"},
    {"kv6d", {"--status-date", "2026-12-22"}, 1, {}, "kv6d: the screens need a terminal"},
};

TEST(CommandLineWithoutTerminal, HelpVersionAndUsageErrors) {
  test::TempFolder folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(describe(c));
    const test::BinaryRun run = runBinary(builtProgram(c.program), c.args, folder.path(), c.env);
    EXPECT_EQ(run.status, c.status);
    if (c.outHas.empty()) {
      EXPECT_EQ(run.out, "");
    }
    for (const std::string& text : c.outHas) EXPECT_NE(run.out.find(text), std::string::npos) << text << " in:\n" << run.out;
    if (c.errStarts.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.rfind(c.errStarts, 0), 0u) << run.err;
      EXPECT_EQ(lineCount(run.err), 1) << run.err;
    }
  }
}

// kv6d has no commands: its help and its no-terminal line send the reader to its own page, not
// to the commands of kv6c.
TEST(CommandLineWithoutTerminal, TheDemonstrationPointsToItsOwnManualPageAndOffersNoCommands) {
  test::TempFolder folder;
  const test::BinaryRun help = runBinary(builtProgram("kv6d"), {"--help"}, folder.path());
  EXPECT_NE(help.out.find("manual page kv6d(1)"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("kv6c-COMMAND"), std::string::npos) << help.out;
  const test::BinaryRun screens = runBinary(builtProgram("kv6d"), {}, folder.path());
  EXPECT_EQ(screens.status, 1);
  EXPECT_EQ(screens.err, "kv6d: the screens need a terminal\n");
  const test::BinaryRun kv6c = runBinary(builtProgram("kv6c"), {"--help"}, folder.path());
  EXPECT_NE(kv6c.out.find("kv6c-COMMAND(1)"), std::string::npos) << kv6c.out;
  EXPECT_LT(kv6c.out.find("kv6c-COMMAND(1)"), kv6c.out.find("Exit status:"));
}

TEST(CommandLineWithoutTerminal, HelpTextFitsAnEightyColumnTerminal) {
  for (const char* program : {"kv6c", "kv6d"}) {
    const test::BinaryRun run = runBinary(builtProgram(program), {"--help"});
    std::size_t start = 0;
    while (start < run.out.size()) {
      std::size_t end = run.out.find('\n', start);
      if (end == std::string::npos) end = run.out.size();
      const std::string line = run.out.substr(start, end - start);
      // The usage lines too: a long one is broken between its options.
      EXPECT_LE(line.size(), 80u) << program << ": " << line;
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace kv6
