// Every save of the package on a troubled disk (configuration, calendar, resources, project,
// output profile, report definition, transfer file, and the copies of the file utilities). For each save, each write of a temporary file
// and each move into place fails in turn (disk full, write-protected, not ready, I/O error).
// Afterwards the disk holds exactly what it held before the save, byte for byte and with no
// temporary file left behind, the user sees the disk message, and once the disk is fixed the
// repeated save writes what an untroubled save writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/output_profile.h"
#include "common/report_definition.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Harness;

// The built-in disk texts on row 24 (they must show even when the message file cannot be read).
const std::string kText46 = "ERROR-046  DISK ERROR HAS OCCURRED. RESOLVE ERROR AND PRESS RETURN.";
const std::string kText38 =
    "ERROR-038  DISK IS WRITE PROTECTED. REMOVE WRITE PROTECT TAB AND PRESS RETURN.";
const std::string kText35 =
    "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED!";

// Which disk text a program shows for an error: the main menu and the report menu ask for the
// disk to be fixed (46 or 38); the scheduler says the project was not saved (35 or 38).
enum class Trap { retryDialogue, scheduler };

const std::string& expectedText(Trap trap, int error) {
  if (error == err::permissionDenied) return kText38;
  return trap == Trap::scheduler ? kText35 : kText46;
}

// Every file of the package's world (all drives) with its bytes.
using Tree = std::map<std::string, std::string>;

Tree treeOf(const Harness& h) {
  Tree tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(h.disk.root(), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    tree[fs::relative(it->path(), h.disk.root()).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tree;
}

// The names of the files that differ between two trees (added, removed or changed).
std::string differences(const Tree& before, const Tree& after) {
  std::string out;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end()) out += " removed " + name;
    else if (it->second != bytes) out += " changed " + name;
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) out += " added " + name;
  return out;
}

// One save of the package: how to get there from a cold start of the main menu program.
struct SaveRoad {
  const char* what;
  std::function<void(Harness&)> prepare;  // the files on the disk before the user starts
  const char* toSave;                     // keys up to the save
  const char* save;                       // the keys that start the save
  const char* retry;                      // the keys that repeat it once the disk is fixed
  std::vector<std::string> replaced;      // the files the save replaces
  Trap trap;
};

void installPackage(Harness& h) {
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  h.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
  h.install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
}

void withHouseProject(Harness& h) {
  installPackage(h);
  h.install("B/HOUSE.KVP", "B:HOUSE.KVP");
  h.install("B/HOUSE.KVT", "B:HOUSE.KVT");
}

void withReportFiles(Harness& h) {
  installPackage(h);
  h.install("B/HOUSE.KVP", "B:HOUSE.KVP");
  h.install("B/HOUSE.KVT", "B:HOUSE.KVT");
  ASSERT_EQ(writeOutputProfile(h.disk, "B:WIDE.KVO", OutputProfile{}, "2.0", "OLD SITE"), err::ok);
  ASSERT_EQ(writeReportDefinition(h.disk, "B:SITE.KVS", ReportDefinition{}, "2.0", "OLD SITE"),
            err::ok);
  h.putFile("XFER2.KV6", "\"B:EARLIER.KVP\"\r\n");
}

// "x" passes the title screen of the cold start.
const SaveRoad kRoads[] = {
    {"configuration", installPackage, "x1\rNew Co", "\r", "\r", {"CONFIG.KV6"}, Trap::retryDialogue},
    {"calendar", installPackage, "x2\r1\rN", "\r", "\r", {"B:CALENDAR.KVC"}, Trap::retryDialogue},
    {"resources", installPackage, "x3\rRESOURCE\rZZ\rZed\r", "\r", "\r", {"B:RESOURCE.KVR"},
     Trap::retryDialogue},
    {"project", withHouseProject, "x4\rHOUSE\r\rA\rNew task\rS\r", "\r", "\r",
     {"B:HOUSE.KVP", "B:HOUSE.KVT"}, Trap::scheduler},
    {"output profile", withReportFiles, "x5\r1\rWIDE\r\t\t132", "\r", "\r", {"B:WIDE.KVO"},
     Trap::retryDialogue},
    {"report definition", withReportFiles, "x5\r2\rSITE\rWeekly\r", "\r", "\r", {"B:SITE.KVS"},
     Trap::retryDialogue},
    {"transfer file", withReportFiles, "x5\r3\r1\r1\r", "\r", "\r", {"XFER2.KV6"},
     Trap::retryDialogue},
    {"project copied", withHouseProject, "x6\r3C\rHOUSE\tCOPY", "\r", "\r",
     {"B:COPY.KVP", "B:COPY.KVT"}, Trap::retryDialogue},
    {"calendar copied to another drive", installPackage, "x6\r1C\rCALENDAR\tA:OFFICE", "\r", "\r",
     {"A:OFFICE.KVC"}, Trap::retryDialogue},
};

