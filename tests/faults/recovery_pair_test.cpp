// Unsaved scheduler edits at an ending by a signal, headless: the real programs from the main
// menu, a key source that reports the signal once its keys are typed (as the terminal's key wait
// does when the handler has recorded one), and an ending action that stops the run instead of
// the process. The recovery pair holds the edits; the project's own files are untouched; the
// next cold start names the pair, which opens from the chooser like any project.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "common/kept_files.h"
#include "common/task_file.h"
#include "platform/ending.h"
#include "platform/folderdisk.h"
#include "platform/terminal_restore.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

struct Ended {
  int signal;
};

// Gives its keys, then reports the signal and a null key, as the terminal's wait does.
class KeysThenSignal : public KeySource {
 public:
  KeysThenSignal(std::string_view keys, int signal) : signal_(signal) { keys_.type(keys); }
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override {
    if (keys_.remaining() > 0) return keys_.wait();
    askToEnd(signal_);
    return Key{};
  }

 private:
  ScriptedKeys keys_;
  int signal_;
};

// Gives its keys, then crashes the way `fault` does.
class KeysThenFault : public KeySource {
 public:
  KeysThenFault(std::string_view keys, std::function<void()> fault) : fault_(std::move(fault)) {
    keys_.type(keys);
  }
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override {
    if (keys_.remaining() > 0) return keys_.wait();
    fault_();
    return Key{};
  }

 private:
  ScriptedKeys keys_;
  std::function<void()> fault_;
};

// Real faults, not only signals sent.
volatile std::uintptr_t gNowhere = 16;  // no memory is mapped there
[[gnu::noinline]] void writeWhereNoMemoryIs() { *reinterpret_cast<volatile int*>(gNowhere) = 1; }
volatile int gDepth = 0;
[[gnu::noinline]] void overflowTheStack(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  gDepth = gDepth + 1;
  if (gDepth >= 0) overflowTheStack(depth + frame[0]);
  gDepth = frame[0];  // the frame is used after the call: no call becomes a jump
}

// What a death-test child does first: the default action for every fault (not a sanitizer's
// report, which exits with a status of its own) and no core file in the test's folder.
void defaultFaultActions() {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, SIG_DFL);
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

std::string shipped(const std::string& name) {
  std::ifstream in(test::dataFolder() / "B" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RecoveryPairTest : public ::testing::Test {
 protected:
  RecoveryPairTest() {
    h.installSampleProject();
    h.machine.screen.putCell(25, 2, 'E', 0x70);
    h.session.calendarStale = 1;
    setEndingAction([](int signal) { throw Ended{signal}; });
  }
  ~RecoveryPairTest() override { setEndingAction({}); }

  // Runs the package from the main menu with the keys, then the signal; the signal that ended
  // the run (0 when none did).
  int runUntilSignal(std::string_view keys, int signal) {
    KeysThenSignal source(keys, signal);
    Machine machine(h.display, source, h.disk, h.clock, h.devices);
    machine.screen.putCell(25, 2, 'E', 0x70);  // a return to the main menu: no title screen
    Context ctx{h.session, machine, h.script};
    try {
      runPrograms(packagePrograms(), "KV6C", ctx);
    } catch (const Ended& e) {
      lastScreen = machine.screen.dump();
      return e.signal;
    }
    return 0;
  }

  // Runs the package from the main menu with the keys, then the fault.
  void runUntilFault(std::string_view keys, std::function<void()> fault) {
    KeysThenFault source(keys, std::move(fault));
    Machine machine(h.display, source, h.disk, h.clock, h.devices);
    machine.screen.putCell(25, 2, 'E', 0x70);
    Context ctx{h.session, machine, h.script};
    runPrograms(packagePrograms(), "KV6C", ctx);
  }

  // The files of the working folder with their contents, for "nothing else changed".
  std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h.folder.path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().lexically_relative(h.folder.path()).string()] =
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
  }

  Harness h;
  std::string lastScreen;  // the screen when the signal ended the run
};

const std::string kOpenHouse = "4\rHOUSE\r\r";

