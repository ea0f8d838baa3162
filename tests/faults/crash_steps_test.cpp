// Saves that a crash can stop at any instant. A real process (tests/tools/save_step.cpp runs
// the package headless) carries out a save of several files and is killed with SIGKILL just
// before its step N, for every N in turn: each write, sync, link, rename and unlink. Then the
// package is started again in the same folder, and the folder must hold exactly the files of
// before the save or exactly those of a save that went through, with nothing left behind, and
// the message line must say which way the recovery went.
//
// The short form (in the test suite) kills every step of the project save, of the pair's
// rename, copy and delete, and of the undo of a save that failed past its commit point (with a
// second kill at every step of that undo's recovery); KV6_CRASH_FULL=1 adds a second kill at
// every step of every recovery (scripts/crash-test.sh runs it). The rename, copy and delete run
// again for a project that has a baseline file, which goes with the pair in the same unit, and
// so does a save under another name; a save under another name of a project without baselines
// removes a baseline file left under that name in the same unit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/baseline_file.h"
#include "platform/folderdisk.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

const fs::path kHelper = fs::path(KV6_BINARY_DIR) / "kv6_save_step";

struct RunResult {
  bool killed = false;  // stopped by SIGKILL
  int steps = 0;
  std::string row24;
};

// Runs the helper on `folder`; crashAt 0 runs it to the end.
// failMove > 0: the move into place of that number fails (an I/O error), so the save is undone.
RunResult runHelper(const fs::path& folder, const std::string& operation, int crashAt,
                    int failMove = 0) {
  const fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    if (crashAt > 0) ::setenv("KV6_CRASH_AT_STEP", std::to_string(crashAt).c_str(), 1);
    else ::unsetenv("KV6_CRASH_AT_STEP");
    if (failMove > 0) ::setenv("KV6_FAIL_MOVE", std::to_string(failMove).c_str(), 1);
    else ::unsetenv("KV6_FAIL_MOVE");
    ::execl(kHelper.c_str(), kHelper.c_str(), folder.c_str(), operation.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("steps ", 0) == 0) r.steps = std::atoi(line.c_str() + 6);
    if (line.rfind("row24 ", 0) == 0) r.row24 = line.substr(6);
  }
  fs::remove(out);
  return r;
}

// Every file under the folder with its bytes.
using Tree = std::map<std::string, std::string>;