// The print program is not what these saves are about: it only records that it was reached.
const test::StandInRegistry& registry() {
  static const test::StandInRegistry r({"KV6P"});
  return r;
}

// A run of the road on a fresh disk: the keys typed, with a fault armed before the first key.
struct RoadRun {
  Harness h;
  bool ended = false;
  RoadRun(const SaveRoad& road, const std::string& keys,
          const std::function<void(FolderDisk&)>& arm = {}) {
    road.prepare(h);
    h.disk.resetCounts();
    if (arm) arm(h.disk);
    h.keys.type(keys);
    ended = h.run("KV6C", registry().registry());
  }
};

struct Steps {
  int before = 0;  // steps of the kind taken before the save
  int save = 0;    // steps the save itself takes
};

Steps stepsOf(const SaveRoad& road, DiskOp op) {
  RoadRun prefix(road, road.toSave);
  RoadRun whole(road, std::string(road.toSave) + road.save);
  return {prefix.h.disk.count(op), whole.h.disk.count(op) - prefix.h.disk.count(op)};
}

bool logged(const SessionState& s, int error) {
  return std::find(s.errorNumbers.begin() + 1, s.errorNumbers.end(), error) != s.errorNumbers.end();
}

TEST(SaveFaults, EachRoadReallySavesTheFilesItNames) {
  for (const SaveRoad& road : kRoads) {
    RoadRun prefix(road, road.toSave);
    RoadRun whole(road, std::string(road.toSave) + road.save);
    bool changed = false;
    for (const std::string& path : road.replaced)
      changed = changed || prefix.h.readFile(path) != whole.h.readFile(path);
    EXPECT_TRUE(changed) << road.what << ": the save changed none of its files";
    EXPECT_GE(whole.h.disk.count(DiskOp::Write) - prefix.h.disk.count(DiskOp::Write),
              static_cast<int>(road.replaced.size()))
        << road.what << ": each file is written to a temporary file of its own first";
    EXPECT_EQ(prefix.h.disk.count(DiskOp::Write), 0) << road.what << ": a write before the save";
  }
}

const int kDiskErrors[] = {err::diskFull, err::permissionDenied, err::diskNotReady, err::deviceIO};

TEST(SaveFaults, AFailureAtAnyStepLeavesTheDiskAsItWasAndShowsTheDiskText) {
  for (const SaveRoad& road : kRoads) {
    const Tree before = treeOf(RoadRun(road, road.toSave).h);
    for (DiskOp op : {DiskOp::Write, DiskOp::Rename}) {
      const Steps steps = stepsOf(road, op);
      EXPECT_GT(steps.save, 0) << road.what;
      for (int nth = steps.before + 1; nth <= steps.before + steps.save; ++nth) {
        for (int error : kDiskErrors) {
          const std::string where = std::string(road.what) + ", " +
                                    (op == DiskOp::Write ? "write " : "move ") +
                                    std::to_string(nth - steps.before) + ", error " +
                                    std::to_string(error);
          RoadRun failed(road, std::string(road.toSave) + road.save,
                         [&](FolderDisk& d) { d.failAt(op, nth, error); });
          EXPECT_FALSE(failed.ended) << where << ": the package went on as if saved";
          const Tree after = treeOf(failed.h);
          EXPECT_TRUE(after == before) << where << ":" << differences(before, after);
          EXPECT_EQ(failed.h.row(24).substr(1, expectedText(road.trap, error).size()),
                    expectedText(road.trap, error))
              << where;
          EXPECT_TRUE(logged(failed.h.session, error)) << where << ": not in the error log";
          if (road.trap == Trap::scheduler) {
            EXPECT_EQ(failed.h.session.definitionChanged, 1) << where;
            EXPECT_EQ(failed.h.row(1).substr(1, 6), " SAVE ") << where << ": not back in the form";
          }
        }
      }
    }
  }
}

TEST(SaveFaults, OnceTheDiskIsFixedTheRepeatedSaveWritesWhatAnUntroubledSaveWrites) {
  for (const SaveRoad& road : kRoads) {
    RoadRun clean(road, std::string(road.toSave) + road.save);
    for (DiskOp op : {DiskOp::Write, DiskOp::Rename}) {
      const Steps steps = stepsOf(road, op);
      for (int nth = steps.before + 1; nth <= steps.before + steps.save; ++nth) {
        for (int error : {err::diskFull, err::permissionDenied}) {
          const std::string where = std::string(road.what) + ", step " +
                                    std::to_string(nth - steps.before) + ", error " +
                                    std::to_string(error);
          RoadRun retried(road, std::string(road.toSave) + road.save + road.retry,
                          [&](FolderDisk& d) { d.failAt(op, nth, error); });
          for (const std::string& path : road.replaced)
            EXPECT_EQ(retried.h.readFile(path), clean.h.readFile(path)) << where << ": " << path;
          const Tree tree = treeOf(retried.h);
          for (const auto& [name, bytes] : tree)
            EXPECT_EQ(name.find("~KV6"), std::string::npos) << where << ": left behind " << name;
        }
      }
    }
  }
}

