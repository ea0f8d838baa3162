// The real kv6c in a terminal (tmux) with unsaved edits in the scheduler, ended by SIGHUP (the
// terminal window closed, an ssh connection dropped), SIGTERM, Ctrl+C, or a fault (SIGSEGV,
// SIGABRT, as a crash raises them): each run leaves a
// recovery pair B:HOUSE$ beside the project that holds exactly the edits, the project's own
// files as they were, the terminal in its modes; the next start names the pair.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/project_file.h"
#include "common/task_file.h"
#include "tests/e2e/package_pane.h"

namespace kv6::e2e {
namespace {

namespace fs = std::filesystem;
using pane::fileText;
using pane::Installation;
using pane::Package;

std::vector<TaskRecord> recordsOf(const std::string& bytes) {
  TaskRecordReader reader(bytes, false);
  std::vector<TaskRecord> out;
  TaskRecord r;
  while (reader.next(r)) out.push_back(r);
  return out;
}

// An address-sanitizer build would report a SIGSEGV itself (after the package's handler) and
// exit with a status of its own: the kv6c under test leaves it to the default action.
class DefaultSegvAction {
 public:
  DefaultSegvAction() {
    const char* old = std::getenv("ASAN_OPTIONS");
    if (old) old_ = old;
    had_ = old != nullptr;
    ::setenv("ASAN_OPTIONS", (old_.empty() ? "" : old_ + ":").append("handle_segv=0").c_str(), 1);
  }
  ~DefaultSegvAction() {
    if (had_) ::setenv("ASAN_OPTIONS", old_.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
  }

 private:
  std::string old_;
  bool had_ = false;
};

struct EndingCase {
  const char* what;
  int signal;       // sent to kv6c with kill
  const char* key;  // typed instead (Ctrl+C makes the terminal send SIGINT), or nullptr
};

// From the cold start past the title screen to the scheduler on the sample project.
bool openHouse(Package& p) {
  return p.step("", {}, "PRESS ANY KEY TO CONTINUE") && p.step("x", {}, "MAIN MENU") &&
         p.step("4", {"Enter"}, "PROJECT Files") && p.step("HOUSE", {"Enter"}, "PROJECT DEFINITION") &&
         p.step("", {"Enter"}, "Project: B:HOUSE");
}

TEST(RecoveryPair, UnsavedEditsSurviveAnEndingBySignal) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const EndingCase cases[] = {
      {"SIGHUP", SIGHUP, nullptr},
      {"SIGTERM", SIGTERM, nullptr},
      {"Ctrl+C", SIGINT, "C-c"},
      {"Ctrl+\\", SIGQUIT, "C-\\"},
      {"SIGSEGV", SIGSEGV, nullptr},
      {"SIGABRT", SIGABRT, nullptr},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Installation at;
    const std::string definition = fileText(at.file("B/HOUSE.KVP"));
    const std::string tasks = fileText(at.file("B/HOUSE.KVT"));
    {
      DefaultSegvAction segv;
      Package p(at);
      ASSERT_TRUE(p.started());
      ASSERT_TRUE(openHouse(p));
      // One task added, one changed: the edits the pair must hold.
      ASSERT_TRUE(p.step("A", {"Enter"}, "Adding Task 31"));
      ASSERT_TRUE(p.step("Kept by the signal", {"Tab", "Tab"}, "Kept by the signal"));
      ASSERT_TRUE(p.step("4", {"Enter"}, "Avail: 219"));
      // The description is typed over (11 characters over the 11 of "Site survey").
      ASSERT_TRUE(p.step("C1", {"Enter"}, "Changing Task 1"));
      ASSERT_TRUE(p.step("Site visits", {"Enter"}, "Command"));
      ASSERT_TRUE(p.step("T", {"Enter"}, "Site visits"));
      const int pid = p.programPid();
      ASSERT_GT(pid, 0);
      if (c.key) p.tmux().sendKeys({c.key});
      else ::kill(pid, c.signal);
      ASSERT_TRUE(p.tmux().waitForExit(5000)) << p.tmux().capture();
      EXPECT_EQ(p.tmux().exitStatus(), 128 + c.signal) << "ended as the signal ends a program";
      EXPECT_TRUE(p.tmux().modesRestored()) << "the terminal's modes are back";
      EXPECT_NE(p.tmux().capture().find("kv6c: unsaved edits kept as project B:HOUSE$"),
                std::string::npos)
          << p.tmux().capture();
    }
    // The user's own files are as they were.
    EXPECT_EQ(fileText(at.file("B/HOUSE.KVP")), definition);
    EXPECT_EQ(fileText(at.file("B/HOUSE.KVT")), tasks);
    // The pair holds the project with exactly the edits.
    ASSERT_TRUE(fs::exists(at.file("B/HOUSE$.KVP")));
    ASSERT_TRUE(fs::exists(at.file("B/HOUSE$.KVT")));
    const std::vector<TaskRecord> before = recordsOf(tasks);
    const std::vector<TaskRecord> kept = recordsOf(fileText(at.file("B/HOUSE$.KVT")));
    ASSERT_EQ(before.size(), 30u);
    ASSERT_EQ(kept.size(), 31u);
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const std::string description = i == 0 ? "Site visits" : before[i].description;
      EXPECT_EQ(kept[i].taskNumber, before[i].taskNumber);
      EXPECT_EQ(kept[i].description, description);
      EXPECT_EQ(kept[i].duration, before[i].duration);
      EXPECT_EQ(kept[i].dependencies, before[i].dependencies);
      EXPECT_EQ(kept[i].resourceCodes, before[i].resourceCodes);
      EXPECT_EQ(kept[i].resourceQuantities, before[i].resourceQuantities);
      EXPECT_EQ(kept[i].cost, before[i].cost);
      EXPECT_EQ(kept[i].percentDone, before[i].percentDone);
    }
    EXPECT_EQ(kept[30].taskNumber, 31);
    EXPECT_EQ(kept[30].description, "Kept by the signal");
    EXPECT_EQ(kept[30].duration, 4);
    bool wrongFile = true;
    const ProjectDefinition d = parseProjectDefinition(fileText(at.file("B/HOUSE$.KVP")), wrongFile);
    EXPECT_FALSE(wrongFile);
    EXPECT_EQ(d.projectName, "New house at 14 Elm Street");
    // Nothing of the disk's save unit is left behind.
    for (const auto& e : fs::directory_iterator(at.file("B")))
      EXPECT_NE(e.path().filename().string().rfind("~KV6", 0), 0u) << e.path();

