// The file utilities carry a project's baselines: rename, copy and delete of a project take its
// baseline file (.KVB) with the pair, in the same unit, and leave nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "common/baseline_file.h"
#include "common/datafile.h"
#include "common/frame.h"
#include "common/task_file.h"
#include "menu/file_utilities.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::kTab;

struct UtilitiesProgram : Program {
  using Program::Program;
  void run() override {
    Runtime rt(context(), ProgramId::KV6C);
    startProgram(rt);
    menu::runFileUtilities(rt);
    quitToSystem();
  }
};

ProgramRegistry utilitiesOnly() {
  ProgramRegistry r;
  r.add("KV6C", [](Context& c) { return std::make_unique<UtilitiesProgram>(c); });
  return r;
}

std::string definitionBytes() {
  DataFileWriter w;
  for (std::string_view item : {"PROJECT", "2.0", "HOUSE PROJECT", "A. LEADER", "110386", "OFFICE",
                                "STAFF", "D", "Y", "", " 12", " 40"})
    w.line({item});
  return w.bytes();
}

std::string taskFileBytes() {
  TaskRecord t;
  t.taskNumber = 1;
  t.description = "Only task";
  t.duration = 3;
  for (int r = 1; r <= kResourceSlots; ++r) t.resourceCodes[r] = "    ";
  TaskRecord end = t;
  end.description = std::string(kEndMarker);
  return encodeTaskRecord(t) + encodeTaskRecord(end);
}

std::string baselineBytes() {
  BaselineSet set;
  for (int k = 0; k < 3; ++k) {
    Baseline b;
    b.number = k;
    b.name = defaultBaselineName(k);
    b.statusDate = "110386";
    b.projectStart = "110386";
    b.projectFinish = 4 + k;
    b.totalCost = 100 * k;
    BaselineTask t;
    t.number = 1;
    t.description = "Only task";
    t.earlyFinish = 4 + k;
    t.duration = 3 + k;
    t.directCost = 100 * k;
    t.startDate = "110386";
    t.finishDate = "110586";
    b.tasks.push_back(t);
    set.baselines.push_back(b);
  }
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "TEST INSTALLATION";
  return baselineFileText(set, s);
}

struct AtUtilities : test::MenuHarness {
  AtUtilities() {
    session.dataDrive = "B";
    session.formatVersion = "2.0";
    session.installationText = "TEST INSTALLATION";
    putFile("B:HOUSE.KVP", definitionBytes());
    putFile("B:HOUSE.KVT", taskFileBytes());
  }
  void go(const std::string& typed) {
    keys.type(typed);
    keys.press(kEsc);
    run("KV6C", utilitiesOnly());
  }
};

TEST(FileUtilityBaselines, RenameCopyAndDeleteOfAProjectCarryItsBaselineFile) {
  struct Case {
    const char* function;
    const char* typed;        // after "3" and the function letter
    const char* whereAfter;   // the baseline file's new name, "" when none is left
    bool sourceKept;          // B:HOUSE.KVB is still there
  };
  const Case cases[] = {
      {"rename", "R\rHOUSE\tVILLA\r", "B:VILLA.KVB", false},
      {"copy", "C\rHOUSE\tCOPY\r", "B:COPY.KVB", true},
      {"copy to drive A", "C\rHOUSE\tA:COPY\r", "A:COPY.KVB", true},
      {"delete", "D\rHOUSE\r", "", false},
  };
  for (const Case& c : cases) {
    for (bool withBaselines : {true, false}) {
      SCOPED_TRACE(std::string(c.function) + (withBaselines ? ", with baselines" : ", without"));
      AtUtilities h;
      const std::string bytes = baselineBytes();
      if (withBaselines) h.putFile("B:HOUSE.KVB", bytes);
      h.go(std::string("3") + c.typed);
      EXPECT_EQ(h.hasFile("B:HOUSE.KVB"), withBaselines && c.sourceKept);
      if (withBaselines && c.sourceKept) {
        EXPECT_EQ(h.readFile("B:HOUSE.KVB"), bytes);
      }
      if (*c.whereAfter) {
        EXPECT_EQ(h.hasFile(c.whereAfter), withBaselines);
        if (withBaselines) {
          EXPECT_EQ(h.readFile(c.whereAfter), bytes);
          EXPECT_TRUE(parseBaselineFile(h.readFile(c.whereAfter)).ok());
        }
      }
    }
  }
}

TEST(FileUtilityBaselines, AStrayBaselineFileUnderTheNewNameIsRefusedWith45) {
  // A baseline file without its project holds the new name: renamed or copied onto it, the
  // project would take baselines that are not its own (or replace them). Refused like a stray
  // task file; nothing is changed.
  struct Case {
    const char* function;
    const char* newName;  // as typed
    const char* drive;    // where the new name is
  };
  for (const Case& c : {Case{"R", "VILLA", "B:"}, Case{"C", "VILLA", "B:"}, Case{"C", "A:VILLA", "A:"}}) {
    for (bool withBaselines : {true, false}) {
      SCOPED_TRACE(std::string(c.function) + " " + c.newName +
                   (withBaselines ? ", with baselines" : ", without"));
      AtUtilities h;
      const std::string villa = std::string(c.drive) + "VILLA";
      if (withBaselines) h.putFile("B:HOUSE.KVB", baselineBytes());
      h.putFile(villa + ".KVB", "stray");
      h.keys.type(std::string("3") + c.function + "\rHOUSE\t" + c.newName + "\r");
      h.run("KV6C", utilitiesOnly());  // the keys run out on the refused form
      EXPECT_EQ(h.row(24).substr(1, 9), "ERROR-045");
      EXPECT_TRUE(h.hasFile("B:HOUSE.KVP"));
      EXPECT_TRUE(h.hasFile("B:HOUSE.KVT"));
      EXPECT_EQ(h.hasFile("B:HOUSE.KVB"), withBaselines);
      EXPECT_FALSE(h.hasFile(villa + ".KVP"));
      EXPECT_FALSE(h.hasFile(villa + ".KVT"));
      EXPECT_EQ(h.readFile(villa + ".KVB"), "stray");
    }
  }
}

}  // namespace
}  // namespace kv6
