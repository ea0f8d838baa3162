// The real kv6c print and kv6c export on a task file that does not check out: the document is
// made of what could be read, and one line on stderr says what was found and how many tasks
// were read, in the words of the scheduler's messages. Nothing is kept or written: the
// commands only read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/task_file.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

constexpr int kRecord = 122;

std::string shipped(const std::string& name) {
  std::ifstream in(test::dataFolder() / "B" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Record r (1-based), field at offset: a 16-bit value, low byte first.
std::string withInt16(std::string bytes, int r, int offset, int16_t value) {
  const std::size_t at = static_cast<std::size_t>((r - 1) * kRecord + offset);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}

struct DamageCase {
  const char* what;
  std::string tasks;  // the task file as found
  std::string line;   // the one stderr line ("" = none)
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

std::vector<DamageCase> damageCases() {
  const std::string tasks = shipped("HOUSE.KVT");
  std::string oldLayout;
  for (std::size_t at = 0; at + kRecord <= tasks.size(); at += kRecord)
    oldLayout += encodeOldTaskRecord(
        decodeTaskRecord(std::string_view(tasks).substr(at, kRecord), false));
  const std::string file = "kv6c: B:HOUSE.KVT: ";
  return {
      {"cut at 0", "", file + "WARNING-059  TASK FILE CUT SHORT, 0 TASKS READ."},
      {"cut at 1891 (inside record 16)", tasks.substr(0, 1891),
       file + "WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ."},
      {"cut at 3781 (the end record one byte short)", tasks.substr(0, 3781),
       file + "WARNING-059  TASK FILE CUT SHORT, 30 TASKS READ."},
      {"a 100-byte file beside a release 2.0 definition", oldLayout,
       file + "WARNING-060  TASKS IN WRONG LAYOUT, 0 READ."},
      {"percent complete of task 3 changed to 200", withInt16(tasks, 3, 120, 200),
       file + "WARNING-061  IMPOSSIBLE VALUES, 30 TASKS READ."},
      // Task 30, on which no task depends, numbered 300: left out, nothing else changes.
      {"task 30 numbered 300", withInt16(tasks, 30, 0, 300),
       file + "WARNING-053  LEFT OUT: 1 RECORDS NUMBERED OUTSIDE 1-250, 0 REPEATED. 29 "
              "TASKS READ."},
      {"whole records after the end record", tasks + tasks.substr(0, 2 * kRecord), ""},
  };
}

class DamagedTaskFileCommand : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTaskFileCommand, PrintAndExportSayWhatTheyFoundInOneLine) {
  const DamageCase& c = GetParam();
  test::Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "OVERVIEW.KVS", "SCREEN.KVO"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  h.putFile("B:HOUSE.KVT", c.tasks);
  const fs::path folder = h.folder.path();
  const std::vector<std::vector<std::string>> commands = {
      {"--status-date", "1986-12-22", "print", "B:HOUSE", "B:OVERVIEW", "--output", "-"},
      {"--status-date", "1986-12-22", "export", "B:HOUSE", "--format", "json"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[2]);
    const test::BinaryRun run = test::runBinary(test::builtProgram("kv6c"), args, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
    const std::vector<std::string> lines = test::linesOf(run.err);
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty()) << run.err;
    } else {
      ASSERT_EQ(lines.size(), 1u) << run.err;
      EXPECT_EQ(lines[0], c.line);
    }
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == c.tasks) << "only read";
    EXPECT_FALSE(h.hasFile("B:HOUSE!.KVT")) << "nothing is kept: the commands never save";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTaskFileCommand, ::testing::ValuesIn(damageCases()));

// The print reads the tasks the scheduler would open: a record numbered outside 1-250 or
// numbered again is not printed as a task, and a file in the other layout gives no tasks.
TEST(DamagedTaskFileCommand, PrintLeavesOutWhatTheSchedulerLeavesOut) {
  test::Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "OVERVIEW.KVS", "SCREEN.KVO"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  const std::string tasks = shipped("HOUSE.KVT");
  const std::vector<std::string> args = {"--status-date", "1986-12-22", "print", "B:HOUSE",
                                         "B:OVERVIEW", "--output", "-"};
  h.putFile("B:HOUSE.KVT", tasks);
  const std::string whole = test::runBinary(test::builtProgram("kv6c"), args, h.folder.path()).out;
  ASSERT_NE(whole.find("Site survey"), std::string::npos) << whole;
  // Task 1's record numbered 2 again: the first record numbered 2 stands, this one goes.
  h.putFile("B:HOUSE.KVT", withInt16(tasks, 1, 0, 2));
  const std::string repeated = test::runBinary(test::builtProgram("kv6c"), args, h.folder.path()).out;
  EXPECT_NE(repeated.find("Site survey"), std::string::npos) << "the first record numbered 2";
  EXPECT_EQ(repeated.find("Design drawings"), std::string::npos) << repeated;
  // The sample in the 100-byte layout beside its release 2.0 definition: no task at all.
  std::string oldLayout;
  for (std::size_t at = 0; at + kRecord <= tasks.size(); at += kRecord)
    oldLayout += encodeOldTaskRecord(
        decodeTaskRecord(std::string_view(tasks).substr(at, kRecord), false));
  h.putFile("B:HOUSE.KVT", oldLayout);
  const std::string wrong = test::runBinary(test::builtProgram("kv6c"), args, h.folder.path()).out;
  EXPECT_EQ(wrong.find("Site survey"), std::string::npos) << wrong;
}

}  // namespace
}  // namespace kv6
