// The package's own kv6d in a real terminal: the colour question, the welcome screens, the
// script driving the main menu by itself, ESC in a pause restarting the demonstration without
// the colour question, and F10 ending it with the terminal put back.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/package_pane.h"

namespace kv6::e2e {
namespace {

using pane::Installation;
using pane::Package;

TEST(DemoInTerminal, RunsByItselfRestartsOnEscapeAndEndsOnF10) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Installation at;
  Package p(at, "kv6d");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.step("", {}, "Would you like to see the demo in color (Y or N):"));
  ASSERT_TRUE(p.step("Y", {"Enter"}, "W E L C O M E"));
  ASSERT_TRUE(p.press("Enter", "DEMO SPEED"));
  // F1 sets the fastest pace and ends the pause; from here on the script types.
  ASSERT_TRUE(p.press("F1", "MAIN MENU", 20000));
  ASSERT_TRUE(p.step("", {}, "CALENDAR DEFINITION", 60000));

  // ESC in a pause of the main menu program starts the demonstration again: the welcome
  // screens, but not the colour question.
  std::string screen;
  p.tmux().sendKeys({"Escape"});
  ASSERT_TRUE(p.tmux().waitForText("W E L C O M E", 20000, &screen)) << screen;
  EXPECT_EQ(screen.find("Would you like"), std::string::npos) << screen;

  p.tmux().sendKeys({"F10"});
  ASSERT_TRUE(p.tmux().waitForExit(20000)) << p.tmux().capture();
  EXPECT_EQ(p.tmux().exitStatus(), 0);
  EXPECT_TRUE(p.tmux().modesRestored());
  EXPECT_EQ(p.tmux().query("#{alternate_on}"), "0");
  EXPECT_EQ(p.tmux().query("#{cursor_flag}"), "1");
}

}  // namespace
}  // namespace kv6::e2e
