// A save from the screens that finds what another copy's crashed save left in its folder. The
// real programs run headless from the main menu; between two keys another process saves a pair
// of files in the same folder and is killed in the middle of it (SIGKILL, as a crash stops a
// copy), so that neither the start nor the opening of the project has met its leftovers. The
// save then finishes or undoes that save first, says so in one line naming its files, and
// writes its own; where the leftovers are kept as found it writes nothing and says why.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "platform/folderdisk.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Harness;

// Keys in steps: each step's keys, then its event (once), then the next step's keys.
struct Step {
  std::string keys;
  std::function<void()> event;  // may be empty
};

class KeysInSteps : public KeySource {
 public:
  explicit KeysInSteps(std::vector<Step> steps) : steps_(std::move(steps)) { next(); }
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override {
    while (keys_.remaining() == 0 && at_ < steps_.size()) {
      if (auto event = std::exchange(steps_[at_ - 1].event, nullptr)) event();
      next();
    }
    if (keys_.remaining() == 0 && at_ == steps_.size()) {
      if (auto event = std::exchange(steps_[at_ - 1].event, nullptr)) event();
    }
    return keys_.wait();  // NoMoreKeys once every step is used up
  }

 private:
  void next() {
    if (at_ < steps_.size()) keys_.type(steps_[at_++].keys);
  }
  std::vector<Step> steps_;
  std::size_t at_ = 0;
  ScriptedKeys keys_;
};

using Files = std::vector<std::pair<std::string, std::string>>;

// The other copy's pair: what it saves over and what it was saving.
const Files kOfficeBefore = {{"B:OFFICE.KVT", "tasks before the other copy's save"},
                             {"B:OFFICE.KVP", "definition before the other copy's save"}};
const Files kOfficeSaving = {{"B:OFFICE.KVT", "tasks of the other copy's save"},
                             {"B:OFFICE.KVP", "definition of the other copy's save"}};

// Another process carries out the save of `files` on the folder and is killed just before its
// system step `step`; true when the kill came (the save had not ended).
bool killedSave(const fs::path& folder, const Files& files, int step) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FolderDisk disk(folder);
    disk.crashAtStep(step);
    disk.replaceFiles(files);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool present(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }

std::string hostText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> leftoversIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("~KV6", 0) == 0) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

enum class Cut { pastCommit, beforeCommit };

// Kills the other copy's save at the first step that leaves the wanted leftovers: past the
// commit point (its journal written, no file moved yet) or before it (its new files and a
// backup of each old one written, no journal). Kills that fall elsewhere are cleared away by
// `clear` and the next step is tried.
void leaveDeadSave(const fs::path& folder, Cut cut, const std::function<void()>& clear) {
  const fs::path b = folder / "B";
  for (int step = 1; step < 60; ++step) {
    ASSERT_TRUE(killedSave(folder, kOfficeSaving, step)) << "the save ended before it was cut";
    const bool journal = present(b / "~KV6JRNL.$$$");
    std::size_t backups = 0;
    for (const std::string& n : leftoversIn(b)) backups += n.rfind("~KV6BAK", 0) == 0;
    const bool moved = hostText(b / "OFFICE.KVT") != kOfficeBefore[0].second;
    if (cut == Cut::pastCommit ? journal && !moved : backups == kOfficeBefore.size() && !journal)
      return;
    clear();
  }
  FAIL() << "no step left the wanted leftovers";
}

class SaveMeetsLeftovers : public ::testing::Test {
 protected:
  SaveMeetsLeftovers() {
    h.installSampleProject();
    for (const auto& [path, bytes] : kOfficeBefore) h.putFile(path, bytes);
  }

  // Runs the package from a cold start of the main menu: `before`, then `event`, then `after`.
  void run(std::string_view before, std::function<void()> event, std::string_view after) {
    run({{std::string(before), std::move(event)}, {std::string(after), nullptr}});
  }
  void run(std::vector<Step> steps) {
    KeysInSteps keys(std::move(steps));
    Machine machine(h.display, keys, h.disk, h.clock, h.devices);
    screen = &machine.screen;
    Context ctx{h.session, machine, h.script};
    try {
      runPrograms(packagePrograms(), "KV6C", ctx);
    } catch (const NoMoreKeys&) {
    }
    row2 = machine.screen.rowText(2);
    row24 = machine.screen.rowText(24);
    screen = nullptr;
  }

