// A project's baselines (NAME.KVB beside its pair) under the save command: a save under another
// name writes the same project there, baselines included, and never leaves it with a baseline
// file of another project; a save over its own files leaves its baselines alone.
#include <gtest/gtest.h>

#include <string>

#include "common/baseline_file.h"
#include "platform/folderdisk.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::test {
namespace {

// A baseline file of one baseline named `name` of the fixture's two tasks.
std::string baselineBytes(const std::string& name, double finish) {
  BaselineSet set;
  Baseline b;
  b.name = name;
  b.statusDate = "120186";
  b.projectStart = "120186";
  b.projectFinish = finish;
  for (int n = 1; n <= 2; ++n) {
    BaselineTask t;
    t.number = n;
    t.description = "Task " + std::to_string(n);
    t.earlyFinish = finish;
    t.duration = finish - 1;
    t.startDate = "120186";
    t.finishDate = "120286";
    b.tasks.push_back(t);
  }
  set.baselines.push_back(b);
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "TEST SITE";
  return baselineFileText(set, s);
}

const std::string kOwn = baselineBytes("OWN", 2);
const std::string kOther = baselineBytes("OTHER-PLAN", 9);

// The project TEST with two tasks, saved; `own` its baseline file ("" for none), `atCopy` a
// baseline file already under the name COPY ("" for none).
struct SavedProject {
  SavedProject(const std::string& own, const std::string& atCopy) {
    rig.useTasks(*SchedulerRig::independentTasks(2));
    rig.h.putFile("B:TEST.KVP", "\"PROJECT\"\r\n\"2.0\",\"TEST SITE\"\r\n");
    if (!own.empty()) rig.h.putFile("B:TEST.KVB", own);
    if (!atCopy.empty()) rig.h.putFile("B:COPY.KVB", atCopy);
    definition = rig.h.readFile("B:TEST.KVP");
    tasks = rig.h.readFile("B:TEST.KVT");
  }
  std::string baselinesAt(const std::string& path) {
    return rig.h.hasFile(path) ? rig.h.readFile(path) : "(none)";
  }
  SchedulerRig rig;
  std::string definition, tasks;
};

TEST(SaveBaselines, ASaveUnderAnotherNameCarriesThemAndLeavesNoOtherProjectsBaselines) {
  struct Case {
    const char* what;
    std::string own;     // TEST.KVB
    std::string atCopy;  // COPY.KVB before the save
    std::string copyAfter;
    const char* line;    // the message line after the save
  };
  const Case cases[] = {
      {"baselines carried to a fresh name", kOwn, "", kOwn, ""},
      {"another plan's baselines replaced", kOwn, kOther, kOwn,
       "WARNING-069  SAVED. OTHER BASELINES UNDER THE NAME REPLACED: B:COPY.KVB"},
      {"saved again over the copy's own", kOwn, kOwn, kOwn, ""},
      {"a stray baseline file removed", "", kOther, "(none)",
       "WARNING-068  SAVED. OTHER BASELINES UNDER THE NAME REMOVED: B:COPY.KVB"},
      {"nothing to carry, nothing there", "", "", "(none)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedProject p(c.own, c.atCopy);
    p.rig.run("A\rNew\rS\rCOPY\r");
    ASSERT_EQ(p.rig.savedTasks("B:COPY.KVT").size(), 3u) << p.rig.h.messageLine();
    EXPECT_EQ(p.baselinesAt("B:COPY.KVB"), c.copyAfter);
    EXPECT_EQ(p.rig.h.messageLine(), c.line);
    // Nothing of the old name changes.
    EXPECT_EQ(p.baselinesAt("B:TEST.KVB"), c.own.empty() ? "(none)" : c.own);
    EXPECT_EQ(p.rig.h.readFile("B:TEST.KVP"), p.definition);
    EXPECT_EQ(p.rig.h.readFile("B:TEST.KVT"), p.tasks);
  }
}

TEST(SaveBaselines, ASaveOverItsOwnFilesLeavesItsBaselinesAlone) {
  for (bool withBaselines : {true, false}) {
    SCOPED_TRACE(withBaselines ? "with baselines" : "without");
    SavedProject p(withBaselines ? kOwn : "", "");
    p.rig.run("A\rNew\rS\r\r");
    ASSERT_EQ(p.rig.savedTasks().size(), 3u);
    EXPECT_EQ(p.baselinesAt("B:TEST.KVB"), withBaselines ? kOwn : "(none)");
    EXPECT_EQ(p.rig.h.messageLine(), "");
  }
}

// A new project (no definition file when it was opened) has no baselines: a baseline file left
// under its name by a project deleted without it is removed by its first save, and said so; a
// save under another name first does not carry it either.
TEST(SaveBaselines, ANewProjectsFirstSaveRemovesABaselineFileLeftUnderItsName) {
  SchedulerRig fresh;  // newProject "Y": the rig's project B:TEST has no files yet
  fresh.h.putFile("B:TEST.KVB", kOther);
  fresh.run("A\rFirst\rS\r\r");
  ASSERT_EQ(fresh.savedTasks().size(), 1u);
  EXPECT_FALSE(fresh.h.hasFile("B:TEST.KVB"));
  EXPECT_EQ(fresh.h.messageLine(), "WARNING-068  SAVED. OTHER BASELINES UNDER THE NAME REMOVED: B:TEST.KVB");

  SchedulerRig copied;
  copied.h.putFile("B:TEST.KVB", kOther);
  copied.run("A\rFirst\rS\rCOPY\r");
  ASSERT_EQ(copied.savedTasks("B:COPY.KVT").size(), 1u);
  EXPECT_FALSE(copied.h.hasFile("B:COPY.KVB")) << "the stray file is not the new project's";
  EXPECT_EQ(copied.h.readFile("B:TEST.KVB"), kOther) << "nothing of the old name changes";

  SchedulerRig copiedThenSaved;  // then saved under its own name in the same run: the stray goes
  copiedThenSaved.h.putFile("B:TEST.KVB", kOther);
  copiedThenSaved.run("A\rFirst\rS\rCOPY\rS\r\r");
  ASSERT_EQ(copiedThenSaved.savedTasks().size(), 1u);
  EXPECT_FALSE(copiedThenSaved.h.hasFile("B:TEST.KVB"));
  EXPECT_FALSE(copiedThenSaved.h.hasFile("B:COPY.KVB"));

  SchedulerRig twice;  // once saved, the project's baselines are its own
  twice.h.putFile("B:TEST.KVB", kOther);
  twice.run("A\rFirst\rS\r\r");
  twice.h.putFile("B:TEST.KVB", kOwn);  // a baseline taken since
  twice.run("A\rSecond\rS\r\r");
  EXPECT_EQ(twice.h.readFile("B:TEST.KVB"), kOwn);
}

// A recovery pair (TEST$) or a copy kept as found (TEST!) is the project's own plan: saved back
// under the project's name it takes the changes over, and the project's baselines stay.
TEST(SaveBaselines, APairKeptBesideTheProjectSavedBackUnderItsNameKeepsItsBaselines) {
  for (const char* pair : {"B:TEST$.KVP", "B:TEST!.KVP", "B:TEST$2.KVP"}) {
    SCOPED_TRACE(pair);
    SchedulerRig rig;
    rig.h.session.projectFile = pair;
    rig.h.session.newProject = "";
    const std::string pairTasks = taskFileBytes(*SchedulerRig::independentTasks(2), rig.h.session);
    rig.h.putFile(taskFileName(pair), pairTasks);
    rig.h.putFile("B:TEST.KVB", kOwn);
    rig.run("A\rNew\rS\rTEST  \r");  // blanks over the mark
    ASSERT_EQ(rig.savedTasks("B:TEST.KVT").size(), 3u) << rig.h.messageLine();
    EXPECT_EQ(rig.h.readFile("B:TEST.KVB"), kOwn);
    EXPECT_EQ(rig.h.messageLine(), "");
  }
}

// The save is one unit: when it fails, the copy's files and a baseline file under its name are
// as they were, and nothing is said about baselines.
TEST(SaveBaselines, AFailedSaveUnderAnotherNameChangesNoFileThere) {
  for (const std::string& own : {kOwn, std::string()}) {
    SCOPED_TRACE(own.empty() ? "without baselines" : "with baselines");
    SavedProject p(own, kOther);
    p.rig.h.putFile("B:COPY.KVT", "old copy");
    p.rig.h.disk.failAt(DiskOp::Rename, 2, err::diskFull);  // past the unit's commit point
    p.rig.run("A\rNew\rS\rCOPY\r");
    EXPECT_AT(p.rig, 24, 2, "ERROR-035");
    EXPECT_EQ(p.rig.h.readFile("B:COPY.KVB"), kOther);
    EXPECT_EQ(p.rig.h.readFile("B:COPY.KVT"), "old copy");
    EXPECT_FALSE(p.rig.h.hasFile("B:COPY.KVP"));
  }
}

}  // namespace
}  // namespace kv6::test