TEST_F(RecoveryPairTest, EachEndingSignalKeepsTheEditsBesideTheProject) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    h.disk.removeFiles({"B:HOUSE$.KVP", "B:HOUSE$.KVT"});
    // Task 31 added, task 2 deleted.
    EXPECT_EQ(runUntilSignal(kOpenHouse + "A\rDig a pond\t\t3\rD2\rY", signal), signal);
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
    EXPECT_TRUE(h.readFile("B:HOUSE.KVP") == shipped("HOUSE.KVP"));
    ASSERT_TRUE(h.hasFile("B:HOUSE$.KVP")) << lastScreen;
    const std::string kept = h.readFile("B:HOUSE$.KVT");
    TaskRecordReader reader(kept, false);
    std::vector<int> numbers;
    TaskRecord r, last;
    while (reader.next(r)) {
      numbers.push_back(r.taskNumber);
      last = r;
    }
    EXPECT_TRUE(reader.endRecordFound());
    ASSERT_EQ(numbers.size(), 30u);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 2), 0) << "task 2 deleted";
    EXPECT_EQ(last.taskNumber, 31);
    EXPECT_EQ(last.description, "Dig a pond");
    EXPECT_EQ(last.duration, 3);
  }
}

TEST_F(RecoveryPairTest, NoUnsavedEditsNoPair) {
  EXPECT_EQ(runUntilSignal(kOpenHouse + "T\r", SIGHUP), SIGHUP);
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVP"));
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVT"));
  // Saved edits are no longer unsaved.
  EXPECT_EQ(runUntilSignal(kOpenHouse + "A\rDig\t\t3\rS\r\r", SIGTERM), SIGTERM);
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVT"));
}

TEST_F(RecoveryPairTest, EditsThatCannotBeKeptAreSaidToBeLostAndTheProjectStaysAsItWas) {
  setPartingNote("");
  ASSERT_EQ(runUntilSignal(kOpenHouse + "A\rDig\t\t3\r", SIGHUP), SIGHUP);
  EXPECT_EQ(partingNote(), "kv6c: unsaved edits kept as project B:HOUSE$\n");
  h.disk.removeFiles({"B:HOUSE$.KVP", "B:HOUSE$.KVT"});
  // The disk full from the first write of the keeping on.
  h.disk.failAt(DiskOp::Write, 1, err::diskFull, true);
  setPartingNote("");
  EXPECT_EQ(runUntilSignal(kOpenHouse + "A\rDig\t\t3\r", SIGTERM), SIGTERM);
  h.disk.clearFaults();
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVP"));
  EXPECT_EQ(partingNote(),
            "kv6c: the unsaved edits could not be kept (disk error 61); the saved project is as it "
            "was\n");
  EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
  setPartingNote("");
}

TEST_F(RecoveryPairTest, AnOlderPairIsNeverWrittenOver) {
  h.putFile("B:HOUSE$.KVP", "older");
  h.putFile("B:HOUSE$.KVT", "older");
  EXPECT_EQ(runUntilSignal(kOpenHouse + "A\rDig\t\t3\r", SIGTERM), SIGTERM);
  EXPECT_EQ(h.readFile("B:HOUSE$.KVT"), "older");
  EXPECT_TRUE(h.hasFile("B:HOUSE$2.KVP"));
  EXPECT_TRUE(h.hasFile("B:HOUSE$2.KVT"));
  EXPECT_EQ(markedNames("SCHEDULE", '$').front(), "SCHEDUL$");
  EXPECT_EQ(markedNames("SCHEDULE", '$')[1], "SCHEDU$2");
}