Tree treeOf(const fs::path& root) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    tree[fs::relative(e.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tree;
}

// A copy of a folder that keeps hard links as hard links (a backup of a save is a second name
// of its file; a plain copy would make it a file of its own).
void copyKeepingLinks(const fs::path& from, const fs::path& to) {
  std::map<std::pair<dev_t, ino_t>, fs::path> seen;
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(e.path(), from);
    if (e.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    struct stat st{};
    ::lstat(e.path().c_str(), &st);
    auto [it, first] = seen.emplace(std::make_pair(st.st_dev, st.st_ino), target);
    if (first) fs::copy_file(e.path(), target);
    else fs::create_hard_link(it->second, target);
  }
}

bool hasLeftovers(const Tree& t) {
  for (const auto& [name, bytes] : t)
    if (name.find("~KV6") != std::string::npos) return true;
  return false;
}

std::string names(const Tree& t) {
  std::string out;
  for (const auto& [name, bytes] : t) out += " " + name;
  return out;
}

class CrashSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kHelper)) GTEST_SKIP() << "no " << kHelper;
    prepared_ = base_.path() / "prepared";
    test::Harness h{prepared_};
    fs::create_directories(prepared_);
    h.installSampleProject();
  }

  fs::path freshCopy(const std::string& name) {
    fs::path p = base_.path() / name;
    fs::remove_all(p);
    fs::copy(prepared_, p, fs::copy_options::recursive);
    return p;
  }

  // Kills the operation at every step; after each kill a fresh start must leave the old set
  // or the new set. With `killRecovery`, the recovery is killed at each of its steps too.
  // With `failMove` the save fails past its commit point and is undone; a kill before that
  // failure may still be finished by the recovery, to the set an untroubled save writes.
  void everyStep(const std::string& operation, bool killRecovery, int failMove = 0) {
    const Tree before = treeOf(prepared_);
    const fs::path clean = freshCopy("clean");
    const RunResult whole = runHelper(clean, operation, 0, failMove);
    ASSERT_FALSE(whole.killed);
    if (failMove) {
      ASSERT_EQ(before, treeOf(clean)) << operation << ": the failed save changed files";
      fs::remove_all(clean);
      fs::copy(prepared_, clean, fs::copy_options::recursive);
      runHelper(clean, operation, 0);
    }
    const Tree after = treeOf(clean);
    ASSERT_NE(before, after) << operation << ": the operation changed nothing";
    ASSERT_FALSE(hasLeftovers(after)) << operation << ":" << names(after);
    ASSERT_GT(whole.steps, 0);
    int forward = 0, back = 0;
    for (int n = 1; n <= whole.steps; ++n) {
      SCOPED_TRACE(operation + ", killed before step " + std::to_string(n));
      const fs::path folder = freshCopy("run");
      ASSERT_TRUE(runHelper(folder, operation, n, failMove).killed) << "not killed";
      const Tree left = treeOf(folder);
      const bool leftovers = hasLeftovers(left);
      if (killRecovery && leftovers) {
        // The recovery itself is killed at each of its steps; the next start must still end
        // on one of the two sets.
        const fs::path probe = base_.path() / "probe";
        fs::remove_all(probe);
        copyKeepingLinks(folder, probe);
        const int recoverySteps = runHelper(probe, "start", 0).steps;
        for (int m = 1; m <= recoverySteps; ++m) {
          SCOPED_TRACE("recovery killed before its step " + std::to_string(m));
          fs::remove_all(probe);
          copyKeepingLinks(folder, probe);
          ASSERT_TRUE(runHelper(probe, "start", m).killed);
          runHelper(probe, "start", 0);
          const Tree end = treeOf(probe);
          EXPECT_TRUE(end == before || end == after) << "a mix:" << names(end);
        }
      }
      const RunResult start = runHelper(folder, "start", 0);
      ASSERT_FALSE(start.killed);
      const Tree end = treeOf(folder);
      const bool isOld = end == before, isNew = end == after;
      EXPECT_TRUE(isOld || isNew) << "neither the old nor the new set:" << names(end);
      const bool saidFinished = start.row24.find("WARNING-049") != std::string::npos;
      const bool saidUndone = start.row24.find("WARNING-050") != std::string::npos;
      if (leftovers) {
        EXPECT_TRUE(isNew ? saidFinished : saidUndone) << "told: " << start.row24;
        // The files named after the text, each whole: the line is not cut at its last cell.
        ASSERT_GE(start.row24.size(), 79u);
        EXPECT_EQ(start.row24[78], ' ') << "the names are cut off: " << start.row24;
      } else {
        EXPECT_FALSE(saidFinished || saidUndone) << "nothing to tell, but told: " << start.row24;
      }
      forward += isNew;
      back += isOld;
    }
    // Both ways occur: the kills fall on both sides of the commit point.
    EXPECT_GT(forward, 0) << operation;
    EXPECT_GT(back, 0) << operation;
  }

  static bool full() { return std::getenv("KV6_CRASH_FULL") != nullptr; }

  test::TempFolder base_;
  fs::path prepared_;
};

TEST_F(CrashSteps, ProjectSaveKilledAtEveryStepLeavesTheOldPairOrTheNewPair) {
  everyStep("save", full());
}

TEST_F(CrashSteps, PairRenameKilledAtEveryStepLeavesOnePairUnderOneName) {
  everyStep("rename", full());
}

