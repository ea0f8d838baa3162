// Two copies of the package on one folder, each a real process: tests/tools/copy_session.cpp
// (kv6_copy) is one copy typed at line by line, tests/tools/save_step.cpp (kv6_save_step) one
// save or start that can be stopped in the middle of its save (KV6_PAUSE_AT_STEP).
//  - a file open for editing in one copy is read only in the other: the second copy's save is
//    refused while the first has it open, and asked about once the first has saved and closed
//    it, so the first copy's change is never lost without a word (project, calendar,
//    resource list);
//  - a copy killed with SIGKILL while it holds a lock blocks nobody;
//  - a copy started during another copy's save leaves that save alone and says nothing, and
//    the saving copy finishes and says so;
//  - a change made on disk by another program between open and save is noticed;
//  - kv6c print waits for a save in progress and prints the pair it wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/faults/copy_process.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Copy;
using test::ended;
using test::hostFile;

const fs::path kCopyProgram = fs::path(KV6_BINARY_DIR) / "kv6_copy";
const fs::path kSaveStep = fs::path(KV6_BINARY_DIR) / "kv6_save_step";
const fs::path kFrontDoor = fs::path(KV6_BINARY_DIR) / "kv6c";

bool hasLeftovers(const fs::path& folder) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename().string().rfind("~KV6", 0) == 0) return true;
  return false;
}

// kv6_save_step on a folder, started; `pauseAt` > 0 stops it just before that save step.
pid_t startSaveStep(const fs::path& folder, const std::string& operation, int pauseAt,
                    const fs::path& out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    if (pauseAt > 0) ::setenv("KV6_PAUSE_AT_STEP", std::to_string(pauseAt).c_str(), 1);
    else ::unsetenv("KV6_PAUSE_AT_STEP");
    ::unsetenv("KV6_CRASH_AT_STEP");
    ::unsetenv("KV6_FAIL_MOVE");
    ::execl(kSaveStep.c_str(), kSaveStep.c_str(), folder.c_str(), operation.c_str(), nullptr);
    ::_exit(127);
  }
  return pid;
}

// The value of a "key VALUE" line of a helper's output.
std::string outputValue(const fs::path& out, const std::string& key) {
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

class TwoCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& p : {kCopyProgram, kSaveStep})
      if (!fs::exists(p)) GTEST_SKIP() << "no " << p;
    folder_ = test::samplePlansFolder(base_.path());
  }
  fs::path file(const std::string& rel) const { return folder_ / rel; }

  test::TempFolder base_;
  fs::path folder_;
};

// Keys: the title screen, main menu option 4, the project HOUSE, its definition accepted.
constexpr const char* kOpenHouse = "x4\\rHOUSE\\r";
std::string addTaskAndSave(const std::string& description) {
  return "A\\r" + description + "\\rS\\r\\r";
}

