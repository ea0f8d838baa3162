// The real kv6c print, export and baseline --list on a calendar, resource list or
// configuration that is of its kind but not whole: the command goes on with what was read and
// one line on stderr names the file; a file in the older layout of resource lists is not
// damage, and one of the current layout cut before entry 30 is refused by export (status 3)
// in words of its own rather than as an older file. The commands only read.
#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "common/exit_status.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// The first `count` lines of a shipped file, each with its CR LF.
std::string firstLines(const std::string& bytes, int count) {
  std::size_t at = 0;
  for (int l = 0; l < count; ++l) at = bytes.find('\n', at) + 1;
  return bytes.substr(0, at);
}

struct CommandCase {
  const char* what;
  std::string file;   // "B:CALENDAR.KVC"
  std::string bytes;  // what it holds
  std::string line;   // the one stderr line of every command ("" = none)
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }

std::vector<CommandCase> commandCases() {
  const std::string calendar = test::shippedFile("B/CALENDAR.KVC");
  const std::string resources = test::shippedFile("B/RESOURCE.KVR");
  const std::string config = test::shippedFile("CONFIG.KV6");
  const std::string inPart = ": cut short or damaged; only part of it was read";
  return {
      {"a calendar cut after its work days", "B:CALENDAR.KVC", firstLines(calendar, 3),
       "kv6c: B:CALENDAR.KVC" + inPart},
      {"a calendar cut inside a holiday", "B:CALENDAR.KVC", calendar.substr(0, calendar.find("\"0101") + 3),
       "kv6c: B:CALENDAR.KVC" + inPart},
      {"a calendar with LF line ends and a byte order mark", "B:CALENDAR.KVC",
       [&] {
         std::string lf = "\xEF\xBB\xBF";
         for (char c : calendar)
           if (c != '\r') lf += c;
         return lf;
       }(),
       ""},
      {"a resource list cut after entry 40", "B:RESOURCE.KVR", firstLines(resources, 41),
       "kv6c: B:RESOURCE.KVR" + inPart},
      {"a configuration cut after its data drive", "CONFIG.KV6", firstLines(config, 5),
       "kv6c: CONFIG.KV6" + inPart},
  };
}

class DamagedDataFileCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DamagedDataFileCommand, GoesOnWithWhatWasReadAndSaysSoInOneLine) {
  const CommandCase& c = GetParam();
  test::Harness h;
  h.installSampleProject();
  h.install("B/OVERVIEW.KVS", "B:OVERVIEW.KVS");
  h.install("B/SCREEN.KVO", "B:SCREEN.KVO");
  h.putFile(c.file, c.bytes);
  const std::vector<std::vector<std::string>> commands = {
      {"--status-date", "1986-12-22", "print", "B:HOUSE", "B:OVERVIEW", "--output", "-"},
      {"--status-date", "1986-12-22", "export", "B:HOUSE", "--format", "json"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[2]);
    const test::BinaryRun run = test::runBinary(test::builtProgram("kv6c"), args, h.folder.path());
    EXPECT_EQ(run.status, exitstatus::ok) << run.err;
    EXPECT_FALSE(run.out.empty());
    const std::vector<std::string> lines = test::linesOf(run.err);
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty()) << run.err;
    } else {
      ASSERT_EQ(lines.size(), 1u) << run.err;
      EXPECT_EQ(lines[0], c.line);
    }
    EXPECT_TRUE(h.readFile(c.file) == c.bytes) << "only read";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDataFileCommand, ::testing::ValuesIn(commandCases()));

// An import reads the configuration for its data drive: one read in part is named there too,
// and the import goes on with what was read.
TEST(DamagedDataFileCommand, AnImportNamesAConfigurationReadInPart) {
  test::Harness h;
  h.installSampleProject();
  h.putFile("CONFIG.KV6", firstLines(test::shippedFile("CONFIG.KV6"), 5));
  {
    std::ofstream plan(h.folder.path() / "plan.xml");
    plan << "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-12-01T08:00:00</StartDate>"
            "<Tasks><Task><UID>1</UID><ID>1</ID><Name>One</Name><Duration>PT8H0M0S</Duration></Task></Tasks></Project>";
  }
  const test::BinaryRun run = test::runBinary(
      test::builtProgram("kv6c"), {"--status-date", "1986-12-22", "import", "plan.xml", "--as", "B:PLAN"},
      h.folder.path());
  EXPECT_EQ(run.status, exitstatus::ok) << run.err;
  EXPECT_EQ(test::linesOf(run.err).front(), "kv6c: CONFIG.KV6: cut short or damaged; only part of it was read") << run.err;
  EXPECT_TRUE(h.hasFile("B:PLAN.KVT"));
}

TEST(DamagedDataFileCommand, AResourceListCutBeforeEntryThirtyIsNotTakenForAnOlderOne) {
  test::Harness h;
  h.installSampleProject();
  h.putFile("B:RESOURCE.KVR", firstLines(test::shippedFile("B/RESOURCE.KVR"), 10));
  const test::BinaryRun run = test::runBinary(
      test::builtProgram("kv6c"), {"--status-date", "1986-12-22", "export", "B:HOUSE", "--format", "json"},
      h.folder.path());
  EXPECT_EQ(run.status, exitstatus::badData);
  EXPECT_EQ(run.err, "kv6c: B:RESOURCE.KVR: cut short or damaged before entry 30 is complete; not read\n");
}

// A definition whose start date is no date (a letter typed into it by hand) would date every
// task wrongly: print and export refuse it, naming the file and the value.
TEST(DamagedDataFileCommand, ADefinitionValueTheFormWouldRefuseIsRefused) {
  const struct {
    const char* was;  // the item as the shipped definition has it
    const char* now;
    std::string line;
  } cases[] = {
      {"\"110386\"", "\"Q10386\"",
       "kv6c: B:HOUSE.KVP: Project Start Date \"Q10386\": ERROR-006  INVALID DATE OR PERIOD. "
       "MONTH 1-12, DAY 1-31, YEAR 80-89.\n"},
      {"\"D\"\r\n", "\"X\"\r\n", "kv6c: B:HOUSE.KVP: Time Scale \"X\": ERROR-034  TIME SCALE MUST BE D, W OR M.\n"},
      {"\"Y\"\r\n\"OVERVIEW\"", "\"Q\"\r\n\"OVERVIEW\"",
       "kv6c: B:HOUSE.KVP: Critical Path \"Q\": ERROR-025  ANSWER MUST BE Y OR N.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    test::Harness h;
    h.installSampleProject();
    h.install("B/OVERVIEW.KVS", "B:OVERVIEW.KVS");
    h.install("B/SCREEN.KVO", "B:SCREEN.KVO");
    std::string definition = test::shippedFile("B/HOUSE.KVP");
    ASSERT_NE(definition.find(c.was), std::string::npos);
    definition.replace(definition.find(c.was), std::string(c.was).size(), c.now);
    h.putFile("B:HOUSE.KVP", definition);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--status-date", "1986-12-22", "print", "B:HOUSE", "B:OVERVIEW", "--output", "-"},
          std::vector<std::string>{"--status-date", "1986-12-22", "export", "B:HOUSE", "--format", "json"}}) {
      SCOPED_TRACE(args[2]);
      const test::BinaryRun run = test::runBinary(test::builtProgram("kv6c"), args, h.folder.path());
      EXPECT_EQ(run.status, exitstatus::badData);
      EXPECT_EQ(run.err, c.line);
      EXPECT_TRUE(run.out.empty());
    }
  }
}

}  // namespace
}  // namespace kv6