TEST_F(CrashSteps, ProjectSaveFailingPastItsCommitPointAndKilledDuringTheUndoIsUndone) {
  everyStep("save", true, 2);  // the definition's move fails after the task file's
}

TEST_F(CrashSteps, PairCopyKilledAtEveryStepLeavesNoCopyOrAWholeOne) {
  everyStep("copy", full());
}

TEST_F(CrashSteps, PairDeleteKilledAtEveryStepLeavesBothFilesOrNeither) {
  everyStep("delete", full());
}

// Drive B: as a link to a folder elsewhere (data kept on another disk): a save killed at any
// step is finished or undone at the next start through the link, as in a plain folder.
TEST_F(CrashSteps, ASaveKilledInADriveFolderThatIsALinkIsFinishedOrUndoneThroughTheLink) {
  auto linked = [&](const std::string& name) {
    const fs::path folder = freshCopy(name);
    const fs::path away = base_.path() / (name + "-drive-b");
    fs::remove_all(away);
    fs::rename(folder / "B", away);
    fs::create_directory_symlink(away, folder / "B");
    return std::make_pair(folder, away);
  };
  const Tree before = treeOf(prepared_ / "B");
  const auto [clean, cleanAway] = linked("linked-clean");
  const int steps = runHelper(clean, "save", 0).steps;
  const Tree after = treeOf(cleanAway);
  ASSERT_NE(before, after);
  ASSERT_GT(steps, 0);
  int forward = 0;
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE("killed before step " + std::to_string(n));
    const auto [folder, away] = linked("linked");
    ASSERT_TRUE(runHelper(folder, "save", n).killed);
    const RunResult start = runHelper(folder, "start", 0);
    EXPECT_EQ(start.row24.find("ERROR-051"), std::string::npos) << start.row24;
    Tree end = treeOf(away);
    end.erase("KV6.LCK");
    Tree old = before, saved = after;
    old.erase("KV6.LCK");
    saved.erase("KV6.LCK");
    EXPECT_TRUE(end == old || end == saved) << "neither the old nor the new pair:" << names(end);
    forward += end == saved;
  }
  EXPECT_GT(forward, 0) << "no kill fell past the commit point";
}

// The sample project with two baselines beside its pair.
class CrashStepsWithBaselines : public CrashSteps {
 protected:
  void SetUp() override {
    CrashSteps::SetUp();
    if (IsSkipped()) return;
    BaselineSet set;
    for (int k = 0; k < 2; ++k) {
      Baseline b;
      b.number = k;
      b.name = defaultBaselineName(k);
      b.statusDate = "110386";
      b.projectStart = "110386";
      b.projectFinish = 20 + k;
      BaselineTask t;
      t.number = 1;
      t.description = "Site survey";
      t.earlyFinish = 3 + k;
      t.duration = 2 + k;
      b.tasks.push_back(t);
      set.baselines.push_back(b);
    }
    SessionState s;
    s.formatVersion = "2.0";
    s.installationText = "KV6 STANDARD INSTALLATION";
    std::ofstream(prepared_ / "B" / "HOUSE.KVB", std::ios::binary) << baselineFileText(set, s);
  }
};

TEST_F(CrashStepsWithBaselines, RenameKilledAtEveryStepMovesTheBaselinesWithThePairOrNothing) {
  everyStep("rename", full());
}

TEST_F(CrashStepsWithBaselines, CopyKilledAtEveryStepCopiesTheBaselinesWithThePairOrNothing) {
  everyStep("copy", full());
}

TEST_F(CrashStepsWithBaselines, DeleteKilledAtEveryStepDeletesTheBaselinesWithThePairOrNothing) {
  everyStep("delete", full());
}