TEST_F(TwoCopies, ASecondCopyOfAProjectIsReadOnlyAndCannotSaveOverTheFirstCopysChange) {
  Copy a(folder_);
  a.type(std::string(kOpenHouse) + "\\r");
  Copy b(folder_);
  EXPECT_NE(b.type(kOpenHouse).find("WARNING-054  B:HOUSE IS OPEN IN ANOTHER COPY"),
            std::string::npos);
  // The second copy may look and edit (the scheduler says again that it is read only), but
  // its save over HOUSE is refused while A has it.
  EXPECT_NE(b.type("\\r").find("WARNING-054  B:HOUSE IS OPEN"), std::string::npos);
  EXPECT_NE(b.type(addTaskAndSave("From copy B")).find("ERROR-055"), std::string::npos);
  a.type(addTaskAndSave("From copy A"));
  std::string tasks = hostFile(file("B/HOUSE.KVT"));
  EXPECT_NE(tasks.find("From copy A"), std::string::npos);
  EXPECT_EQ(tasks.find("From copy B"), std::string::npos);

  // A goes back to the main menu: the project is closed there. B's save now sees A's save on
  // the disk and asks; N keeps B's edit unsaved and A's change stands.
  a.type("\\e");
  EXPECT_NE(b.type("\\r").find("WARNING-056  B:HOUSE.KVT CHANGED ON DISK SINCE READ"),
            std::string::npos);
  b.type("N");
  tasks = hostFile(file("B/HOUSE.KVT"));
  EXPECT_NE(tasks.find("From copy A"), std::string::npos);
  EXPECT_EQ(tasks.find("From copy B"), std::string::npos);
  // Saved under another name instead: both changes are on the disk.
  b.type("BHOUSE\\r");
  EXPECT_NE(hostFile(file("B/BHOUSE.KVT")).find("From copy B"), std::string::npos);
  EXPECT_NE(hostFile(file("B/HOUSE.KVT")).find("From copy A"), std::string::npos);
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

// A project with a recovery pair, opened in a second copy: the definition screen names the
// pair (the read-only line would hide it there) and the scheduler's first frame says read only.
TEST_F(TwoCopies, ASecondCopyIsToldOfTheRecoveryPairAndThatItIsReadOnly) {
  fs::copy_file(file("B/HOUSE.KVP"), file("B/HOUSE$.KVP"));
  fs::copy_file(file("B/HOUSE.KVT"), file("B/HOUSE$.KVT"));
  Copy a(folder_);
  a.type(std::string(kOpenHouse) + "\\r");
  Copy b(folder_);
  const std::string definition = b.type(kOpenHouse);
  EXPECT_NE(definition.find("WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$"),
            std::string::npos)
      << definition;
  const std::string scheduler = b.type("\\r");
  EXPECT_NE(scheduler.find("WARNING-054  B:HOUSE IS OPEN IN ANOTHER COPY"), std::string::npos)
      << scheduler;
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

// The first copy leaves the project while the second is on its definition screen: the
// second copy's scheduler has it for editing, says nothing of another copy, and saves.
TEST_F(TwoCopies, AProjectLeftByTheFirstCopyIsTheSecondCopysOnceItsSchedulerOpens) {
  Copy a(folder_);
  a.type(std::string(kOpenHouse) + "\\r");
  Copy b(folder_);
  EXPECT_NE(b.type(kOpenHouse).find("WARNING-054"), std::string::npos);
  a.type("\\e");
  const std::string first = b.type("\\r");
  EXPECT_EQ(first.find("ANOTHER COPY"), std::string::npos) << first;
  const std::string saved = b.type(addTaskAndSave("From copy B"));
  EXPECT_EQ(saved.find("ERROR-055"), std::string::npos) << saved;
  EXPECT_NE(hostFile(file("B/HOUSE.KVT")).find("From copy B"), std::string::npos);
  // Now the first copy is the second: it is told.
  EXPECT_NE(a.type(kOpenHouse).find("WARNING-054  B:HOUSE IS OPEN IN ANOTHER COPY"),
            std::string::npos);
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

TEST_F(TwoCopies, ACalendarOpenInTwoCopiesKeepsTheFirstCopysNewHoliday) {
  Copy a(folder_);
  a.type("x2\\rCALENDAR\\r");
  Copy b(folder_);
  EXPECT_NE(b.type("x2\\rCALENDAR\\r").find("B:CALENDAR IS OPEN IN ANOTHER COPY"),
            std::string::npos);
  auto tabs = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\\t";
    return s;
  };
  // A calendar has no other name to save under: the line says only what can be done.
  EXPECT_NE(b.type(tabs(34) + "111186\\r")
                .find("ERROR-055  NOT SAVED: OPEN IN ANOTHER COPY. CLOSE IT THERE, THEN SAVE AGAIN."),
            std::string::npos);
  a.type(tabs(34) + "070486\\r");  // A saves and is back on the main menu
  EXPECT_NE(hostFile(file("B/CALENDAR.KVC")).find("\"070486\""), std::string::npos);
  // A has closed the calendar: B's save is asked about, and N keeps A's holiday.
  EXPECT_NE(b.type("\\r").find("WARNING-056  B:CALENDAR.KVC CHANGED ON DISK"), std::string::npos);
  b.type("N");
  const std::string calendar = hostFile(file("B/CALENDAR.KVC"));
  EXPECT_NE(calendar.find("\"070486\""), std::string::npos);
  EXPECT_EQ(calendar.find("\"111186\""), std::string::npos);
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

TEST_F(TwoCopies, AResourceListOpenInTwoCopiesKeepsTheFirstCopysNewResource) {
  Copy a(folder_);
  a.type("x3\\rRESOURCE\\rZZA\\rFrom copy A\\t5\\r");
  Copy b(folder_);
  EXPECT_NE(b.type("x3\\rRESOURCE\\r").find("B:RESOURCE IS OPEN IN ANOTHER COPY"),
            std::string::npos);
  EXPECT_NE(b.type("ZZB\\rFrom copy B\\t6\\r\\r").find("ERROR-055"), std::string::npos);
  a.type("\\r");  // an empty code saves
  EXPECT_NE(hostFile(file("B/RESOURCE.KVR")).find("From copy A"), std::string::npos);
  EXPECT_NE(b.type("\\r").find("WARNING-056  B:RESOURCE.KVR CHANGED ON DISK"), std::string::npos);
  b.type("N");
  const std::string resources = hostFile(file("B/RESOURCE.KVR"));
  EXPECT_NE(resources.find("From copy A"), std::string::npos);
  EXPECT_EQ(resources.find("From copy B"), std::string::npos);
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

// A copy that leaves the project in any way lets it go: another copy then opens it for
// editing and saves.
TEST_F(TwoCopies, ACopyThatLeavesAProjectLetsItGo) {
  const struct {
    const char* how;
    std::string keys;  // after the title screen's key
  } cases[] = {
      {"the definition form left with ESC", "4\\rHOUSE\\r\\e"},
      {"the scheduler left with ESC for the main menu", "4\\rHOUSE\\r\\r\\e"},
      {"the scheduler left with F7 for the report menu", "4\\rHOUSE\\r\\r\\f7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    test::Harness h{folder_};
    h.install("B/HOUSE.KVP", "B:HOUSE.KVP");
    h.install("B/HOUSE.KVT", "B:HOUSE.KVT");
    Copy a(folder_);
    a.type("x" + c.keys);
    Copy b(folder_);
    const std::string opened = b.type(kOpenHouse);
    EXPECT_EQ(opened.find("ANOTHER COPY"), std::string::npos) << opened;
    EXPECT_EQ(b.type("\\r" + addTaskAndSave("From copy B")).find("ERROR-055"), std::string::npos);
    EXPECT_NE(hostFile(file("B/HOUSE.KVT")).find("From copy B"), std::string::npos);
    EXPECT_FALSE(a.timedOut() || b.timedOut());
  }
}

// A project whose opening ends at the error screen (here its task file is missing) is not
// held while that screen waits for its key.
TEST_F(TwoCopies, AProjectThatCouldNotBeOpenedIsNotHeld) {
  fs::copy_file(file("B/HOUSE.KVP"), file("B/NOTASKS.KVP"));
  Copy a(folder_);
  a.type("x4\\rNOTASKS\\r\\r");  // the error screen names B:NOTASKS.KVT
  Copy b(folder_);
  const std::string opened = b.type("x4\\rNOTASKS\\r");
  EXPECT_EQ(opened.find("ANOTHER COPY"), std::string::npos) << opened;
  EXPECT_FALSE(a.timedOut() || b.timedOut());
}

TEST_F(TwoCopies, ACopyKilledWhileItHoldsAProjectBlocksNobody) {
  Copy a(folder_);
  a.type(std::string(kOpenHouse) + "\\r");
  a.kill();
  Copy b(folder_);
  EXPECT_EQ(b.type(kOpenHouse).find("ANOTHER COPY"), std::string::npos);
  b.type("\\r" + addTaskAndSave("From copy B"));
  EXPECT_NE(hostFile(file("B/HOUSE.KVT")).find("From copy B"), std::string::npos);
  EXPECT_FALSE(b.timedOut());
}

// The save of one copy stopped before its commit point (step 2) and just before its end (the
// last steps but one); a copy started then finds its temporaries, backups and journal.
TEST_F(TwoCopies, ACopyStartedDuringAnotherCopysSaveLeavesItAloneAndBothReportTheTruth) {
  const fs::path probe = base_.path() / "probe";
  fs::copy(folder_, probe, fs::copy_options::recursive);
  const fs::path probeOut = base_.path() / "probe.out";
  int status = 0;
  ASSERT_TRUE(ended(startSaveStep(probe, "save", 0, probeOut), status));
  const int steps = std::atoi(outputValue(probeOut, "steps").c_str());
  ASSERT_GT(steps, 4);
  const std::string savedTasks = hostFile(probe / "B/HOUSE.KVT");

  for (int pauseAt : {2, steps - 1}) {
    SCOPED_TRACE("the save stopped before its step " + std::to_string(pauseAt));
    const fs::path plans = base_.path() / ("at" + std::to_string(pauseAt));
    fs::copy(folder_, plans, fs::copy_options::recursive);
    const fs::path saverOut = base_.path() / "saver.out", starterOut = base_.path() / "starter.out";
    const pid_t saver = startSaveStep(plans, "save", pauseAt, saverOut);
    ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_TRUE(hasLeftovers(plans));

    // The second copy starts: its recovery leaves the live save alone, without a word.
    ASSERT_TRUE(ended(startSaveStep(plans, "start", 0, starterOut), status));
    const std::string started = outputValue(starterOut, "row24");
    EXPECT_EQ(started.find("INTERRUPTED SAVE"), std::string::npos) << started;
    EXPECT_TRUE(hasLeftovers(plans)) << "the other copy's save was touched";

    ::kill(saver, SIGCONT);
    ASSERT_TRUE(ended(saver, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string saved = outputValue(saverOut, "row24");
    EXPECT_EQ(saved.find("NOT SAVED"), std::string::npos) << saved;
    EXPECT_EQ(hostFile(plans / "B/HOUSE.KVT"), savedTasks);
    EXPECT_FALSE(hasLeftovers(plans));
  }
}

// Two copies with unsaved edits ended at the same moment (one terminal window holding both
// closed, one ssh connection dropped): each keeps its own recovery pair, neither over the
// other's. The first is stopped in the middle of writing its pair while the second chooses.
TEST_F(TwoCopies, TwoCopiesEndedAtOnceKeepTwoRecoveryPairs) {
  int status = 0;
  const fs::path firstOut = base_.path() / "first.out", secondOut = base_.path() / "second.out";
  const pid_t first = startSaveStep(folder_, "keep", 2, firstOut);
  ASSERT_EQ(::waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));
  const pid_t second = startSaveStep(folder_, "keep", 0, secondOut);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ::kill(first, SIGCONT);
  ASSERT_TRUE(ended(first, status));
  ASSERT_TRUE(ended(second, status));
  const std::string pair1 = hostFile(file("B/HOUSE$.KVT"));
  const std::string pair2 = hostFile(file("B/HOUSE$2.KVT"));
  const std::string byFirst = "Kept by " + std::to_string(first);
  const std::string bySecond = "Kept by " + std::to_string(second);
  EXPECT_TRUE(pair1.find(byFirst) != std::string::npos || pair2.find(byFirst) != std::string::npos)
      << "the first copy's edits are kept";
  EXPECT_TRUE(pair1.find(bySecond) != std::string::npos || pair2.find(bySecond) != std::string::npos)
      << "the second copy's edits are kept";
  EXPECT_TRUE(fs::exists(file("B/HOUSE$.KVP")) && fs::exists(file("B/HOUSE$2.KVP")));
  EXPECT_EQ(hostFile(file("B/HOUSE.KVT")), hostFile(test::dataFolder() / "B" / "HOUSE.KVT"));
  EXPECT_FALSE(hasLeftovers(folder_));
}

// Another program changes a file of the open project: a byte of the task file in place (the
// size stays), or a line added to the definition.
TEST_F(TwoCopies, AChangeOnDiskBetweenOpenAndSaveIsAskedAbout) {
  struct Case {
    const char* file;
    bool append;
  };
  for (const Case& c : {Case{"B/HOUSE.KVT", false}, Case{"B/HOUSE.KVP", true}}) {
    SCOPED_TRACE(c.file);
    test::Harness h{folder_};
    h.install("B/HOUSE.KVP", "B:HOUSE.KVP");
    h.install("B/HOUSE.KVT", "B:HOUSE.KVT");
    Copy a(folder_);
    a.type(std::string(kOpenHouse) + "\\r");
    std::string bytes = hostFile(file(c.file));
    if (c.append) bytes += "\"ADDED BY ANOTHER PROGRAM\"\r\n";
    else bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'Q' ? 'R' : 'Q';
    std::ofstream(file(c.file), std::ios::binary | std::ios::trunc) << bytes;

    const std::string name = std::string("B:") + fs::path(c.file).filename().string();
    EXPECT_NE(a.type(addTaskAndSave("From copy A")).find("WARNING-056  " + name + " CHANGED"),
              std::string::npos);
    a.type("N");  // kept unsaved: the other program's change stands
    EXPECT_EQ(hostFile(file(c.file)), bytes);
    a.type("\\rY");  // the save again, and over it
    EXPECT_NE(hostFile(file("B/HOUSE.KVT")).find("From copy A"), std::string::npos);
    EXPECT_FALSE(a.timedOut());
  }
}

TEST_F(TwoCopies, PrintWaitsForASaveInProgressAndPrintsThePairItWrote) {
  if (!fs::exists(kFrontDoor)) GTEST_SKIP() << "no " << kFrontDoor;
  int status = 0;
  const fs::path saverOut = base_.path() / "saver.out";
  const pid_t saver = startSaveStep(folder_, "save", 3, saverOut);
  ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
  ASSERT_TRUE(WIFSTOPPED(status));

  const fs::path printed = base_.path() / "printed.txt";
  const pid_t printer = ::fork();
  if (printer == 0) {
    if (::chdir(folder_.c_str()) != 0) ::_exit(127);
    int fd = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    ::execl(kFrontDoor.c_str(), kFrontDoor.c_str(), "--status-date", "1986-12-22", "print",
            "B:HOUSE", "B:OVERVIEW", "--output", "-", nullptr);
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(::waitpid(printer, &status, WNOHANG), 0) << "printed during the save";
  ::kill(saver, SIGCONT);
  ASSERT_TRUE(ended(saver, status));
  ASSERT_TRUE(ended(printer, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(hostFile(printed).find("New task"), std::string::npos);
}

}  // namespace
}  // namespace kv6