  // Row 24, columns 2-79, without the blanks after the text.
  std::string messageLine() const {
    std::string line = row24.substr(1, 78);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  std::function<void()> deadSave(Cut cut) {
    return [this, cut] {
      leaveDeadSave(h.folder.path(), cut, [this] { h.disk.recoverUnfinished(); });
    };
  }

  Harness h;
  std::string row2, row24;  // rows of the screen when the keys ran out
  const TextScreen* screen = nullptr;  // while a run goes on
};

// Keys: past the title screen, option 4, the project HOUSE, its definition accepted; a task
// added in the scheduler. Then the save: S, RETURN on the save form's drive and name.
const std::string kEditHouse = "x4\rHOUSE\r\rA\rFrom this copy\r";
const std::string kSave = "S\r\r";

TEST_F(SaveMeetsLeftovers, TheSchedulersSaveFinishesOrUndoesTheDeadSaveFirstAndSaysSo) {
  const struct {
    Cut cut;
    const char* said;
    const Files& office;  // what the other copy's pair holds afterwards
  } cases[] = {
      {Cut::pastCommit, "WARNING-070  SAVED AFTER FINISHING AN INTERRUPTED SAVE: B:OFFICE",
       kOfficeSaving},
      {Cut::beforeCommit, "WARNING-071  SAVED AFTER UNDOING AN INTERRUPTED SAVE: B:OFFICE",
       kOfficeBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    h.installSampleProject();
    for (const auto& [path, bytes] : kOfficeBefore) h.putFile(path, bytes);
    run(kEditHouse, deadSave(c.cut), kSave);
    EXPECT_EQ(messageLine(), c.said);
    EXPECT_NE(h.readFile("B:HOUSE.KVT").find("From this copy"), std::string::npos)
        << "this copy's save was not made";
    for (const auto& [path, bytes] : c.office) EXPECT_EQ(h.readFile(path), bytes) << path;
    EXPECT_TRUE(leftoversIn(h.folder.path() / "B").empty());
    // Said once: the next start has nothing left to tell.
    EXPECT_EQ(h.disk.recoverUnfinished().outcome, RecoveryReport::Outcome::nothing);
  }
}

// Keys: option 2, the calendar CALENDAR; a holiday typed into the first free holiday field and
// RETURN, which saves the calendar and goes back to the main menu.
const std::string kOpenCalendar = "x2\rCALENDAR\r";
std::string holidaySaved() { return std::string(34, '\t') + "111186\r"; }

TEST_F(SaveMeetsLeftovers, ADefinitionsSaveSaysOnTheMainMenuWhatItFinishedFirst) {
  run(kOpenCalendar, deadSave(Cut::pastCommit), holidaySaved());
  EXPECT_EQ(messageLine(), "WARNING-070  SAVED AFTER FINISHING AN INTERRUPTED SAVE: B:OFFICE");
  EXPECT_NE(row2.find(" MAIN MENU "), std::string::npos) << row2;
  EXPECT_NE(h.readFile("B:CALENDAR.KVC").find("\"111186\""), std::string::npos);
  for (const auto& [path, bytes] : kOfficeSaving) EXPECT_EQ(h.readFile(path), bytes) << path;
}

// A start that finds a save cut off before its commit point names the files it undid.
TEST_F(SaveMeetsLeftovers, AStartNamesTheFilesOfASaveItUndid) {
  leaveDeadSave(h.folder.path(), Cut::beforeCommit, [this] { h.disk.recoverUnfinished(); });
  const RecoveryReport report = h.disk.recoverUnfinished();
  EXPECT_EQ(report.outcome, RecoveryReport::Outcome::undone);
  std::vector<std::string> files = report.files;
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"B:OFFICE.KVP", "B:OFFICE.KVT"}));
  for (const auto& [path, bytes] : kOfficeBefore) EXPECT_EQ(h.readFile(path), bytes) << path;
}

// A journal that is not one the disk wrote in full: the package cannot tell whether its save
// went through, and keeps it (and the files it names) as found.
void putDamagedJournal(const fs::path& folder) {
  std::ofstream(folder / "B" / "~KV6TMP7.$$$", std::ios::binary) << "half of something";
  std::ofstream(folder / "B" / "~KV6JRNL.$$$", std::ios::binary)
      << "KV6 UNIT 1\nW\t1\tB/OFFICE.KVT\tB/~KV6TMP7.$$$\tB/~KV6BAK7.$$$\n";  // no end line
}