TEST_F(CrashStepsWithBaselines, SaveUnderAnotherNameKilledAtEveryStepWritesTheBaselinesWithThePairOrNothing) {
  const fs::path whole = freshCopy("whole");
  ASSERT_FALSE(runHelper(whole, "saveas", 0).killed);
  ASSERT_TRUE(fs::exists(whole / "B" / "COPY.KVP"));
  const Tree saved = treeOf(whole / "B");
  EXPECT_EQ(saved.at("COPY.KVB"), saved.at("HOUSE.KVB"));
  everyStep("saveas", full());
}

// The sample project without baselines, and a baseline file another project left under COPY.
class CrashStepsWithAStrayBaselineFile : public CrashSteps {
 protected:
  void SetUp() override {
    CrashSteps::SetUp();
    if (IsSkipped()) return;
    BaselineSet set;
    Baseline b;
    b.name = "OTHER-PLAN";
    b.statusDate = "010186";
    b.projectStart = "010186";
    set.baselines.push_back(b);
    SessionState s;
    s.formatVersion = "2.0";
    s.installationText = "KV6 STANDARD INSTALLATION";
    std::ofstream(prepared_ / "B" / "COPY.KVB", std::ios::binary) << baselineFileText(set, s);
  }
};

TEST_F(CrashStepsWithAStrayBaselineFile, SaveUnderAnotherNameKilledAtEveryStepRemovesItWithThePairWrittenOrNothing) {
  const fs::path whole = freshCopy("whole");
  ASSERT_FALSE(runHelper(whole, "saveas", 0).killed);
  ASSERT_TRUE(fs::exists(whole / "B" / "COPY.KVP"));
  EXPECT_FALSE(fs::exists(whole / "B" / "COPY.KVB"));
  everyStep("saveas", full());
}


// ---- The command line after a save that was cut off ----
//
// A command of kv6c is a start of the package too: before it reads or writes a project, what a
// killed save left is finished or undone, and one line on stderr says which way it went. A
// save that finds an earlier save's journal in its way finishes that one first.

const fs::path kFrontDoor = fs::path(KV6_BINARY_DIR) / "kv6c";

constexpr std::string_view kSmallPlan =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-03-03T08:00:00"
    "</StartDate><Tasks><Task><UID>1</UID><ID>1</ID><Name>Imported task</Name>"
    "<Duration>PT16H0M0S</Duration></Task></Tasks></Project>\n";

// The tree without the lock file a command or a start may leave (it holds no data).
Tree dataOf(const fs::path& root) {
  Tree t = treeOf(root);
  for (auto it = t.begin(); it != t.end();)
    it = it->first.find("KV6.LCK") != std::string::npos ? t.erase(it) : std::next(it);
  return t;
}

test::BinaryRun frontDoor(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all{"--status-date", "1986-03-10"};
  all.insert(all.end(), args.begin(), args.end());
  return test::runBinary(kFrontDoor, all, folder);
}

// The save of HOUSE killed before each of its steps, in turn: `check` gets the folder as the
// kill left it, and whether the kill left anything to finish or undo.
class CommandLineAfterACrash : public CrashSteps {
 protected:
  void SetUp() override {
    CrashSteps::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(kFrontDoor)) GTEST_SKIP() << "no " << kFrontDoor;
    before_ = dataOf(prepared_);
    const fs::path clean = freshCopy("saved");
    steps_ = runHelper(clean, "save", 0).steps;
    after_ = dataOf(clean);
    ASSERT_NE(before_, after_);
    ASSERT_GT(steps_, 0);
  }

  template <class Check>
  void afterEveryKill(Check check) {
    int left = 0;
    for (int n = 1; n <= steps_; ++n) {
      SCOPED_TRACE("the save killed before its step " + std::to_string(n));
      const fs::path folder = freshCopy("killed");
      ASSERT_TRUE(runHelper(folder, "save", n).killed);
      const bool leftovers = hasLeftovers(treeOf(folder));
      left += leftovers;
      check(folder, leftovers);
    }
    EXPECT_GT(left, 0) << "no kill left anything behind";
  }

  Tree before_, after_;
  int steps_ = 0;
};

