// The one line the screens give about copies the package keeps beside a project: recovery
// pairs left by sessions ended by a signal, task records left out at load, and damaged task
// files kept as found. Headless runs of the real programs, the message line read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/task_file.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

std::string shipped(const std::string& name) { return test::shippedFile("B/" + name); }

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
  return h.messageLine();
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
  EXPECT_EQ(h.messageLine(), "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS B:HOUSE$ AND 1 MORE");
}

// ---- A damaged task file printed from the report menu ----

constexpr int kRecord = 122;

// Record r (1-based), field at offset: a 16-bit value, low byte first.
std::string withInt16(std::string bytes, int r, int offset, int16_t value) {
  const std::size_t at = static_cast<std::size_t>((r - 1) * kRecord + offset);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}

// The sample project, a profile printing into B:HOUSE.TXT and a report definition using it.
void installForPrinting(Harness& h) {
  h.installSampleProject();
  h.putReportToFile("B:HOUSE.TXT");
}

// From the main menu to the report menu, HOUSE printed with QUICK, back on the report menu.
const char kPrintHouse[] = "x5\r3\rHOUSE\rQUICK\rTOFILE\r";

struct PrintCase {
  const char* what;
  std::string tasks;
  std::vector<std::string> lines;  // the report menu's lines, one at each time it is shown
};

std::vector<PrintCase> printCases() {
  const std::string tasks = shipped("HOUSE.KVT");
  std::string oldLayout;
  for (std::size_t at = 0; at + kRecord <= tasks.size(); at += kRecord)
    oldLayout += encodeOldTaskRecord(decodeTaskRecord(std::string_view(tasks).substr(at, kRecord), false));
  return {
      {"cut at 1830", tasks.substr(0, 1830),
       {"WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ. KEPT AS FOUND IN B:HOUSE!", ""}},
      {"a 100-byte file beside a release 2.0 definition", oldLayout,
       {"WARNING-060  TASKS IN WRONG LAYOUT, 0 READ. KEPT AS FOUND IN B:HOUSE!", ""}},
      {"percent complete of task 3 changed to 200", withInt16(tasks, 3, 120, 200),
       {"WARNING-061  IMPOSSIBLE VALUES, 30 TASKS READ. KEPT AS FOUND IN B:HOUSE!", ""}},
      {"task 30 numbered 300", withInt16(tasks, 30, 0, 300),
       {"WARNING-053  LEFT OUT: 1 RECORDS NUMBERED OUTSIDE 1-250, 0 REPEATED.",
        "WARNING-064  THE TASK FILE AS FOUND IS KEPT IN B:HOUSE!", ""}},
      {"a whole file", tasks, {""}},
  };
}

// The report menu says what it found as the scheduler does, and keeps the file as found.
TEST(DamagedTaskFilePrinted, TheReportMenuSaysWhatWasFoundAndKeepsTheFile) {
  for (const PrintCase& c : printCases()) {
    SCOPED_TRACE(c.what);
    Harness h;
    installForPrinting(h);
    h.putFile("B:HOUSE.KVT", c.tasks);
    h.machine.screen.clear();
    h.keys.type(kPrintHouse);
    h.run("KV6C");
    ASSERT_EQ(h.row(2).substr(33, 13), " REPORT MENU ") << h.screenText();
    EXPECT_NE(h.readFile("B:HOUSE.TXT").find("House report"), std::string::npos) << "printed";
    // One line each time the menu is shown (here: the report menu started again).
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      SCOPED_TRACE(k);
      if (k > 0) {
        h.keys.clear();
        h.run("KV6R");
        ASSERT_EQ(h.row(2).substr(33, 13), " REPORT MENU ") << h.screenText();
      }
      EXPECT_EQ(h.messageLine(), c.lines[k]);
    }
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == c.tasks) << "printing changes nothing";
    EXPECT_EQ(h.hasFile("B:HOUSE!.KVT"), c.lines.size() > 1);
    if (c.lines.size() > 1) {
      EXPECT_TRUE(h.readFile("B:HOUSE!.KVT") == c.tasks) << "the file as found";
      EXPECT_EQ(h.readFile("B:HOUSE!.KVP"), shipped("HOUSE.KVP"));
    }
  }
}

