// A folder set up by an earlier release keeps its MESSAGES.KV6, which ends before the messages
// added since (49 on). The screens still tell what happened in the package's own words; a record
// the file does hold is shown as the file has it. Headless runs of the real programs, the
// message line read back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

using test::shippedFile;

std::string shipped(const std::string& name) { return shippedFile("B/" + name); }

constexpr std::size_t records(int n) { return static_cast<std::size_t>(n) * kMessageRecordSize; }

// The shipped message file cut after `bytes` bytes: the file of an earlier release.
std::string olderMessageFile(std::size_t bytes) { return shippedFile("MESSAGES.KV6").substr(0, bytes); }

// `bytes` with record `number` holding `text` (class 'W').
std::string withRecord(std::string bytes, int number, const std::string& text) {
  std::string record = "W " + text;
  record.resize(kMessageRecordSize, ' ');
  bytes.replace(static_cast<std::size_t>(number - 1) * kMessageRecordSize, kMessageRecordSize, record);
  return bytes;
}

void putPair(Harness& h, const std::string& name) {
  h.putFile(name + ".KVP", shipped("HOUSE.KVP"));
  h.putFile(name + ".KVT", shipped("HOUSE.KVT"));
}

std::string cutTasks() { return shipped("HOUSE.KVT").substr(0, 1830); }

// ---- What the screens are made to say ----

// The sample project's task file cut short, opened in the scheduler from option 4.
std::string openCutProject(Harness& h) {
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.putFile("B:HOUSE.KVT", cutTasks());
  h.keys.type("4\rHOUSE\r\r");
  h.run("KV6C");
  EXPECT_EQ(h.running, "KV6S");
  return h.messageLine();
}

// A cold start of the main menu with the recovery pairs HOUSE$ and, when `two`, HOUSE$2.
std::string coldStartWithPairs(Harness& h, bool two) {
  putPair(h, "B:HOUSE$");
  if (two) putPair(h, "B:HOUSE$2");
  h.machine.screen.clear();
  h.keys.type("x");
  h.run("KV6C");
  return h.messageLine();
}

// The cut project printed to a file from the report menu.
std::string printCutProject(Harness& h) {
  h.putReportToFile("B:HOUSE.TXT");
  h.putFile("B:HOUSE.KVT", cutTasks());
  h.machine.screen.clear();
  h.keys.type("x5\r3\rHOUSE\rQUICK\rTOFILE\r");
  h.run("KV6C");
  EXPECT_EQ(h.row(2).substr(33, 13), " REPORT MENU ") << h.screenText();
  return h.messageLine();
}

// The cut project opened where its copy as found cannot be written: back on the main menu.
std::string openCutProjectNoCopy(Harness& h) {
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.putFile("B:HOUSE.KVT", cutTasks());
  h.disk.failAt(DiskOp::Write, 1, err::badFileName, true);
  h.keys.type("4\rHOUSE\r\r");
  h.run("KV6C");
  h.disk.clearFaults();
  EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ") << h.screenText();
  return h.messageLine();
}

struct ScreenCase {
  const char* what;
  std::size_t bytes;  // the folder's message file: the shipped one cut after this many bytes
  std::function<std::string(Harness&)> provoke;
  std::string line;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.what << ", " << c.bytes << " bytes"; }

std::vector<ScreenCase> screenCases() {
  const std::string cutShort = "WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ. KEPT AS FOUND IN B:HOUSE!";
  const std::string onePair = "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$";
  const std::string twoPairs = "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS B:HOUSE$ AND 1 MORE";
  const std::string noCopy = "ERROR-066  NO COPY OF THE DAMAGED TASK FILE COULD BE KEPT: B:HOUSE.KVT";
  auto one = [](Harness& h) { return coldStartWithPairs(h, false); };
  // The line names the pair the drive lists first, which may be either.
  auto two = [](Harness& h) {
    std::string line = coldStartWithPairs(h, true);
    if (const std::size_t at = line.find("B:HOUSE$2 "); at != std::string::npos) line.erase(at + 8, 1);
    return line;
  };
  return {
      {"scheduler, damaged task file kept", records(48), openCutProject, cutShort},
      {"scheduler, damaged task file kept", records(64), openCutProject, cutShort},
      {"scheduler, damaged task file kept", records(kMessageCount), openCutProject, cutShort},
      {"report menu, damaged task file printed", records(48), printCutProject, cutShort},
      {"main menu, one recovery pair", records(48), one, onePair},
      {"main menu, two recovery pairs", records(48), two, twoPairs},
      {"main menu, two recovery pairs", records(64), two, twoPairs},
      {"main menu, no copy could be kept", records(48), openCutProjectNoCopy, noCopy},
      {"main menu, no copy could be kept", records(64), openCutProjectNoCopy, noCopy},
      // A file cut inside a record does not hold that record.
      {"main menu, two recovery pairs", records(64) + 40, two, twoPairs},
  };
}

class OlderMessageFile : public ::testing::TestWithParam<ScreenCase> {};

// The line is the same whatever the folder's file lacks.
TEST_P(OlderMessageFile, TheScreensSayWhatHappenedInFull) {
  const ScreenCase& c = GetParam();
  Harness h;
  h.installSampleProject();
  h.putFile("MESSAGES.KV6", olderMessageFile(c.bytes));
  EXPECT_EQ(c.provoke(h), c.line);
  EXPECT_EQ(h.readFile("MESSAGES.KV6"), olderMessageFile(c.bytes)) << "the user's file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Table, OlderMessageFile, ::testing::ValuesIn(screenCases()));

// A record the file holds wins, even for an added message: the user may have put it in his
// own words.
TEST(OlderMessageFileEdited, ARecordTheFileHoldsIsShownAsTheFileHasIt) {
  Harness h;
  h.installSampleProject();
  std::string file = olderMessageFile(records(64));
  file = withRecord(file, msg::taskFileCutShort, "WARNING-059  TASKS CUT OFF (# READ), THE OLD FILE IS NOW");
  file = withRecord(file, msg::editsKept, "WARNING-063  EDITS SAVED AS");
  h.putFile("MESSAGES.KV6", file);
  EXPECT_EQ(openCutProject(h), "WARNING-059  TASKS CUT OFF (15 READ), THE OLD FILE IS NOW B:HOUSE!");

  Harness cold;
  cold.installSampleProject();
  cold.putFile("MESSAGES.KV6", file);
  EXPECT_EQ(coldStartWithPairs(cold, false), "WARNING-063  EDITS SAVED AS B:HOUSE$");
}

// Without any message file the folder is not set up: the text stays blank as it always did (the
// package's text stands in only for a file that is there; the terminal's parting line names the
// missing file), and only the name that follows it is shown.
TEST(OlderMessageFileMissing, WithoutAMessageFileTheTextStaysBlank) {
  Harness h;
  h.installSampleProject();
  ASSERT_EQ(h.disk.remove("MESSAGES.KV6"), 0);
  EXPECT_EQ(coldStartWithPairs(h, false), " B:HOUSE$");
  EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ") << h.screenText();
  EXPECT_TRUE(h.hasFile("B:HOUSE$.KVT"));
}

}  // namespace
}  // namespace kv6