TEST_F(RecoveryPairTest, TheNextColdStartNamesThePairAndItOpensFromTheChooser) {
  ASSERT_EQ(runUntilSignal(kOpenHouse + "A\rDig a pond\t\t3\r", SIGHUP), SIGHUP);
  h.machine.screen.clear();  // a cold start: no footer on the screen
  h.keys.type("x");          // past the title screen
  h.run("KV6C");
  EXPECT_EQ(h.row(24).substr(1, 72),
            "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$ ");
  // Opening the project itself says so too.
  h.keys.clear();
  h.keys.type("4\rHOUSE\r");
  h.run("KV6C");
  EXPECT_EQ(h.row(2).substr(29, 20), " PROJECT DEFINITION ");
  EXPECT_EQ(h.row(24).substr(1, 72),
            "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$ ");
  // The chooser lists it; chosen by its number it opens with the kept task.
  h.keys.clear();
  h.keys.type("4\r");
  h.run("KV6C");
  const std::string screen = h.screenText();
  const std::size_t at = screen.find("HOUSE$");
  ASSERT_NE(at, std::string::npos) << screen;
  const std::size_t lineStart = screen.rfind('\n', at) + 1;
  // The number just before the name (a row may list several files).
  std::string before = screen.substr(lineStart, at - lineStart);
  before.erase(before.find_last_not_of(' ') + 1);
  std::string digits = before.substr(before.find_last_of(' ') + 1);
  ASSERT_FALSE(digits.empty()) << screen;
  h.keys.clear();
  h.keys.type("4\r" + digits + "\r\rT\r");
  h.run("KV6C");
  EXPECT_EQ(h.running, "KV6S");
  EXPECT_NE(h.screenText().find("Project: B:HOUSE$"), std::string::npos) << h.screenText();
}

// More failed file operations than the error log holds end the scheduler's run at the error
// screen of an unexpected condition: the unsaved edits are kept as at an ending by a signal.
TEST_F(RecoveryPairTest, TheUnexpectedErrorScreenKeepsTheEditsToo) {
  std::string keys = "x" + kOpenHouse + "A\rDig a pond\t\t3\r";
  for (int k = 1; k <= 21; ++k) {
    h.disk.failAt(DiskOp::Write, k, err::badFileName);  // 64: logged, no retry
    keys += "S\r\r";
  }
  h.machine.screen.clear();
  h.keys.type(keys);
  test::StandInRegistry stops({"KV6E"});
  h.run("KV6C", stops.registry());
  ASSERT_EQ(stops.reached, std::vector<std::string>{"KV6E"});
  EXPECT_EQ(h.session.missingFile, "") << "the screen of an unexpected condition";
  EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
  ASSERT_TRUE(h.hasFile("B:HOUSE$.KVT"));
  EXPECT_NE(h.readFile("B:HOUSE$.KVT").find("Dig a pond"), std::string::npos);
}

