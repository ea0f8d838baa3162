// The error screen: a missing file or the error log, any key, the log cleared, back to KV6C.
#include <gtest/gtest.h>

#include "errorscreen/error_screen_program.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// A main menu stand-in that records that it was reached and returns to the system.
struct MenuReached : Program {
  using Program::Program;
  void run() override {
    reached = true;
    quitToSystem();
  }
  static inline bool reached = false;
};

ProgramRegistry errorScreenThenStop() {
  ProgramRegistry r;
  r.add("KV6E", makeErrorScreenProgram);
  r.add("KV6C", [](Context& c) { return std::make_unique<MenuReached>(c); });
  return r;
}

TEST(ErrorScreen, NamesTheMissingFileAndAnyKeyReturnsToTheMainMenu) {
  test::Harness h;
  h.session.missingFile = "B:OFFICE.KVC";
  h.script.open = true;
  h.keys.type("x");
  MenuReached::reached = false;
  EXPECT_EQ(runPrograms(errorScreenThenStop(), "kv6e", h.ctx), "KV6C");
  EXPECT_TRUE(MenuReached::reached);
  EXPECT_EQ(h.row(10).substr(9, 56), " ERROR  File  B:OFFICE.KVC  Could Not Be Found On Disk. ");
  EXPECT_EQ(h.row(18).substr(14, 33), " Press Any Key To Return To Menu ");
  EXPECT_NE(h.machine.screen.charAt(25, 2), 'E') << "no footer: the main menu starts cold";
  EXPECT_EQ(h.session.missingFile, "B:OFFICE.KVC") << "the caller owns missingFile";
  EXPECT_FALSE(h.script.open) << "all files closed, the script included";
}

TEST(ErrorScreen, EmptyLogShowsTwentyRowsOfZeros) {
  test::Harness h;
  EXPECT_FALSE(h.run("KV6E")) << "waits for a key";
  EXPECT_EQ(h.row(1).substr(0, 72),
            "*ERROR*  AN UNEXPECTED CONDITION HAS OCCURRED WITHIN ADVANCED VELTRANE 6");
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.row(3 + i).substr(0, 17), " 0 " + std::string(11, ' ') + " 0 ");
  }
  EXPECT_EQ(h.row(20).substr(39, 36), "PRESS ANY KEY TO RETURN TO MAIN MENU");
}

TEST(ErrorScreen, ListsLoggedFailuresAndClearsTheLogOnlyAfterTheKey) {
  test::Harness h;
  h.session.errorNumbers[1] = 61;
  h.session.errorLines[1] = 2300;
  h.session.errorNumbers[20] = -5;
  h.session.errorLines[20] = 7;
  EXPECT_FALSE(h.run("KV6E"));
  EXPECT_EQ(h.row(4).substr(0, 20), " 61 " + std::string(10, ' ') + " 2300 ");
  EXPECT_EQ(h.row(23).substr(0, 17), "-5 " + std::string(11, ' ') + " 7 ");
  EXPECT_EQ(h.session.errorNumbers[1], 61) << "nothing cleared before the key";

  h.keys.type(" ");
  runPrograms(errorScreenThenStop(), "KV6E", h.ctx);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(h.session.errorNumbers[i], 0);
    EXPECT_EQ(h.session.errorLines[i], 0);
  }
}

}  // namespace
}  // namespace kv6