TEST_F(CommandLineAfterACrash, AnExportFinishesOrUndoesTheSaveFirstAndSaysWhichWayInOneLine) {
  std::string oldPlan, newPlan;
  {
    const fs::path old = freshCopy("old");
    oldPlan = frontDoor(old, {"export", "B:HOUSE", "--format", "tjp", "--output", "-"}).out;
    const fs::path saved = freshCopy("new");
    runHelper(saved, "save", 0);
    newPlan = frontDoor(saved, {"export", "B:HOUSE", "--format", "tjp", "--output", "-"}).out;
    ASSERT_NE(newPlan.find("New task"), std::string::npos);
    ASSERT_NE(oldPlan, newPlan);
  }
  afterEveryKill([&](const fs::path& folder, bool leftovers) {
    const test::BinaryRun run =
        frontDoor(folder, {"export", "B:HOUSE", "--format", "tjp", "--output", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Tree end = dataOf(folder);
    ASSERT_FALSE(hasLeftovers(end)) << names(end);
    const bool isNew = end == after_;
    ASSERT_TRUE(isNew || end == before_) << "neither the old nor the new pair:" << names(end);
    // The document is made of the pair the folder holds once the save is resolved.
    EXPECT_EQ(run.out, isNew ? newPlan : oldPlan);
    if (!leftovers) {
      EXPECT_EQ(run.err, "");
    } else if (isNew) {
      EXPECT_EQ(run.err, "kv6c: an interrupted save was finished: B:HOUSE\n");
    } else {
      EXPECT_EQ(run.err.rfind("kv6c: an interrupted save was undone", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Resolved once: the next command has nothing to say.
    EXPECT_EQ(frontDoor(folder, {"export", "B:HOUSE", "--format", "tjp", "--output", "-"}).err,
              "");
  });
}

TEST_F(CommandLineAfterACrash, AnImportOverTheProjectWritesThePlanWhateverTheKillLeft) {
  const fs::path clean = freshCopy("imported");
  std::ofstream(clean.parent_path() / "plan.xml", std::ios::binary) << kSmallPlan;
  const fs::path plan = clean.parent_path() / "plan.xml";
  ASSERT_EQ(frontDoor(clean, {"import", plan.string(), "--as", "B:HOUSE", "--force"}).status, 0);
  const Tree imported = dataOf(clean);
  afterEveryKill([&](const fs::path& folder, bool) {
    const test::BinaryRun run =
        frontDoor(folder, {"import", plan.string(), "--as", "B:HOUSE", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be written"), std::string::npos) << run.err;
    const Tree end = dataOf(folder);
    EXPECT_EQ(end, imported) << names(end);
  });
}

// Without any start's recovery before it: a save of the same pair, in the process, right
// after a kill. It resolves what the killed save left first and then writes its own files,
// never the killed save's in their place, never fails for them and leaves nothing behind.
TEST_F(CommandLineAfterACrash, ASaveThatFindsAKilledSavesJournalFinishesItFirstThenSavesItsOwn) {
  const std::string tasks = "the task file of the later save";
  const std::string definition = "the project definition of the later save";
  afterEveryKill([&](const fs::path& folder, bool) {
    {
      FolderDisk disk(folder);
      ASSERT_EQ(disk.replaceFiles({{"B:HOUSE.KVT", tasks}, {"B:HOUSE.KVP", definition}}), 0);
    }
    const Tree end = treeOf(folder);
    EXPECT_EQ(end.at("B/HOUSE.KVT"), tasks);
    EXPECT_EQ(end.at("B/HOUSE.KVP"), definition);
    EXPECT_FALSE(hasLeftovers(end)) << names(end);
    // The next start finds nothing to tell.
    EXPECT_EQ(FolderDisk(folder).recoverUnfinished().outcome, RecoveryReport::Outcome::nothing);
  });
}

}  // namespace
}  // namespace kv6