// A crash of the package's own code or of a library's (a fault signal) while the scheduler holds
// unsaved edits: in a child process, one attempt at writing the recovery pair, one line on
// stderr, then the end by that very signal; the project's own files untouched.
TEST_F(RecoveryPairTest, AFaultKeepsTheEditsThenEndsByItsSignal) {
  struct Case {
    const char* what;
    int signal;
    void (*fault)();
  };
  const Case cases[] = {
      {"a write where no memory is", SIGSEGV, writeWhereNoMemoryIs},
      {"a stack overflow", SIGSEGV, [] { overflowTheStack(1); }},
      {"an abort", SIGABRT, [] { std::abort(); }},
      {"SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }},
      {"SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
      {"SIGILL", SIGILL, [] { ::raise(SIGILL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.disk.removeFiles({"B:HOUSE$.KVP", "B:HOUSE$.KVT"});
    EXPECT_EXIT(
        {
          defaultFaultActions();
          runUntilFault(kOpenHouse + "A\rDig a pond\t\t3\rD2\rY", c.fault);
        },
        ::testing::KilledBySignal(c.signal), "^kv6c: unsaved edits kept as project B:HOUSE\\$\n$");
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
    EXPECT_TRUE(h.readFile("B:HOUSE.KVP") == shipped("HOUSE.KVP"));
    ASSERT_TRUE(h.hasFile("B:HOUSE$.KVP"));
    const std::string kept = h.readFile("B:HOUSE$.KVT");
    TaskRecordReader reader(kept, false);
    std::vector<int> numbers;
    TaskRecord r;
    std::string descriptions;
    while (reader.next(r)) {
      numbers.push_back(r.taskNumber);
      descriptions += r.description + "|";
    }
    EXPECT_TRUE(reader.endRecordFound());
    EXPECT_EQ(numbers.size(), 30u);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 2), 0) << "task 2 deleted";
    EXPECT_NE(descriptions.find("Dig a pond|"), std::string::npos) << descriptions;
  }
  // The next cold start names the pair, as after an ending by a signal.
  h.machine.screen.clear();
  h.keys.type("x");
  h.run("KV6C");
  EXPECT_EQ(h.row(24).substr(1, 72),
            "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$ ");
}

TEST_F(RecoveryPairTest, AFaultWithNothingToKeepWritesNothing) {
  const auto before = folderContents();
  // No keeper: the fault at the main menu, before any project is open.
  EXPECT_EXIT(
      {
        defaultFaultActions();
        runUntilFault("", writeWhereNoMemoryIs);
      },
      ::testing::KilledBySignal(SIGSEGV), "^$");
  EXPECT_EQ(folderContents(), before);
  // A keeper with no unsaved edits: the project only looked at.
  EXPECT_EXIT(
      {
        defaultFaultActions();
        runUntilFault(kOpenHouse + "T\r", [] { std::abort(); });
      },
      ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EQ(folderContents(), before);
}

TEST_F(RecoveryPairTest, AFaultWhileTheDiskIsFullSaysTheEditsWereNotKept) {
  h.disk.failAt(DiskOp::Write, 1, err::diskFull, true);
  EXPECT_EXIT(
      {
        defaultFaultActions();
        runUntilFault(kOpenHouse + "A\rDig\t\t3\r", writeWhereNoMemoryIs);
      },
      ::testing::KilledBySignal(SIGSEGV),
      "^kv6c: the unsaved edits could not be kept \\(disk error 61\\); the saved project is as "
      "it was\n$");
  h.disk.clearFaults();
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVP"));
  EXPECT_FALSE(h.hasFile("B:HOUSE$.KVT"));
  EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
}

// The attempt at a fault is bounded: a keeper that hangs or fails in turn ends the process at
// once by the first fault, with a line that the work was not kept.
TEST(WorkKeeper, AKeeperThatHangsOrFailsAtAFaultEndsTheProcessByTheFirstFault) {
  EXPECT_EXIT(
      {
        defaultFaultActions();
        setFaultKeepingLimit(1);
        setWorkKeeper([] {
          for (;;) ::pause();
        });
        writeWhereNoMemoryIs();
      },
      ::testing::KilledBySignal(SIGSEGV),
      "^kv6c: the unsaved edits could not be kept \\(keeping them took too long\\); the saved "
      "project is as it was\n$");
  EXPECT_EXIT(
      {
        defaultFaultActions();
        setWorkKeeper([] { writeWhereNoMemoryIs(); });
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT),
      "^kv6c: the unsaved edits could not be kept \\(the package failed while keeping "
      "them\\); the saved project is as it was\n$");
}

// The keeper runs once whichever ending comes first: a fault inside the keeper an ending
// signal started does not start it again.
TEST(WorkKeeper, AFaultWhileTheKeeperRunsDoesNotRunItAgain) {
  test::TempFolder folder;
  const auto count = folder.path() / "count";
  EXPECT_EXIT(
      {
        defaultFaultActions();
        setWorkKeeper([&] {
          std::ofstream(count, std::ios::app) << "x";
          writeWhereNoMemoryIs();
        });
        askToEnd(SIGTERM);
        endIfAsked();
      },
      ::testing::KilledBySignal(SIGSEGV), "the package failed while keeping them");
  std::ifstream in(count);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "x");
  clearPendingEndingSignal();
}

// An unexpected error that ends the process through std::terminate keeps the work first.
TEST(WorkKeeper, AnUnexpectedErrorRunsTheKeeperBeforeTheAbort) {
  test::TempFolder folder;
  const auto marker = folder.path() / "kept";
  EXPECT_DEATH(
      {
        setWorkKeeper([&] { std::ofstream(marker, std::ios::app) << "kept"; });
        std::terminate();
      },
      "");
  EXPECT_TRUE(std::filesystem::exists(marker));
  // Once: the abort that follows does not run it again.
  std::ifstream in(marker);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace kv6
