// The front door: help and version on stdout, usage errors and bad status dates on stderr with
// status 2, before any screen is opened.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kv6::cli {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process and returns its status with what it wrote. `env`
// is handed over as the value of KV6_STATUS_DATE; nullopt means it is not set.
Outcome run(std::string_view program, std::vector<std::string> args,
            std::optional<std::string> env = std::nullopt) {
  // Both captures must be running before the call. Reading a captured stream also ends its
  // capture, so each is read once and the next run can start afresh.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = runCommandLine(program, args, env);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {status, out, err};
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  for (const char* program : {"kv6c", "kv6d"}) {
    for (const char* flag : {"--help", "-h"}) {
      Outcome o = run(program, {flag});
      EXPECT_EQ(o.status, 0) << program << " " << flag;
      EXPECT_EQ(o.out.rfind(std::string("Usage: ") + program, 0), 0u) << o.out;
      EXPECT_NE(o.out.find("--status-date DATE"), std::string::npos) << o.out;
      EXPECT_NE(o.out.find("KV6_STATUS_DATE"), std::string::npos) << o.out;
      EXPECT_NE(o.out.find("Exit status"), std::string::npos) << o.out;
      EXPECT_EQ(o.err, "");
    }
    Outcome v = run(program, {"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind(std::string(program) + " ", 0), 0u) << v.out;
  }
}

// Each command answers --help too, wherever it stands, without doing anything else.
TEST(CommandLine, TheCommandsAnswerHelp) {
  // Help is asked for directly after the command, after an operand, and at the end of an otherwise
  // complete export. The command has to stand first in each case, as args[0] is what the help text
  // is searched for.
  const std::vector<std::vector<std::string>> cases = {
      {"export", "--help"},
      {"export", "B:HOUSE", "--format", "xml", "-h"},
      {"import", "plan.xml", "--help"},
      {"--init", "--help"},
  };
  for (const auto& args : cases) {
    Outcome o = run("kv6c", args);
    EXPECT_EQ(o.status, 0) << args[0];
    EXPECT_NE(o.out.find("kv6c " + (args[0] == "--init" ? std::string("--init") : args[0])),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.err, "") << args[0];
  }
}

// And --version, as a script asks each command: the version on stdout, status 0. After "--"
// neither is an option.
TEST(CommandLine, TheCommandsAnswerVersion) {
  const std::string version = versionText("kv6c");
  for (const char* command : {"print", "export", "import", "baseline", "variance", "--init", "help"}) {
    for (const char* flag : {"--version", "-V"}) {
      Outcome o = run("kv6c", {command, "B:HOUSE", flag});
      EXPECT_EQ(o.status, 0) << command << " " << flag << ": " << o.err;
      EXPECT_EQ(o.out, version) << command;
      EXPECT_EQ(o.err, "") << command;
    }
  }
  Outcome o = run("kv6c", {"import", "--", "--help", "--version"});
  EXPECT_EQ(o.status, status::usage);
  EXPECT_EQ(o.out, "");
}

TEST(CommandLine, UsageErrorsAreOneLineOnStandardErrorWithStatus2) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::optional<std::string> env;
    const char* said;
  };
  const Case cases[] = {
      {"kv6c", {"--bogus"}, {}, "kv6c: unknown option '--bogus'"},
      {"kv6d", {"print"}, {}, "kv6d: unknown command 'print'"},
      {"kv6c", {"frobnicate"}, {}, "kv6c: unknown command 'frobnicate'"},
      {"kv6c", {"--status-date"}, {}, "kv6c: option --status-date needs a date"},
      {"kv6c", {"--status-date", "2027-02-29"}, {}, "kv6c: --status-date: '2027-02-29' is not a date"},
      {"kv6c", {"--status-date=12/22/86"}, {}, "kv6c: --status-date: '12/22/86' is not a date"},
      {"kv6d", {}, std::string("soon"), "kv6d: KV6_STATUS_DATE: 'soon' is not a date"},
      // The option wins over the environment, and is checked itself.
      {"kv6c", {"--status-date", "x"}, std::string("2026-12-22"), "kv6c: --status-date: 'x' is not a date"},
      // An option that takes a value, given twice: which one was meant is not guessed.
      {"kv6c", {"--status-date", "1986-11-03", "--status-date=1986-11-04"}, {}, "kv6c: option --status-date given twice"},
      {"kv6c", {"export", "B:HOUSE", "--format", "xml", "-f", "json"}, {}, "kv6c: export: option --format given twice"},
      {"kv6c", {"export", "B:HOUSE", "-f", "xml", "-o", "a.xml", "--output=b.xml"}, {}, "kv6c: export: option --output given twice"},
      {"kv6c", {"print", "B:HOUSE", "B:OVERVIEW", "--output", "-", "-o", "x.txt"}, {}, "kv6c: print: option --output given twice"},
      {"kv6c", {"variance", "B:HOUSE", "--baseline", "A", "--baseline", "B"}, {}, "kv6c: variance: option --baseline given twice"},
      {"kv6c", {"import", "plan.xml", "--as", "B:ONE", "--as=B:TWO"}, {}, "kv6c: import: option --as given twice"},
      {"kv6c", {"baseline", "B:HOUSE", "--name", "A", "--name", "B"}, {}, "kv6c: baseline: option --name given twice"},
      // A value that is the next option's name is the value, not a second option.
      {"kv6c", {"import", "plan.xml", "--as", "--as", "x"}, {}, "kv6c: import: one file only ('x')"},
      {"kv6c", {"export", "B:HOUSE", "--format", "xml", "--output="}, {}, "kv6c: export: --output needs a file name or -"},
      {"kv6c", {"variance", "B:HOUSE", "-o="}, {}, "kv6c: variance: --output needs a file name or -"},
      {"kv6c", {"variance", "B:HOUSE", "--baseline="}, {}, "kv6c: variance: --baseline needs the name of a baseline"},
      {"kv6c", {"export", "B:HOUSE", "-f", "svg", "--baseline", ""}, {}, "kv6c: export: --baseline needs the name of a baseline"},
      // After "--" every word is an operand, one that looks like an option too.
      {"kv6c", {"import", "--", "plan.xml", "--as", "B:PLAN"}, {}, "kv6c: import: one file only ('--as')"},
      {"kv6c", {"export", "--format", "xml", "--", "B:HOUSE", "-o"}, {}, "kv6c: export: one project only ('-o')"},
      {"kv6c", {"print", "--", "B:HOUSE"}, {}, "kv6c: print needs a PROJECT and a REPORT"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.program, c.args, c.env);
    EXPECT_EQ(o.status, status::usage) << c.said;
    EXPECT_EQ(o.out, "") << c.said;
    EXPECT_EQ(o.err.rfind(c.said, 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

TEST(CommandLine, TheStatusDateReachesTheCommands) {
  // A good date in the environment, then the help of a command: nothing is refused.
  Outcome o = run("kv6c", {"--help"}, std::string("2030-12-31T23:59"));
  EXPECT_EQ(o.status, 0);
  // The date is put into an Invocation directly, without a command line. The clock gives 1988 for
  // 2028, 40 years earlier; both are leap years, so 29 February stays a valid day.
  Invocation inv;
  inv.statusDate = parseStatusDate("2028-02-29");
  DateTime t = inv.makeClock()->now();
  EXPECT_EQ(t.year, 1988);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
}

}  // namespace
}  // namespace kv6::cli
