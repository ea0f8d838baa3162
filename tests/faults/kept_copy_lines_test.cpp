// The one line the screens give about copies the package keeps beside a project: recovery
// pairs left by sessions ended by a signal, task records left out at load, and damaged task
// files kept as found. Headless runs of the real programs, the message line read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

std::string shipped(const std::string& name) {
  std::ifstream in(test::dataFolder() / "B" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Row 24, columns 2-79, trailing blanks dropped.
std::string messageLine(const Harness& h) {
  std::string line = h.row(24).substr(1, 78);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Writes the sample project as the recovery pair `name` ("B:HOUSE$").
void putPair(Harness& h, const std::string& name) {
  h.putFile(name + ".KVP", shipped("HOUSE.KVP"));
  h.putFile(name + ".KVT", shipped("HOUSE.KVT"));
}

// A cold start of the main menu (no footer on the screen), past the title screen.
std::string coldStartLine(Harness& h) {
  h.machine.screen.clear();
  h.keys.clear();
  h.keys.type("x");
  h.run("KV6C");
  return messageLine(h);
}

// ---- Recovery pairs on the data drive at a cold start ----

TEST(RecoveryPairsAtColdStart, OnePairIsNamedByMessage63) {
  Harness h;
  h.installSampleProject();
  putPair(h, "B:HOUSE$");
  EXPECT_EQ(coldStartLine(h), "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$");
}

// Several pairs: the line names the first the drive lists and tells how many more there are,
// so that no pair goes unmentioned; the longest names and a three-digit count still fit.
TEST(RecoveryPairsAtColdStart, SeveralPairsAreAllToldOfInOneLine) {
  const struct {
    std::vector<std::string> pairs;
  } cases[] = {
      {{"B:HOUSE$", "B:HOUSE$2"}},
      {{"B:HOUSE$", "B:HOUSE$2", "B:OFFICE$"}},
      {{"B:SCHEDU$2", "B:SCHEDU$3", "B:SCHEDU$4", "B:SCHEDU$5", "B:SCHEDU$6", "B:SCHEDU$7",
        "B:SCHEDU$8", "B:SCHEDU$9", "B:PLANNIN$", "B:PLANNI$2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairs.size());
    Harness h;
    h.installSampleProject();
    for (const std::string& pair : c.pairs) putPair(h, pair);
    const std::string line = coldStartLine(h);
    const std::string more = " AND " + std::to_string(c.pairs.size() - 1) + " MORE";
    bool named = false;
    for (const std::string& pair : c.pairs)
      named = named || line == "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS " + pair + more;
    EXPECT_TRUE(named) << line;
  }
  // The widest line: 8-character names (10 with the drive) and 999 more.
  Harness h;
  h.installSampleProject();
  for (int k = 0; k < 1000; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "P%05d$2", k);
    // Written straight into the folder: only their presence counts here.
    for (const char* ext : {".KVP", ".KVT"}) std::ofstream(h.folder.path() / "B" / (name + std::string(ext)));
  }
  const std::string line = coldStartLine(h);
  EXPECT_EQ(line.substr(0, 56), "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS B:P");
  EXPECT_EQ(line.substr(61), "$2 AND 999 MORE") << line;
}

// A pair that is not whole (its task file gone) is no recovery pair.
TEST(RecoveryPairsAtColdStart, APairWithoutItsTaskFileIsNotCounted) {
  Harness h;
  h.installSampleProject();
  putPair(h, "B:HOUSE$");
  h.putFile("B:HOUSE$2.KVP", shipped("HOUSE.KVP"));
  EXPECT_EQ(coldStartLine(h), "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$");
}

// The project definition screen of a project with two pairs tells of both.
TEST(RecoveryPairsAtColdStart, TheDefinitionScreenTellsOfEveryPairOfTheProject) {
  Harness h;
  h.installSampleProject();
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  putPair(h, "B:HOUSE$");
  putPair(h, "B:HOUSE$2");
  h.keys.type("4\rHOUSE\r");
  h.run("KV6C");
  EXPECT_EQ(h.row(2).substr(29, 20), " PROJECT DEFINITION ");
  EXPECT_EQ(messageLine(h), "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS B:HOUSE$ AND 1 MORE");
}

}  // namespace
}  // namespace kv6
