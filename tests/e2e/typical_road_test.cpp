// The package's own kv6c in a real terminal (tmux, 80 x 25), typed at as a person types, read
// back from the pane: the typical road from a cold start through a report profile and
// definition, a calendar, resources, a new project, tasks, the TASKS and GRAPH screens, a save,
// a quick print, the report menu printing into a file, and back to the main menu. Also: a
// window made too small and large again loses nothing, and signals at a form leave the terminal
// usable and the files whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/package_pane.h"

namespace kv6::e2e {
namespace {

namespace fs = std::filesystem;
using pane::fileText;
using pane::Installation;
using pane::Package;

#define REQUIRE_TMUX() \
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed"

const std::vector<std::string> kTab3 = {"Tab", "Tab", "Tab"};

TEST(TypicalRoad, FromAColdStartToAPrintedReportAndBackToTheMainMenu) {
  REQUIRE_TMUX();
  ASSERT_TRUE(fs::exists(KV6_BINARY_DIR "/kv6c"));
  Installation at;
  Package p(at);
  ASSERT_TRUE(p.started());

  // 1. A cold start shows the title screen, then the main menu.
  ASSERT_TRUE(p.step("", {}, "PRESS ANY KEY TO CONTINUE"));
  ASSERT_TRUE(p.step("x", {}, "MAIN MENU"));

  // 2. The report menu: an output profile printing into the file ROAD.TXT, and a report
  //    definition QUICK using it, with columns 1, 3 and 5.
  ASSERT_TRUE(p.step("5", {"Enter"}, "REPORT MENU"));
  ASSERT_TRUE(p.step("1", {"Enter"}, "DEVICE PROFILES"));
  ASSERT_TRUE(p.step("TOFILE", {"Enter"}, "OUTPUT PROFILE"));
  ASSERT_TRUE(p.step("ROAD.TXT", {"Enter"}, "REPORT MENU"));
  ASSERT_TRUE(p.step("2", {"Enter"}, "REPORT DEFINITIONS"));
  ASSERT_TRUE(p.step("QUICK", {"Enter"}, "REPORT DEFINITION SCREEN 1"));
  ASSERT_TRUE(p.step("Road report", {"Tab"}, "Road report"));
  ASSERT_TRUE(p.step("TOFILE", {"Enter"}, "REPORT DEFINITION SCREEN 2"));
  ASSERT_TRUE(p.step("X X X", {"Enter"}, "REPORT MENU"));
  ASSERT_TRUE(p.press("Escape", "MAIN MENU"));

  // 3. A calendar OFFICE with Christmas 1986 off.
  ASSERT_TRUE(p.step("2", {"Enter"}, "CALENDAR Files"));
  ASSERT_TRUE(p.step("OFFICE", {"Enter"}, "CALENDAR DEFINITION"));
  ASSERT_TRUE(p.step("", {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}, "CALENDAR DEFINITION"));
  ASSERT_TRUE(p.step("122586", {}, "122586"));
  ASSERT_TRUE(p.press("Enter", "MAIN MENU"));

  // 4. Resources CREW with one code.
  ASSERT_TRUE(p.step("3", {"Enter"}, "RESOURCE Files"));
  ASSERT_TRUE(p.step("CREW", {"Enter"}, "RESOURCE SPECIFICATIONS"));
  ASSERT_TRUE(p.step("DIG", {"Enter"}, "Resource Description:"));
  ASSERT_TRUE(p.step("Digger crew", {"Tab"}, "Digger crew"));
  ASSERT_TRUE(p.step("150", {"Enter"}, "150.00"));
  ASSERT_TRUE(p.press("Enter", "MAIN MENU"));

  // 5. A new project ROAD on them, with QUICK as its quick print report.
  ASSERT_TRUE(p.step("4", {"Enter"}, "PROJECT Files"));
  ASSERT_TRUE(p.step("ROAD", {"Enter"}, "PROJECT DEFINITION"));
  ASSERT_TRUE(p.step("Road works", kTab3, "Road works"));
  ASSERT_TRUE(p.step("OFFICE    CREW      ", {"Tab", "Tab"}, "CREW"));
  ASSERT_TRUE(p.step("QUICK", {}, "QUICK"));
  // The scheduler starts on the GRAPH screen of the configuration.
  ASSERT_TRUE(p.press("Enter", "GRAPH   Project: B:ROAD", 10000));

  // 6. Two tasks, the second after the first with the digger crew.
  ASSERT_TRUE(p.step("A", {"Enter"}, "Adding Task 1"));
  ASSERT_TRUE(p.step("Survey", {"Tab", "Tab"}, "Survey"));
  ASSERT_TRUE(p.step("2", {"Enter"}, "Avail: 249"));
  ASSERT_TRUE(p.step("A", {"Enter"}, "Adding Task 2"));
  ASSERT_TRUE(p.step("Dig", {"Tab", "Tab"}, "Dig"));
  ASSERT_TRUE(p.step("3", {"End"}, "Dependencies"));
  ASSERT_TRUE(p.step("1", {"Enter"}, "Avail: 248"));
  std::string screen = p.tmux().capture();
  EXPECT_NE(screen.find("Completion: 12/29/86"), std::string::npos)
      << "Survey 12/22-23, Dig 12/24, 12/26, 12/29 (Christmas off):\n" << screen;

  // 7. The TASKS screen and back to GRAPH.
  ASSERT_TRUE(p.step("T", {"Enter"}, "TASKS   Project: B:ROAD"));
  ASSERT_TRUE(p.step("", {}, "Dig             3.00 1"));
  ASSERT_TRUE(p.step("G", {"Enter"}, "GRAPH   Project: B:ROAD"));

  // 8. Save.
  ASSERT_TRUE(p.step("S", {"Enter"}, "Enter Save File Name"));
  ASSERT_TRUE(p.press("Enter", "GRAPH   Project: B:ROAD"));
  ASSERT_TRUE(p.tmux().waitFor([&](const std::string&) { return fs::exists(at.file("B/ROAD.KVT")); }));
  EXPECT_NE(fileText(at.file("B/ROAD.KVP")).find("\"Road works\""), std::string::npos);

  // 9. Quick print: the print program prints the saved project into ROAD.TXT and returns to
  //    the scheduler.
  ASSERT_FALSE(fs::exists(at.file("B/ROAD.TXT")));
  ASSERT_TRUE(p.press("F8", "GRAPH   Project: B:ROAD"));
  ASSERT_TRUE(p.fileShows(at.file("B/ROAD.TXT"), "Dig"));
  ASSERT_TRUE(p.step("", {}, "GRAPH   Project: B:ROAD", 10000));
  ASSERT_TRUE(p.step("", {}, "Command"));
  const std::string quick = fileText(at.file("B/ROAD.TXT"));
  EXPECT_NE(quick.find("Road report"), std::string::npos) << quick;
  EXPECT_NE(quick.find("Survey"), std::string::npos) << quick;
  EXPECT_NE(quick.find("Dig"), std::string::npos) << quick;
  fs::remove(at.file("B/ROAD.TXT"));

  // 10. The report menu: ROAD with QUICK on TOFILE, printed into the file, back to the report
  //     menu.
  ASSERT_TRUE(p.press("F7", "REPORT MENU"));
  ASSERT_TRUE(p.step("3", {"Enter"}, "PROJECTS Are Contained"));
  ASSERT_TRUE(p.step("ROAD", {"Enter"}, "REPORT DEFINITIONS"));
  ASSERT_TRUE(p.step("QUICK", {"Enter"}, "DEVICE PROFILES"));
  ASSERT_TRUE(p.step("TOFILE", {"Enter"}, "REPORT MENU", 15000));
  ASSERT_TRUE(p.fileShows(at.file("B/ROAD.TXT"), "Dig"));
  const std::string printed = fileText(at.file("B/ROAD.TXT"));
  EXPECT_NE(printed.find("Road works"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Dig"), std::string::npos) << printed;

  // 11. Back to the main menu without the title screen, and out.
  ASSERT_TRUE(p.press("Escape", "MAIN MENU"));
  EXPECT_EQ(p.tmux().capture().find("PRESS ANY KEY"), std::string::npos);
  p.tmux().sendKeys({"F10"});
  ASSERT_TRUE(p.tmux().waitForExit(5000)) << p.tmux().capture();
  EXPECT_EQ(p.tmux().exitStatus(), 0);
  EXPECT_TRUE(p.tmux().modesRestored());
}

TEST(TypicalRoad, AWindowMadeTooSmallAndLargeAgainLosesNothing) {
  REQUIRE_TMUX();
  Installation at;
  Package p(at);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.step("", {}, "PRESS ANY KEY TO CONTINUE"));
  ASSERT_TRUE(p.step("x", {}, "MAIN MENU"));
  ASSERT_TRUE(p.step("4", {"Enter"}, "PROJECT Files"));
  ASSERT_TRUE(p.step("ROAD", {"Enter"}, "PROJECT DEFINITION"));
  ASSERT_TRUE(p.step("Road", {}, "Road"));
  const std::string before = p.tmux().capture();

  for (auto [cols, rows] : {std::pair{60, 20}, std::pair{80, 24}, std::pair{79, 25}}) {
    const std::string size = std::to_string(cols) + " x " + std::to_string(rows);
    p.tmux().resize(cols, rows);
    std::string screen;
    EXPECT_TRUE(p.tmux().waitForText("at least 80 x 25", 5000, &screen)) << size << ":\n" << screen;
    p.tmux().resize(80, 25);
    EXPECT_TRUE(p.tmux().waitFor([&](const std::string& s) { return s == before; }, 5000, &screen))
        << "after " << size << " the screen differs:\n" << screen << "\nwas:\n" << before;
  }
  // The form goes on where it was: the rest of the name lands after "Road".
  ASSERT_TRUE(p.step(" works", {}, "Road works"));
  ASSERT_TRUE(p.press("Enter", "GRAPH   Project: B:ROAD", 10000));
  ASSERT_TRUE(p.step("S", {"Enter"}, "Enter Save File Name"));
  ASSERT_TRUE(p.press("Enter", "GRAPH   Project: B:ROAD"));
  ASSERT_TRUE(p.tmux().waitFor([&](const std::string&) { return fs::exists(at.file("B/ROAD.KVP")); }));
  EXPECT_NE(fileText(at.file("B/ROAD.KVP")).find("\"Road works\""), std::string::npos);
}

struct SignalCase {
  const char* what;
  int signal;       // sent to kv6c with kill, or 0
  const char* key;  // typed instead, or nullptr
};

TEST(TypicalRoad, SignalsAtAFormLeaveTheTerminalUsableAndTheFilesWhole) {
  REQUIRE_TMUX();
  const SignalCase cases[] = {
      {"Ctrl+C", 0, "C-c"},
      {"SIGINT", SIGINT, nullptr},
      {"SIGTERM", SIGTERM, nullptr},
      {"SIGHUP", SIGHUP, nullptr},
  };
  for (const SignalCase& c : cases) {
    Installation at;
    const std::string calendar = fileText(at.file("B/CALENDAR.KVC"));
    Package p(at);
    ASSERT_TRUE(p.started()) << c.what;
    ASSERT_TRUE(p.step("", {}, "PRESS ANY KEY TO CONTINUE")) << c.what;
    ASSERT_TRUE(p.step("x", {}, "MAIN MENU")) << c.what;
    ASSERT_TRUE(p.step("2", {"Enter"}, "CALENDAR Files")) << c.what;
    ASSERT_TRUE(p.step("1", {"Enter"}, "CALENDAR DEFINITION")) << c.what;
    ASSERT_TRUE(p.step("N", {}, "CALENDAR DEFINITION")) << c.what;  // a change, not saved
    if (c.signal) {
      const int pid = p.programPid();
      ASSERT_GT(pid, 0) << c.what;
      ::kill(pid, c.signal);
    } else {
      p.tmux().sendKeys({c.key});
    }
    ASSERT_TRUE(p.tmux().waitForExit(5000)) << c.what << ":\n" << p.tmux().capture();
    EXPECT_NE(p.tmux().exitStatus(), 0) << c.what;
    EXPECT_TRUE(p.tmux().modesRestored()) << c.what;
    EXPECT_EQ(p.tmux().query("#{alternate_on}"), "0") << c.what;
    EXPECT_EQ(p.tmux().query("#{cursor_flag}"), "1") << c.what;
    // The shell answers again: the terminal takes typed lines.
    p.tmux().sendText("echo still-$((40+2))");
    p.tmux().sendKeys({"Enter"});
    // The pane's shell has gone on to its final sleep; a fresh prompt is not expected, only
    // that the line typed is echoed as typed (the terminal is in its normal mode).
    EXPECT_TRUE(p.tmux().waitForText("echo still-$((40+2))", 3000)) << c.what << ":\n" << p.tmux().capture();
    EXPECT_EQ(fileText(at.file("B/CALENDAR.KVC")), calendar) << c.what;
    for (const auto& e : fs::directory_iterator(at.file("B")))
      EXPECT_EQ(e.path().filename().string().find("~KV6"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace kv6::e2e
