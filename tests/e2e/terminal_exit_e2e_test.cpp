// Leaving the package on every kind of terminal: with and without a screen of its own (an
// alternate screen), with 8 or 16 colours and monochrome. The shell prompt must come on a clean
// line, below an intact last screen or on a cleared one, never over the package's footer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/package_pane.h"
#include "tests/e2e/tmux_session.h"

namespace kv6::e2e {
namespace {

namespace fs = std::filesystem;

struct TerminalKind {
  const char* term;
  bool ownScreen;  // the terminal description has an alternate screen
};

// vt100: monochrome, no alternate screen; ansi: 8 colours, none; xterm: 8 colours with one;
// xterm-mono: monochrome with one; tmux-256color: 16 colours and more, with one.
const TerminalKind kTerminals[] = {
    {"vt100", false}, {"ansi", false}, {"xterm", true}, {"xterm-mono", true}, {"tmux-256color", true}};

std::vector<std::string> rowsOf(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string command(const char* term) {
  return std::string("env TERM=") + term + " " + shellQuote(KV6_BINARY_DIR "/kv6c") +
         " --status-date " + pane::kStatusDate;
}

// Where the prompt would go: the cursor, at the start of a line with nothing on it.
void expectCleanPromptLine(TmuxSession& tmux, const std::string& capture) {
  const std::string x = tmux.query("#{cursor_x}");
  const int y = std::stoi(tmux.query("#{cursor_y}"));
  EXPECT_EQ(x, "0") << capture;
  const std::vector<std::string> rows = rowsOf(capture);
  if (y < static_cast<int>(rows.size())) {
    EXPECT_EQ(rows[static_cast<std::size_t>(y)].find_first_not_of(' '), std::string::npos)
        << "the prompt's line " << y << " is not clean:\n" << capture;
  }
}

TEST(LeavingThePackage, F10LeavesACleanScreenOnEveryTerminal) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const TerminalKind& kind : kTerminals) {
    SCOPED_TRACE(kind.term);
    pane::Installation at;
    TmuxSession tmux(at.path(), command(kind.term));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    // The title screen goes on with any key; the main menu ends with F10.
    ASSERT_TRUE(tmux.waitFor([](const std::string& s) { return s.find_first_not_of(" \n") != std::string::npos; },
                             5000, &screen));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("MAIN MENU", 5000, &screen)) << screen;
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitForExit(5000)) << tmux.capture();
    EXPECT_EQ(tmux.exitStatus(), 0);
    const std::string after = tmux.capture();
    // F10 clears the screen: nothing of the package is left, and no line scrolled away.
    EXPECT_EQ(after.find_first_not_of(" \n"), std::string::npos) << after;
    expectCleanPromptLine(tmux, after);
    // Without a screen of its own the cleared screen has the prompt at the top.
    if (!kind.ownScreen) {
      EXPECT_EQ(tmux.query("#{cursor_y}"), "0");
    }
  }
}

TEST(LeavingThePackage, CtrlCOnTheErrorScreenOfAFolderNotSetUpKeepsItAndSaysWhatToDo) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const TerminalKind& kind : kTerminals) {
    SCOPED_TRACE(kind.term);
    pane::Installation at;
    fs::remove(at.file("CONFIG.KV6"));
    TmuxSession tmux(at.path(), command(kind.term));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitForText("CONFIG.KV6  Could Not Be Found", 5000, &screen)) << screen;
    tmux.sendKeys({"C-c"});
    ASSERT_TRUE(tmux.waitForExit(5000)) << tmux.capture();
    const std::string after = tmux.capture();
    const std::vector<std::string> rows = rowsOf(after);
    int hint = -1, lastOfScreen = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].find("kv6c: no CONFIG.KV6 in this folder; set it up with 'kv6c --init'.") == 0)
        hint = static_cast<int>(r);
      if (rows[r].find("Press Any Key To End") != std::string::npos) lastOfScreen = static_cast<int>(r);
    }
    EXPECT_GE(hint, 0) << "no line saying how to set the folder up:\n" << after;
    if (kind.ownScreen) {
      EXPECT_EQ(lastOfScreen, -1) << "the user's own screen should be back:\n" << after;
    } else {
      // The error screen stays whole (rows 10 to 18, scrolled up as the lines below it were
      // written), the line below it.
      int firstOfScreen = -1;
      for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].find("ERROR  File  CONFIG.KV6  Could Not Be Found On Disk.") != std::string::npos)
          firstOfScreen = static_cast<int>(r);
      EXPECT_GE(firstOfScreen, 0) << after;
      EXPECT_EQ(lastOfScreen - firstOfScreen, 8) << after;
      EXPECT_GT(hint, lastOfScreen) << after;
    }
    expectCleanPromptLine(tmux, after);
  }
}

