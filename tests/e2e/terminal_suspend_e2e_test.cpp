// A suspended package gives the terminal back as it found it, and takes it again when it
// continues: kv6c in a tmux pane is stopped with SIGTSTP (what Ctrl+Z sends) and continued.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/package_pane.h"

namespace kv6::e2e {
namespace {

using pane::fileText;
using pane::Installation;
namespace fs = std::filesystem;

// ---- A job of its own ---------------------------------------------------------------------------
// A stop only stops a process whose process group has a parent in the same session outside it
// (a job started by a shell with job control); the pane's plain shell is no such parent. With
// KV6_E2E_JOB set to a program, this test program runs it as a shell does a foreground job: in
// a process group of its own that owns the terminal, its process id in job.pid, and waits for
// it to end (not merely stop). With KV6_E2E_SHELL_TAKES_BACK set it also takes the terminal
// back whenever the job stops, as a shell does at its prompt (the job is then in the
// background until it ends).

int runForegroundJob(const char* program) {
  const bool takesBack = std::getenv("KV6_E2E_SHELL_TAKES_BACK") != nullptr;
  ::signal(SIGTTOU, SIG_IGN);  // to take the terminal back afterwards
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::signal(SIGTTOU, SIG_DFL);
    ::execl(program, program, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::setpgid(child, child);
  std::ofstream("job.pid") << child << "\n";
  int status = 0;
  for (;;) {
    if (::waitpid(child, &status, takesBack ? WUNTRACED : 0) < 0) continue;
    if (!WIFSTOPPED(status)) break;
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    std::ofstream("job.stopped") << "stopped\n";
  }
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const int kJobRan = [] {
  const char* program = std::getenv("KV6_E2E_JOB");
  if (program == nullptr) return 0;
  std::exit(runForegroundJob(program));
}();

// The modes of the pane's terminal as `stty -g` gives them.
std::string paneModes(TmuxSession& tmux) {
  std::string out;
  runProgram({"stty", "-F", tmux.query("#{pane_tty}"), "-g"}, &out);
  return out;
}

// 'T' while the process is stopped, 'S' or 'R' while it runs.
char processState(int pid) {
  const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(TerminalSuspend, AStopGivesTheTerminalBackAndContinuingDrawsTheScreenAgain) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Installation at;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  TmuxSession tmux(at.path(), "env KV6_E2E_JOB=" + shellQuote(KV6_BINARY_DIR "/kv6c") + " " + shellQuote(self));
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitForText("PRESS ANY KEY TO CONTINUE"));
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("Enter Option"));
  const std::string pidText = fileText(at.file("job.pid"));
  ASSERT_FALSE(pidText.empty());
  const int pid = std::stoi(pidText);
  const std::string before = fileText(at.file("stty.before"));

  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  EXPECT_TRUE(tmux.waitFor([&](const std::string&) { return processState(pid) == 'T'; }))
      << "the package did not stop";
  EXPECT_TRUE(tmux.waitFor([&](const std::string&) { return tmux.query("#{alternate_on}") == "0"; }))
      << "the user's own screen did not come back";
  EXPECT_EQ(tmux.query("#{cursor_flag}"), "1") << "cursor left hidden while stopped";
  EXPECT_EQ(paneModes(tmux), before) << "the terminal modes were not given back";

  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  std::string screen;
  EXPECT_TRUE(tmux.waitFor([&](const std::string& s) {
    return tmux.query("#{alternate_on}") == "1" && s.find("MAIN MENU") != std::string::npos &&
           s.find("6  Utilities Menu") != std::string::npos;
  }, 5000, &screen)) << "the screen was not drawn again:\n" << screen;
  EXPECT_NE(paneModes(tmux), before) << "the package's key modes were not taken again";

  // The package goes on reading keys as before.
  tmux.sendText("1");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("INSTALLATION/CONFIGURATION", 5000, &screen)) << screen;
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForText("Enter Option", 5000, &screen)) << screen;
  tmux.sendKeys({"F10"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(tmux.modesRestored());
}

// A suspended package that the shell then ends (kill %1 sends SIGTERM, then SIGCONT so that
// the job can act on it) ends in the background, where the shell has the terminal: it does not
// take the terminal again (which would only stop it once more, for ever), it keeps the
// scheduler's unsaved edits as at any ending by a signal and says so, and ends by the signal.
TEST(TerminalSuspend, ASuspendedPackageEndedFromTheShellEndsAndKeepsItsEdits) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const bool edits : {false, true}) {
    SCOPED_TRACE(edits ? "unsaved edits in the scheduler" : "at the main menu");
    Installation at;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    TmuxSession tmux(at.path(), "env KV6_E2E_SHELL_TAKES_BACK=1 KV6_STATUS_DATE=" +
                                    std::string(pane::kStatusDate) + " KV6_E2E_JOB=" +
                                    shellQuote(KV6_BINARY_DIR "/kv6c") + " " + shellQuote(self));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText("PRESS ANY KEY TO CONTINUE"));
    tmux.sendText("x");
    std::string screen;
    ASSERT_TRUE(tmux.waitForText("Enter Option", 5000, &screen)) << screen;
    if (edits) {
      tmux.sendText("4");
      tmux.sendKeys({"Enter"});
      ASSERT_TRUE(tmux.waitForText("HOUSE", 5000, &screen)) << screen;
      tmux.sendText("1");
      tmux.sendKeys({"Enter"});
      ASSERT_TRUE(tmux.waitForText("PROJECT DEFINITION", 5000, &screen)) << screen;
      tmux.sendKeys({"Enter"});
      ASSERT_TRUE(tmux.waitForText("Project: B:HOUSE", 10000, &screen)) << screen;
      tmux.sendText("D2");
      tmux.sendKeys({"Enter"});
      ASSERT_TRUE(tmux.waitFor([](const std::string& s) { return s.find("Design drawings") == std::string::npos; },
                               5000, &screen)) << screen;
    }
    const int pid = std::stoi(fileText(at.file("job.pid")));
    const std::string before = fileText(at.file("stty.before"));
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return fs::exists(at.file("job.stopped")); }))
        << "the package did not stop";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(tmux.waitForExit(10000)) << "the package did not end: state "
                                         << processState(pid) << "\n" << tmux.capture();
    EXPECT_EQ(tmux.exitStatus(), 128 + SIGTERM);
    EXPECT_TRUE(tmux.modesRestored());
    EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
    EXPECT_EQ(fs::exists(at.file("B/HOUSE$.KVT")), edits);
    if (edits) {
      EXPECT_TRUE(tmux.waitForText("kv6c: unsaved edits kept as project B:HOUSE$", 5000, &screen))
          << screen;
    }
  }
}

}  // namespace
}  // namespace kv6::e2e