TEST_F(SaveMeetsLeftovers, AJournalKeptAsFoundRefusesEverySaveInItsFolderAndSaysWhy) {
  // The journal first, whole; the line ends where the message line ends.
  const std::string kept =
      std::string("ERROR-051  AN INTERRUPTED SAVE LEFT FILES KEPT AS FOUND: B:~KV6JRNL.$$$ "
                  "B:~KV6TMP7.$$$")
          .substr(0, 78);
  const std::string houseTasks = h.readFile("B:HOUSE.KVT");
  const std::string calendar = h.readFile("B:CALENDAR.KVC");
  auto damage = [this] { putDamagedJournal(h.folder.path()); };
  const fs::path b = h.folder.path() / "B";
  // The scheduler's save (two files): the form stays; ESC leaves it, and the frame says it again.
  run(kEditHouse, damage, kSave);
  EXPECT_EQ(messageLine(), kept);
  EXPECT_EQ(h.readFile("B:HOUSE.KVT"), houseTasks);
  run(kEditHouse, damage, kSave + "\x1b");
  EXPECT_EQ(messageLine(), kept) << "after ESC";
  // The calendar's save (one file, which needs no journal of its own).
  run(kOpenCalendar, damage, holidaySaved());
  EXPECT_EQ(messageLine(), kept);
  EXPECT_EQ(h.readFile("B:CALENDAR.KVC"), calendar);
  // The leftovers are as they were found, for the user to look at.
  EXPECT_EQ(leftoversIn(b), (std::vector<std::string>{"~KV6JRNL.$$$", "~KV6TMP7.$$$"}));
  EXPECT_EQ(hostText(b / "~KV6TMP7.$$$"), "half of something");
  // Once they are dealt with, the same save goes through.
  fs::remove(b / "~KV6JRNL.$$$");
  fs::remove(b / "~KV6TMP7.$$$");
  run(kOpenCalendar, nullptr, holidaySaved());
  EXPECT_NE(h.readFile("B:CALENDAR.KVC").find("\"111186\""), std::string::npos) << row24;
  EXPECT_EQ(messageLine(), "") << "the refusals are not told again";
}

// A backup whose file is gone (it is the only name left of what it holds) is kept as found;
// the save goes on beside it, which it does not touch, and says that it is there.
TEST_F(SaveMeetsLeftovers, ABackupKeptAsFoundIsNamedAfterTheSaveThatWentOnBesideIt) {
  const fs::path b = h.folder.path() / "B";
  run(kEditHouse, [&] { std::ofstream(b / "~KV6BAK3.$$$", std::ios::binary) << "all that is left"; },
      kSave);
  EXPECT_EQ(messageLine(), "ERROR-051  AN INTERRUPTED SAVE LEFT FILES KEPT AS FOUND: B:~KV6BAK3.$$$");
  EXPECT_NE(h.readFile("B:HOUSE.KVT").find("From this copy"), std::string::npos);
  EXPECT_EQ(hostText(b / "~KV6BAK3.$$$"), "all that is left");
}

// Keys: option 6, the file utilities; 3R, a project renamed: HOUSE, then TAB and the new name.
const std::string kToUtilities = "x6\r";
const std::string kRenameHouse = "3R\rHOUSE\tVILLA\r";

// The file utilities' units tell what they met as the saves do: on the utility menu's message
// line, after the result line.
TEST_F(SaveMeetsLeftovers, AFileUtilitySaysWhatItFinishedFirstAndNamesWhatRefusedIt) {
  run(kToUtilities, deadSave(Cut::pastCommit), kRenameHouse);
  EXPECT_EQ(messageLine(), "WARNING-070  SAVED AFTER FINISHING AN INTERRUPTED SAVE: B:OFFICE");
  EXPECT_TRUE(present(h.folder.path() / "B" / "VILLA.KVP"));
  for (const auto& [path, bytes] : kOfficeSaving) EXPECT_EQ(h.readFile(path), bytes) << path;

  // A journal kept as found refuses the rename: it is named, where before the rename said
  // "a file of this name already exists" (45) of a name that was free.
  for (const char* ext : {".KVP", ".KVT", ".KVB"}) fs::remove(h.folder.path() / "B" / (std::string("VILLA") + ext));
  h.installSampleProject();
  run(kToUtilities, [this] { putDamagedJournal(h.folder.path()); }, kRenameHouse);
  EXPECT_EQ(messageLine(),
            std::string("ERROR-051  AN INTERRUPTED SAVE LEFT FILES KEPT AS FOUND: B:~KV6JRNL.$$$ B:~KV6TMP7.$$$")
                .substr(0, 78));
  EXPECT_TRUE(present(h.folder.path() / "B" / "HOUSE.KVP")) << "the refused rename moved a file";
  EXPECT_FALSE(present(h.folder.path() / "B" / "VILLA.KVP"));
}