// The error screen of a folder without CONFIG.KV6 cannot go back to the main menu (it needs
// the file): any key ends the package, and the line after it says what sets the folder up.
TEST(LeavingThePackage, AnyKeyOnTheErrorScreenOfAFolderNotSetUpEndsItWithTheSetUpLine) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const char* key : {"Enter", "Escape", "F10", "q"}) {
    SCOPED_TRACE(key);
    pane::Installation at;
    fs::remove(at.file("CONFIG.KV6"));
    TmuxSession tmux(at.path(), command("tmux-256color"));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitForText("Press Any Key To End", 5000, &screen)) << screen;
    tmux.sendKeys({key});
    ASSERT_TRUE(tmux.waitForExit(5000)) << tmux.capture();
    EXPECT_EQ(tmux.exitStatus(), 0);
    const std::string after = tmux.capture();
    EXPECT_NE(after.find("kv6c: no CONFIG.KV6 in this folder; set it up with 'kv6c --init'."),
              std::string::npos)
        << after;
    EXPECT_EQ(after.find("Could Not Be Found"), std::string::npos) << "the user's screen is back:\n" << after;
    expectCleanPromptLine(tmux, after);
  }
}

// Started in a real terminal that the screens cannot use, or with standard input or output
// elsewhere: one line on stderr saying why, status 1 at once, the terminal's modes as they were
// and nothing of the package drawn on it.
TEST(LeavingThePackage, ATerminalTheScreensCannotUseGetsOneLineAndStatusOne) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* environment;  // for env(1)
    const char* redirection;
    const char* line;
  };
  const Case cases[] = {
      {"TERM=dumb", "", "kv6c: the screens cannot run here: TERM=dumb cannot move the cursor (try "
                        "TERM=xterm-256color)"},
      {"-u TERM", "", "kv6c: the screens cannot run here: TERM is not set (try TERM=xterm-256color)"},
      {"TERM=", "", "kv6c: the screens cannot run here: TERM is not set (try TERM=xterm-256color)"},
      {"TERM=no-such-terminal", "",
       "kv6c: the screens cannot run here: TERM=no-such-terminal is not a terminal type this "
       "system knows (try TERM=xterm-256color)"},
      {"TERM=xterm", " < /dev/null",
       "kv6c: the screens need a terminal (see 'kv6c --help' for the commands that do not)"},
      {"TERM=xterm", " > out.txt",
       "kv6c: the screens need a terminal (see 'kv6c --help' for the commands that do not)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + c.redirection);
    pane::Installation at;
    const std::string run = std::string("env ") + c.environment + " " +
                            shellQuote(KV6_BINARY_DIR "/kv6c") + " --status-date " +
                            pane::kStatusDate + c.redirection + " 2> err.txt";
    TmuxSession tmux(at.path(), run);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForExit(5000)) << tmux.capture();
    EXPECT_EQ(tmux.exitStatus(), 1);
    EXPECT_TRUE(tmux.modesRestored());
    EXPECT_EQ(pane::fileText(at.file("err.txt")), std::string(c.line) + "\n");
    EXPECT_EQ(tmux.capture().find_first_not_of(" \n"), std::string::npos) << tmux.capture();
    EXPECT_EQ(tmux.query("#{alternate_on}"), "0");
    EXPECT_EQ(pane::fileText(at.file("out.txt")), "") << "nothing of the screens in the file";
  }
}

}  // namespace
}  // namespace kv6::e2e