    // The next start names the pair.
    Package next(at);
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(next.step("", {}, "PRESS ANY KEY TO CONTINUE"));
    ASSERT_TRUE(next.step("x", {}, "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT B:HOUSE$"));
    ASSERT_TRUE(next.step("4", {"Enter"}, "HOUSE$"));  // the chooser lists it
  }
}

// A terminal window closed for real: tmux ends the session, kv6c is sent SIGHUP and then the
// terminal's own hang-up, a second SIGHUP while the first is being dealt with. The edits are
// kept all the same, whole, and nothing of the save is left behind.
// Started with the hang-up ignored (nohup, a script's trap '' HUP), the package cannot go on
// once its terminal has gone either: it keeps the edits and ends, rather than waiting for keys
// from a terminal that is not there.
TEST(RecoveryPair, AClosedTerminalWindowKeepsTheEdits) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const bool hangUpIgnored : {false, true}) {
  SCOPED_TRACE(hangUpIgnored ? "the hang-up ignored" : "");
  Installation at;
  const std::string tasks = fileText(at.file("B/HOUSE.KVT"));
  Package p(at, "kv6c", 80, 25, pane::kStatusDate,
            hangUpIgnored ? "sh -c 'trap \"\" HUP; exec \"$0\" \"$@\"' " : "");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(openHouse(p));
  ASSERT_TRUE(p.step("A", {"Enter"}, "Adding Task 31"));
  ASSERT_TRUE(p.step("Window closed", {"Tab", "Tab"}, "Window closed"));
  ASSERT_TRUE(p.step("4", {"Enter"}, "Avail: 219"));
  const int pid = p.programPid();
  ASSERT_GT(pid, 0);
  p.tmux().closeWindow();
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = ::kill(pid, 0) != 0;
    if (!gone) ::usleep(10000);
  }
  ASSERT_TRUE(gone) << "kv6c still runs after its window was closed";
  EXPECT_EQ(fileText(at.file("B/HOUSE.KVT")), tasks);
  ASSERT_TRUE(fs::exists(at.file("B/HOUSE$.KVP")));
  const std::vector<TaskRecord> kept = recordsOf(fileText(at.file("B/HOUSE$.KVT")));
  ASSERT_EQ(kept.size(), 31u);
  EXPECT_EQ(kept[30].description, "Window closed");
  for (const auto& e : fs::directory_iterator(at.file("B")))
    EXPECT_NE(e.path().filename().string().rfind("~KV6", 0), 0u) << e.path();
  }
}

}  // namespace
}  // namespace kv6::e2e