// Two report definitions print the damaged project twice: it is kept once and told of once.
TEST(DamagedTaskFilePrinted, AProjectPrintedTwiceIsKeptAndToldOfOnce) {
  Harness h;
  installForPrinting(h);
  const std::string cut = shipped("HOUSE.KVT").substr(0, 1830);
  h.putFile("B:HOUSE.KVT", cut);
  h.putFile("B:QUICK2.KVS", h.readFile("B:QUICK.KVS"));
  h.machine.screen.clear();
  h.keys.type("x5\r3\rHOUSE\rQUICK\tQUICK2\rTOFILE\r");
  h.run("KV6C");
  ASSERT_EQ(h.row(2).substr(33, 13), " REPORT MENU ") << h.screenText();
  EXPECT_EQ(h.messageLine(), "WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ. KEPT AS FOUND IN B:HOUSE!");
  EXPECT_FALSE(h.hasFile("B:HOUSE!2.KVT"));
  h.keys.clear();
  h.run("KV6R");
  EXPECT_EQ(h.messageLine(), "");
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// ---- A damaged task file whose copy cannot be kept ----

// The file was found and read: the line says the copy could not be kept, never that the file
// was not found. In the scheduler a write-protected or faulty disk brings its message first
// (RETURN tries again, ESC gives up) and the project is not opened; a report is printed.
TEST(KeepingFails, TheSchedulerSaysTheDiskTroubleAndThatNoCopyWasKept) {
  const struct {
    int error;
    std::string diskLine;  // the dialogue's line ("" = none: no retry helps)
  } cases[] = {
      {err::permissionDenied,
       "ERROR-038  DISK IS WRITE PROTECTED. REMOVE WRITE PROTECT TAB AND PRESS RETURN."},
      {err::diskFull, "ERROR-046  DISK ERROR HAS OCCURRED. RESOLVE ERROR AND PRESS RETURN."},
      {err::badFileName, ""},
  };
  const std::string cut = shipped("HOUSE.KVT").substr(0, 1830);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Harness h;
    h.installSampleProject();
    h.machine.screen.putCell(25, 2, 'E', 0x70);
    h.putFile("B:HOUSE.KVT", cut);
    h.disk.failAt(DiskOp::Write, 1, c.error, true);
    h.keys.type("4\rHOUSE\r\r");
    h.run("KV6C");
    if (!c.diskLine.empty()) {
      EXPECT_EQ(h.running, "KV6S");
      EXPECT_EQ(h.messageLine(), c.diskLine);
      // RETURN tries again (and fails again); ESC gives up.
      h.keys.clear();
      h.keys.type("\r\x1b");
      h.run("KV6S");
    }
    EXPECT_EQ(h.running, "KV6C");
    EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ") << h.screenText();
    EXPECT_EQ(h.messageLine(), "ERROR-066  NO COPY OF THE DAMAGED TASK FILE COULD BE KEPT: B:HOUSE.KVT");
    h.disk.clearFaults();
    EXPECT_FALSE(h.hasFile("B:HOUSE!.KVT"));
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == cut);
  }
}

// RETURN at the disk's message once the disk is put right keeps the copy and opens the project.
TEST(KeepingFails, ReturnOnceTheDiskIsRightKeepsTheCopy) {
  Harness h;
  h.installSampleProject();
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  const std::string cut = shipped("HOUSE.KVT").substr(0, 1830);
  h.putFile("B:HOUSE.KVT", cut);
  h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  h.keys.type("4\rHOUSE\r\r\r");
  h.run("KV6C");
  EXPECT_EQ(h.running, "KV6S");
  EXPECT_EQ(h.messageLine(), "WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ. KEPT AS FOUND IN B:HOUSE!");
  EXPECT_TRUE(h.readFile("B:HOUSE!.KVT") == cut);
}

TEST(KeepingFails, TheReportMenuSaysThatNoCopyWasKept) {
  Harness h;
  installForPrinting(h);
  const std::string cut = shipped("HOUSE.KVT").substr(0, 1830);
  h.putFile("B:HOUSE.KVT", cut);
  // Every name a copy may take holds another file.
  for (const char* name : {"HOUSE!", "HOUSE!2", "HOUSE!3", "HOUSE!4", "HOUSE!5", "HOUSE!6",
                           "HOUSE!7", "HOUSE!8", "HOUSE!9"})
    h.putFile(std::string("B:") + name + ".KVT", "another file");
  h.machine.screen.clear();
  h.keys.type(kPrintHouse);
  h.run("KV6C");
  ASSERT_EQ(h.row(2).substr(33, 13), " REPORT MENU ") << h.screenText();
  EXPECT_NE(h.readFile("B:HOUSE.TXT").find("House report"), std::string::npos) << "printed";
  EXPECT_EQ(h.messageLine(), "ERROR-066  NO COPY OF THE DAMAGED TASK FILE COULD BE KEPT: B:HOUSE.KVT");
  EXPECT_EQ(h.readFile("B:HOUSE!.KVT"), "another file");
}

}  // namespace
}  // namespace kv6