// A disk that stays full: every RETURN at the dialogue tries again, and the old file survives
// every try.
TEST(SaveFaults, ADiskThatStaysFullIsTriedAgainAtEveryReturn) {
  for (const SaveRoad& road : kRoads) {
    if (road.trap != Trap::retryDialogue) continue;
    const Tree before = treeOf(RoadRun(road, road.toSave).h);
    const Steps steps = stepsOf(road, DiskOp::Write);
    RoadRun stuck(road, std::string(road.toSave) + road.save + "\r\r\r", [&](FolderDisk& d) {
      d.failAt(DiskOp::Write, steps.before + 1, err::diskFull, /*persistent=*/true);
    });
    EXPECT_FALSE(stuck.ended) << road.what;
    EXPECT_EQ(stuck.h.disk.count(DiskOp::Write), steps.before + 4) << road.what << ": 1 + 3 tries";
    EXPECT_EQ(stuck.h.row(24).substr(1, kText46.size()), kText46) << road.what;
    const Tree after = treeOf(stuck.h);
    EXPECT_TRUE(after == before) << road.what << ":" << differences(before, after);
  }
}

// A folder that holds the name a save writes to is a disk error like any other: the main menu
// and the report menu ask for the disk to be put right (46), the scheduler says the project
// was not saved (35). Only a write-protected disk gets 38.
struct FolderRoad {
  const char* what;
  std::function<void(Harness&)> prepare;
  const char* keys;    // from the cold start up to and including the save
  const char* folder;  // the name a folder holds
  Trap trap;
};

void makeFolder(Harness& h, std::string_view path) {
  fs::path host = h.disk.root();
  if (path.size() > 2 && path[1] == ':') {
    if (path[0] != 'A') host /= std::string(1, path[0]);
    path.remove_prefix(2);
  }
  fs::create_directories(host / std::string(path));
}

const FolderRoad kFolderRoads[] = {
    {"project saved under a new name", withHouseProject, "x4\rHOUSE\r\rA\rNew task\rS\rOTHER\r",
     "B:OTHER.KVT", Trap::scheduler},
    {"project definition saved under a new name", withHouseProject,
     "x4\rHOUSE\r\rA\rNew task\rS\rOTHER\r", "B:OTHER.KVP", Trap::scheduler},
    {"new calendar", installPackage, "x2\rNEWCAL\r\r", "B:NEWCAL.KVC", Trap::retryDialogue},
    {"new resource list", installPackage, "x3\rNEWRES\rZZ\rZed\r\r", "B:NEWRES.KVR",
     Trap::retryDialogue},
    {"new output profile", withReportFiles, "x5\r1\rNEWPRO\r\t\t132\r", "B:NEWPRO.KVO",
     Trap::retryDialogue},
    {"new report definition", withReportFiles, "x5\r2\rNEWDEF\rWeekly\r\r", "B:NEWDEF.KVS",
     Trap::retryDialogue},
    {"transfer file", withReportFiles, "x5\r3\r1\r1\r\r", "XFER2.KV6", Trap::retryDialogue},
    {"project copied", withHouseProject, "x6\r3C\rHOUSE\tCOPY\r", "B:COPY.KVT",
     Trap::retryDialogue},
    {"calendar copied to another drive", installPackage, "x6\r1C\rCALENDAR\tA:OFFICE\r",
     "A:OFFICE.KVC", Trap::retryDialogue},
};

TEST(SaveFaults, ANameHeldByAFolderIsADiskErrorNotAWriteProtectedDisk) {
  for (const FolderRoad& road : kFolderRoads) {
    Harness h;
    road.prepare(h);
    if (std::string_view(road.folder) == "XFER2.KV6") fs::remove(h.disk.root() / "XFER2.KV6");
    makeFolder(h, road.folder);
    const Tree before = treeOf(h);
    h.keys.type(road.keys);
    EXPECT_FALSE(h.run("KV6C", registry().registry())) << road.what;
    const std::string& text = road.trap == Trap::scheduler ? kText35 : kText46;
    EXPECT_EQ(h.row(24).substr(1, text.size()), text) << road.what;
    const Tree after = treeOf(h);
    EXPECT_TRUE(after == before) << road.what << ":" << differences(before, after);
  }
}

}  // namespace
}  // namespace kv6