// ---- A save of the same files ----
//
// Another copy has HOUSE open when this copy opens it (read only here), saves it and is killed
// past its commit point, before a file is moved. Its save is what HOUSE holds now, though its
// files do not show it yet: this copy's save over HOUSE asks first, as it asks when the other
// copy's save had gone through (56), instead of finishing that save and writing over it unasked.

// The other copy's save: HOUSE as the package saves it with a task of that copy's added (made
// by the package on a copy of the folder).
Files otherCopysHouse(const fs::path& folder, const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::copy(folder, scratch, fs::copy_options::recursive);
  Files files;
  {
    Harness other{scratch};
    other.keys.type("x4\rHOUSE\r\rA\rFrom the other copy\rS\r\r");
    other.run("KV6C");
    files = {{"B:HOUSE.KVT", other.readFile("B:HOUSE.KVT")},
             {"B:HOUSE.KVP", other.readFile("B:HOUSE.KVP")}};
  }
  fs::remove_all(scratch);
  return files;
}

// The step before which a kill leaves the save of `files` past its commit point with no file
// moved, found on a copy of the folder (the steps are the same for the same files).
int stepPastCommit(const fs::path& folder, const Files& files, const fs::path& scratch) {
  struct Cleared {
    const fs::path& p;
    ~Cleared() { fs::remove_all(p); }
  } cleared{scratch};
  for (int step = 1; step < 60; ++step) {
    fs::remove_all(scratch);
    fs::copy(folder, scratch, fs::copy_options::recursive);
    const std::string before = hostText(scratch / "B" / "HOUSE.KVT");
    if (!killedSave(scratch, files, step)) return 0;
    if (present(scratch / "B" / "~KV6JRNL.$$$") && hostText(scratch / "B" / "HOUSE.KVT") == before)
      return step;
  }
  return 0;
}

// The other copy: holds HOUSE for editing from its start; on the go byte it saves `files` and
// is killed before step `step`.
class OtherCopy {
 public:
  OtherCopy(const fs::path& folder, const Files& files, int step) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      FolderDisk disk(folder);
      const EditClaim claim = disk.lockForEditing("B:HOUSE.KVP");
      char byte = claim.access == EditClaim::Access::editing ? 'y' : 'n';
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(1);
      disk.crashAtStep(step);
      disk.replaceFiles(files);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char byte = 0;
    holding_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    ::close(ready[0]);
  }
  ~OtherCopy() {
    if (go_ >= 0) ::close(go_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool holding() const { return holding_; }
  // Saves and is killed in the middle of it; true when the kill came.
  bool saveAndDie() {
    const char byte = 'g';
    if (::write(go_, &byte, 1) != 1) return false;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool holding_ = false;
};

TEST_F(SaveMeetsLeftovers, ASaveOverFilesAnotherCopyHadCommittedAsksFirst) {
  const fs::path scratch = h.folder.path().string() + "-scratch";
  const Files theirs = otherCopysHouse(h.folder.path(), scratch);
  ASSERT_NE(theirs[0].second.find("From the other copy"), std::string::npos);
  const int step = stepPastCommit(h.folder.path(), theirs, scratch);
  ASSERT_GT(step, 0);
  const struct {
    const char* answer;
    const char* said;  // after the answer
    bool ours;         // this copy's save is what HOUSE holds afterwards
  } cases[] = {
      {"N", "", false},
      {"Y", "WARNING-070  SAVED AFTER FINISHING AN INTERRUPTED SAVE: B:HOUSE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    h.session.openProject.reset();  // the last run's project is closed
    h.installSampleProject();
    OtherCopy other(h.folder.path(), theirs, step);
    ASSERT_TRUE(other.holding());
    bool died = false;
    std::string asked;
    run({{"x4\rHOUSE\r\rA\rFrom this copy\r", [&] { died = other.saveAndDie(); }},
         {kSave, [&] { asked = screen->rowText(24); }},
         {c.answer, nullptr}});
    ASSERT_TRUE(died);
    EXPECT_NE(asked.find("WARNING-056  B:HOUSE.KVT CHANGED ON DISK SINCE READ. SAVE OVER IT (Y/N)?"),
              std::string::npos)
        << asked;
    EXPECT_EQ(messageLine(), c.said);
    const std::string tasks = h.readFile("B:HOUSE.KVT");
    EXPECT_EQ(tasks.find("From this copy") != std::string::npos, c.ours);
    EXPECT_EQ(tasks == theirs[0].second, !c.ours);
    EXPECT_TRUE(leftoversIn(h.folder.path() / "B").empty());
  }
}

}  // namespace
}  // namespace kv6
