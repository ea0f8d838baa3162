// The configuration as a user changing settings meets it: every setting of CONFIG.KV6 reaches
// every program that uses it (main menu, report menu, scheduler, print program, error screen),
// through the real programs started from the main menu.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/renderer.h"
#include "platform/screen.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

constexpr Key kTab = Key::chr(9);
constexpr Key kEsc = Key::chr(27);

// The settings a test writes into CONFIG.KV6.
struct Settings {
  std::string company = "Example Company";
  std::string display = "C";
  std::string drive = "B";
  std::array<int, 9> symbols{61, 45, 46, 58, 60, 62, 88, 83, 42};
  std::string help = "Y";
  std::string initial = "G";
  std::string installation = "KV6 STANDARD INSTALLATION";
};

// A symbol code as the file holds it: number text cut to its last three characters.
std::string codeText(int code) {
  std::string text = " " + std::to_string(code);
  return text.substr(text.size() > 3 ? text.size() - 3 : 0);
}

std::string quoted(const std::string& item) { return "\"" + item + "\"\r\n"; }

std::string configText(const Settings& s) {
  std::string text = quoted("CONFIG") + "\"2.0\",\"" + s.installation + "\"\r\n";
  text += quoted(s.company) + quoted(s.display) + quoted(s.drive);
  for (int code : s.symbols) text += quoted(codeText(code));
  text += quoted(s.help) + quoted(s.initial);
  return text;
}

// Where the sample goes: the data drive, or B when the configuration names no drive letter.
std::string sampleDrive(const std::string& drive) {
  return drive.size() == 1 && std::isalpha(static_cast<unsigned char>(drive[0])) ? drive : "B";
}

// The shipped sample (project, calendar, resources, profiles, report) on the data drive of the
// settings, the message file and the given configuration in the working folder.
struct Package : Harness {
  explicit Package(const Settings& s, bool warm = true) : settings(s) {
    putFile("CONFIG.KV6", configText(s));
    install("MESSAGES.KV6");
    for (const char* name : {"CALENDAR.KVC", "HOUSE.KVP", "HOUSE.KVT", "OVERVIEW.KVS",
                             "PRINTER.KVO", "SCREEN.KVO", "RESOURCE.KVR"})
      install(std::string("B/") + name, sampleDrive(s.drive) + ":" + name);
    if (warm) machine.screen.putCell(25, 2, 'E', 0x70);  // a return: no title screen
  }
  // From the main menu into the scheduler on the sample project.
  void openSample() { keys.type("4\r1\r\r"); }
  uint8_t attr(int r, int c) const { return machine.screen.attrAt(r, c); }
  std::string at(int r, int c, int n) const { return row(r).substr(c - 1, n); }
  Settings settings;
};

bool colourKind(const std::string& kind) { return kind == "C" || kind == "D"; }

// ---------------------------------------------------------------------------------------------
// Display kinds: the colour roles of the main menu, the report menu and the scheduler.

class DisplayKind : public ::testing::TestWithParam<const char*> {};

TEST_P(DisplayKind, MainMenuDrawsEveryRoleInItsColourOrMonochromeForm) {
  Settings s;
  s.display = GetParam();
  Package h(s);
  h.keys.type("7\r");  // refused: message 1 on row 24
  EXPECT_FALSE(h.run("KV6C"));
  const bool colour = colourKind(s.display);
  EXPECT_EQ(h.attr(1, 1), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "title bar";
  EXPECT_EQ(h.attr(1, 2), colour ? makeAttr(1, 7) : makeAttr(7, 0)) << "accent date";
  EXPECT_EQ(h.attr(6, 25), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "menu line";
  EXPECT_EQ(h.attr(18, 7), colour ? makeAttr(0, 6) : makeAttr(15, 0)) << "prompt";
  EXPECT_EQ(h.attr(3, 40), colour ? makeAttr(0, 3) : makeAttr(7, 0)) << "screen";
  EXPECT_EQ(h.attr(24, 3), colour ? makeAttr(14, 0) : makeAttr(15 + 16, 0)) << "message";
  EXPECT_NE(h.row(24).find("001"), std::string::npos) << h.row(24);
}

TEST_P(DisplayKind, ConfigurationScreenShowsNotesAndSymbolsInTheirRoles) {
  Settings s;
  s.display = GetParam();
  Package h(s);
  h.keys.type("1");
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  const bool colour = colourKind(s.display);
  EXPECT_EQ(h.at(2, 30, 26), "INSTALLATION/CONFIGURATION");
  EXPECT_EQ(h.attr(18, 8), colour ? makeAttr(1, 7) : makeAttr(15, 0)) << "note";
  EXPECT_EQ(h.attr(20, 47), colour ? makeAttr(1, 7) : makeAttr(15, 0)) << "note";
  EXPECT_EQ(h.attr(22, 8), colour ? makeAttr(0, 6) : makeAttr(15, 0)) << "prompt";
  EXPECT_EQ(h.attr(8, 47), makeAttr(15, 0)) << "symbol preview";
  EXPECT_EQ(h.attr(8, 10), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "label";
}

TEST_P(DisplayKind, ReportMenuDrawsTheSameRoles) {
  Settings s;
  s.display = GetParam();
  Package h(s);
  h.keys.type("5\r9\r");  // to the report menu; 9 is refused there
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6R");
  const bool colour = colourKind(s.display);
  EXPECT_EQ(h.at(2, 34, 13), " REPORT MENU ");
  EXPECT_EQ(h.attr(1, 1), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "title bar";
  EXPECT_EQ(h.attr(1, 2), colour ? makeAttr(1, 7) : makeAttr(7, 0)) << "accent date";
  EXPECT_EQ(h.attr(15, 5), colour ? makeAttr(0, 6) : makeAttr(15, 0)) << "prompt";
  EXPECT_EQ(h.attr(3, 40), colour ? makeAttr(0, 3) : makeAttr(7, 0)) << "screen";
  EXPECT_EQ(h.attr(24, 3), colour ? makeAttr(14, 0) : makeAttr(15 + 16, 0)) << "message";
}

TEST_P(DisplayKind, SchedulerGraphDrawsItsOwnRoles) {
  Settings s;
  s.display = GetParam();
  Package h(s);
  h.openSample();
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6S");
  ASSERT_EQ(h.at(1, 10, 7), " GRAPH ");
  const bool colour = colourKind(s.display);
  EXPECT_EQ(h.attr(1, 1), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "role 2 bar";
  EXPECT_EQ(h.attr(1, 3), colour ? makeAttr(14, 0) : makeAttr(15, 0)) << "role 11 label";
  EXPECT_EQ(h.attr(1, 20), colour ? makeAttr(1, 7) : makeAttr(7, 0)) << "role 4 project";
  EXPECT_EQ(h.attr(4, 2), colour ? makeAttr(0, 3) : makeAttr(7, 0)) << "role 3 heading";
  EXPECT_EQ(h.attr(18, 63), colour ? makeAttr(1, 7) : makeAttr(15, 0)) << "role 5 title";
  // Legend: normal symbols role 9, critical role 6, finished role 10.
  EXPECT_EQ(h.attr(19, 71), colour ? makeAttr(10, 0) : makeAttr(7, 0)) << "role 9";
  EXPECT_EQ(h.attr(20, 71), colour ? makeAttr(12, 0) : makeAttr(15, 0)) << "role 6";
  EXPECT_EQ(h.attr(22, 71), colour ? makeAttr(9, 0) : makeAttr(1, 0)) << "role 10";
}

TEST_P(DisplayKind, PagesFlipOnlyForTheTwoPageKinds) {
  const bool pages = std::string(GetParam()) == "C" || std::string(GetParam()) == "N";
  // The configuration screen (main menu), the report menu, the scheduler.
  for (const char* keys : {"1\r", "5\r", "4\r1\r\r"}) {
    Settings s;
    s.display = GetParam();
    Package h(s);
    h.keys.type(keys);
    EXPECT_FALSE(h.run("KV6C"));
    // With pages each frame is drawn on the hidden page, and the form shows it when it takes
    // keys; without pages everything is drawn on page 0, the page shown.
    if (pages) {
      EXPECT_EQ(h.machine.screen.visiblePage(), h.machine.screen.activePage()) << keys;
      EXPECT_EQ(h.shownRow(2), h.row(2)) << keys;
      // The hidden page still holds the screen before (the main menu or the project form).
      const int hidden = 1 - h.machine.screen.visiblePage();
      EXPECT_NE(h.machine.screen.rowText(2, hidden), h.row(2)) << keys;
    } else {
      EXPECT_EQ(h.machine.screen.activePage(), 0) << keys;
      EXPECT_EQ(h.machine.screen.visiblePage(), 0) << keys;
    }
  }
}

TEST_P(DisplayKind, SchedulerTasksLinesAndMessagesFollowTheKind) {
  Settings s;
  s.display = GetParam();
  s.initial = "T";
  Package h(s);
  h.openSample();
  h.keys.type("999\r");  // no such task: message 11
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6S");
  ASSERT_EQ(h.at(1, 10, 7), " TASKS ");
  const bool colour = colourKind(s.display);
  EXPECT_NE(h.row(24).find("ERROR-011"), std::string::npos) << h.row(24);
  EXPECT_EQ(h.attr(24, 3), colour ? makeAttr(14, 0) : makeAttr(15 + 16, 0)) << "message";
  // Task 1 of the sample is finished (role 8); the panel is role 2.
  EXPECT_EQ(h.attr(5, 8), colour ? makeAttr(1, 3) : makeAttr(1, 0)) << "finished line";
  EXPECT_EQ(h.attr(19, 8), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << "help panel";
}

TEST_P(DisplayKind, TitleScreenBlinksTheProductNameInTheKindsColours) {
  Settings s;
  s.display = GetParam();
  Package h(s, /*warm=*/false);  // a cold start: the title screen waits for a key
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_NE(h.row(13).find("ADVANCED VELTRANE 6"), std::string::npos) << h.screenText();
  const bool colour = colourKind(s.display);
  EXPECT_EQ(h.attr(1, 2), colour ? makeAttr(2, 0) : makeAttr(7, 0)) << "frame";
  EXPECT_EQ(h.attr(13, 5), colour ? makeAttr(14 + 16, 0) : makeAttr(15 + 16, 0)) << "name";
  EXPECT_EQ(h.attr(13, 25), colour ? makeAttr(9, 0) : makeAttr(7, 0)) << "subtitle";
  EXPECT_EQ(h.attr(15, 8), colour ? makeAttr(12, 0) : makeAttr(7, 0)) << "notice line 1";
  EXPECT_EQ(h.attr(16, 8), colour ? makeAttr(5, 0) : makeAttr(7, 0)) << "notice line 2";
  EXPECT_EQ(h.attr(23, 45), makeAttr(15, 0)) << "press any key";
}

INSTANTIATE_TEST_SUITE_P(MNCD, DisplayKind, ::testing::Values("M", "N", "C", "D"));

// The error screen is bright white on black whatever the display kind.
TEST(ConfigReach, ErrorScreenLooksTheSameForEveryDisplayKind) {
  for (const char* kind : {"M", "N", "C", "D"}) {
    Settings s;
    s.display = kind;
    Package h(s);
    ASSERT_EQ(h.disk.remove("B:HOUSE.KVT"), 0);  // the scheduler misses the task file
    h.openSample();
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, "KV6E") << kind;
    EXPECT_EQ(h.attr(1, 1), makeAttr(15, 0)) << kind;
  }
}

// ---------------------------------------------------------------------------------------------
// Company name: 40 characters; the header shows 35, then the product title.

TEST(ConfigReach, FortyCharacterCompanyNameIsCoveredByTheTitleInEveryFramedProgram) {
  Settings s;
  s.company = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
  ASSERT_EQ(s.company.size(), 40u);
  const std::string header = s.company.substr(0, 35) + " ADVANCED VELTRANE 6 ";
  struct Case {
    const char* keys;
    const char* program;
  };
  for (const Case& c : {Case{"", "KV6C"}, Case{"1\r", "KV6C"}, Case{"5\r", "KV6R"},
                        Case{"5\r1\r", "KV6R"}}) {
    Package h(s);
    h.keys.type(c.keys);
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.running, c.program) << c.keys;
    EXPECT_EQ(h.at(1, 20, 56), header) << "after keys \"" << c.keys << "\"";
  }
}

// ---------------------------------------------------------------------------------------------
// Data drive: another letter is where the choosers look and where new files land.

TEST(ConfigReach, DataDriveXIsListedByEveryChooserAndReceivesNewFiles) {
  Settings s;
  s.drive = "X";
  struct Case {
    const char* keys;
    const char* kind;
  };
  for (const Case& c : {Case{"2\r", "CALENDAR"}, Case{"3\r", "RESOURCE"}, Case{"4\r", "PROJECT"},
                        Case{"5\r1\r", "DEVICE PROFILES"}, Case{"6\r1C\r", "CALENDAR"},
                        Case{"6\r3R\r", "PROJECT"}, Case{"6\r5D\r", "REPORT"}}) {
    Package h(s);
    h.keys.type(c.keys);
    EXPECT_FALSE(h.run("KV6C"));
    const std::string screen = h.screenText();
    EXPECT_NE(screen.find("On The `X' Disk"), std::string::npos) << c.kind << "\n" << screen;
    EXPECT_NE(screen.find(c.kind), std::string::npos) << screen;
    EXPECT_NE(screen.find("Enter Disk Drive Letter \x10X\x11"), std::string::npos)
        << "drive field\n" << screen;
  }
}

TEST(ConfigReach, NewFilesOnTheDataDriveLandInItsFolderOfTheWorkingFolder) {
  struct Case {
    const char* drive;
    const char* folder;  // inside the working folder; drive A is the working folder itself
  };
  for (const Case& c : {Case{"X", "X"}, Case{"A", "."}, Case{"Q", "Q"}}) {
    Settings s;
    s.drive = c.drive;
    Package h(s);
    h.keys.type("2\rNEWCAL\r");  // a new calendar: the definition form with its defaults
    h.keys.type("\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_TRUE(std::filesystem::exists(h.folder.path() / c.folder / "NEWCAL.KVC"))
        << c.drive << "\n" << h.screenText();
    EXPECT_FALSE(h.hasFile("B:NEWCAL.KVC")) << c.drive;
  }
}

// ---------------------------------------------------------------------------------------------
// Help menu and initial screen reach the scheduler.

TEST(ConfigReach, HelpMenuAndInitialScreenChooseTheSchedulersFirstScreen) {
  struct Case {
    const char* help;
    const char* initial;
    const char* mode;
    const char* screen;
  };
  for (const Case& c : {Case{"Y", "G", " MENU ", " GRAPH "}, Case{"N", "G", " FULL ", " GRAPH "},
                        Case{"Y", "T", " MENU ", " TASKS "}, Case{"N", "L", " FULL ", " LEVEL "},
                        Case{"Y", "L", " MENU ", " LEVEL "}}) {
    Settings s;
    s.help = c.help;
    s.initial = c.initial;
    Package h(s);
    h.openSample();
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, "KV6S");
    EXPECT_EQ(h.at(1, 2, 6), c.mode) << c.help << c.initial;
    EXPECT_EQ(h.at(1, 10, 7), c.screen) << c.help << c.initial;
    const bool panel = std::string(c.help) == "Y";
    EXPECT_EQ(h.row(20).find("CHANGE") != std::string::npos, panel) << h.row(20);
  }
}

// ---------------------------------------------------------------------------------------------
// Symbols: each one changed, as a character code, seen on GRAPH and in a printed report.

Settings changedSymbols() {
  Settings s;
  s.symbols = {219, 35, 126, 176, 91, 93, 0, 64, 36};  // every one differs from the shipped set
  return s;
}

TEST(ConfigReach, ChangedSymbolsDrawTheGraphLegendAndBars) {
  Settings s = changedSymbols();
  Package h(s);
  h.openSample();
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6S");
  auto three = [&](int r) {
    return std::array<uint8_t, 3>{h.machine.screen.charAt(r, 71), h.machine.screen.charAt(r, 72),
                                  h.machine.screen.charAt(r, 73)};
  };
  using A = std::array<uint8_t, 3>;
  EXPECT_EQ(three(19), (A{35, 35, 35})) << "normal";
  EXPECT_EQ(three(20), (A{219, 219, 219})) << "critical";
  EXPECT_EQ(three(21), (A{126, 126, 126})) << "float";
  EXPECT_EQ(three(22), (A{176, 176, 176})) << "finished";
  // The first task of the sample has no dependencies and is finished: its bar starts with the
  // no-dependencies symbol; no shipped symbol is left anywhere in the task rows.
  const std::string rows = [&] {
    std::string all;
    for (int r = 5; r <= 17; ++r) all += h.row(r).substr(33) + "\n";
    return all;
  }();
  EXPECT_EQ(h.machine.screen.charAt(5, 34), 64) << rows;
  for (char shipped : {'=', ':', '<', '>', 'S', 'X', '*'})
    EXPECT_EQ(rows.find(shipped), std::string::npos) << shipped << "\n" << rows;
}

TEST(ConfigReach, ChangedSymbolsReachThePrintedTimeGraphAndLegend) {
  Settings s = changedSymbols();
  Package h(s);
  h.install("B/PRINTER.KVO", "B:SCREEN.KVO");  // the quick print's profile now prints on LPT1:
  h.openSample();
  h.keys.pressExt(scan::F8);  // quick print with the project's report
  EXPECT_FALSE(h.run("KV6C"));
  const std::string out = h.readFile("LPT1.PRN");
  ASSERT_FALSE(out.empty()) << h.screenText();
  const auto legend = out.find("Symbol Legend:");
  ASSERT_NE(legend, std::string::npos) << out;
  const std::string tail = out.substr(legend);
  struct Line {
    std::string group;
    const char* text;
    std::string single;
    const char* singleText;
  };
  const std::string nul(1, '\0');
  for (const Line& l : {Line{"\xDB\xDB\xDB", "CRITICAL TASK", "[", "Task Has Dependencies"},
                        Line{"###", "Non-Critical Task", "]", "Task Has Successors"},
                        Line{"~~~", "Float Time", "@", "Task Has No Dependencies"},
                        Line{"\xB0\xB0\xB0", "Completed Task", nul, "Task Has No Successors"},
                        Line{"$", "Project Milestone", "+", "Current Run Date"}}) {
    const auto at = tail.find(l.text);
    ASSERT_NE(at, std::string::npos) << l.text;
    const auto lineStart = tail.rfind('\n', at) + 1;
    const std::string line = tail.substr(lineStart, tail.find('\n', at) - lineStart);
    const auto m = line.find_first_not_of(' ');
    EXPECT_EQ(line.substr(m, l.group.size()), l.group) << line;
    EXPECT_EQ(line.substr(m + 25, 1), l.single) << l.text << ": " << line;
  }
  // The time graph of the task lines uses the changed symbols, none of the shipped ones.
  const std::string body = out.substr(0, legend);
  EXPECT_NE(body.find("\xB0\xB0\xB0"), std::string::npos) << "finished bars";
  for (const char* shipped : {"===", "---", ":::", "..."})
    EXPECT_EQ(body.find(shipped), std::string::npos) << shipped;
}

// ---------------------------------------------------------------------------------------------
// Bell: BEEP.KV6 silences every refusal; without it each one rings.

TEST(ConfigReach, BeepMarkerDecidesWhetherRefusalsRing) {
  struct Case {
    bool marker;
    const char* keys;
    const char* where;
  };
  for (const Case& c : {Case{false, "7\r", "main menu"}, Case{true, "7\r", "main menu"},
                        Case{false, "1\r\tZ\r", "display kind"}, Case{true, "1\r\tZ\r", "display kind"},
                        Case{false, "5\r9\r", "report menu"}, Case{true, "5\r9\r", "report menu"}}) {
    Settings s;
    Package h(s, /*warm=*/false);
    if (c.marker) h.putFile("BEEP.KV6", "");
    h.keys.type(" ");  // past the title screen
    h.keys.type(c.keys);
    EXPECT_FALSE(h.run("KV6C"));
    if (c.marker)
      EXPECT_EQ(h.display.bells(), 0u) << c.where;
    else
      EXPECT_GE(h.display.bells(), 1u) << c.where << "\n" << h.screenText();
  }
}

// ---------------------------------------------------------------------------------------------
// A configuration saved, then the package started again from the operating system.

TEST(ConfigReach, SavedSettingsAreWhatTheNextStartUses) {
  Settings s;
  Package h(s);
  h.keys.type("1\r");
  h.keys.type("Saved Co" + std::string(32, ' '));  // fills the company name: moves on
  h.keys.type("D");    // display kind (a full one-character field moves on)
  h.keys.type("Q");    // data drive
  h.keys.type("219");  // symbol 1
  h.keys.press(kTab);  // symbol 2 kept
  h.keys.type("#  ");  // symbol 3 as a character (and blanks over the old code)
  for (int k = 0; k < 6; ++k) h.keys.press(kTab);  // to the help menu answer
  h.keys.type("N");
  h.keys.type("T\r");
  h.keys.press(Key::ext(scan::F10));
  EXPECT_TRUE(h.run("KV6C")) << h.screenText();
  ASSERT_NE(h.readFile("CONFIG.KV6").find("\"Q\""), std::string::npos) << h.readFile("CONFIG.KV6");

  // A new session, as after starting the package again.
  Harness again;
  again.putFile("CONFIG.KV6", h.readFile("CONFIG.KV6"));
  again.install("MESSAGES.KV6");
  for (const char* name : {"CALENDAR.KVC", "HOUSE.KVP", "HOUSE.KVT", "RESOURCE.KVR"})
    again.install(std::string("B/") + name, std::string("Q:") + name);
  again.keys.type(" 4\r1\r\r");
  EXPECT_FALSE(again.run("KV6C"));
  ASSERT_EQ(again.running, "KV6S") << again.screenText();
  EXPECT_EQ(again.session.companyName.substr(0, 8), "Saved Co");
  EXPECT_EQ(again.session.displayMode, "D");
  EXPECT_EQ(again.session.dataDrive, "Q");
  EXPECT_EQ(again.session.symbolCodes[1], 219);
  EXPECT_EQ(again.session.symbolCodes[2], 45);
  EXPECT_EQ(again.session.symbolCodes[3], 35);
  EXPECT_EQ(again.row(1).substr(1, 6), " FULL ");
  EXPECT_EQ(again.row(1).substr(9, 7), " TASKS ");
  EXPECT_EQ(again.machine.screen.attrAt(1, 3), makeAttr(14, 0)) << "colours on";
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// A terminal without colours counts as a monochrome display: whatever kind the configuration
// names, the screens use the monochrome forms of their roles (the colour forms would turn into
// one reverse-video block with the title bars, prompts and screen alike).
TEST(ConfigReach, MonochromeTerminalGetsTheMonochromeFormsForAColourKind) {
  struct Case {
    const char* kind;
    const char* keys;
    const char* program;
    int r, c;
    uint8_t mono;
  };
  for (const Case& k : {Case{"C", "7\r", "KV6C", 1, 1, makeAttr(7, 0)},
                        Case{"C", "7\r", "KV6C", 3, 40, makeAttr(7, 0)},
                        Case{"D", "7\r", "KV6C", 18, 7, makeAttr(15, 0)},
                        Case{"C", "7\r", "KV6C", 24, 3, makeAttr(15 + 16, 0)},
                        Case{"C", "5\r", "KV6R", 15, 5, makeAttr(15, 0)},
                        Case{"D", "4\r1\r\r", "KV6S", 4, 2, makeAttr(7, 0)}}) {
    Settings s;
    s.display = k.kind;
    Package h(s);
    h.display.setMonochrome(true);
    h.keys.type(k.keys);
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, k.program);
    // What the terminal shows, so that it holds wherever the monochrome forms are chosen.
    const TerminalCaps noColours{0, true};
    EXPECT_EQ(styleOf(h.attr(k.r, k.c), noColours), styleOf(k.mono, noColours))
        << k.kind << " " << k.program << " row " << k.r << " col " << k.c;
  }
}

// The data drive also reaches the scheduler's quick print and the report menu's choosers.
TEST(ConfigReach, DataDriveXServesTheQuickPrintAndTheReportChoosers) {
  Settings s;
  s.drive = "X";
  {
    Package h(s);
    h.install("B/PRINTER.KVO", "X:SCREEN.KVO");
    h.openSample();
    h.keys.pressExt(scan::F8);
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_NE(h.readFile("LPT1.PRN").find("Schedule Overview"), std::string::npos)
        << h.screenText();
  }
  for (const char* keys : {"5\r2\r", "5\r3\r"}) {
    Package h(s);
    h.keys.type(keys);
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, "KV6R");
    EXPECT_NE(h.screenText().find("On The `X' Disk"), std::string::npos) << keys << "\n"
                                                                          << h.screenText();
  }
}

// The bell reaches the scheduler too: a function key it does not enable rings unless BEEP.KV6
// is there.
TEST(ConfigReach, BeepMarkerDecidesWhetherTheSchedulerRings) {
  for (bool marker : {false, true}) {
    Settings s;
    Package h(s, /*warm=*/false);
    if (marker) h.putFile("BEEP.KV6", "");
    h.keys.type(" ");
    h.openSample();
    h.keys.pressExt(scan::F9);  // not enabled on GRAPH
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, "KV6S");
    if (marker)
      EXPECT_EQ(h.display.bells(), 0u);
    else
      EXPECT_GE(h.display.bells(), 1u);
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// Settings changed on the configuration screen reach the next screens of this session at once:
// the new data drive is where the choosers look, the new display kind how they are drawn.
TEST(ConfigReach, ChangedDriveAndDisplayKindReachTheNextScreensAtOnce) {
  struct Case {
    const char* then;
    const char* program;
    int r, c;  // a cell in the screen role
  };
  for (const Case& k : {Case{"2\r", "KV6C", 3, 70}, Case{"4\r", "KV6C", 3, 70},
                        Case{"5\r1\r", "KV6R", 3, 70}, Case{"5\r2\r", "KV6R", 3, 70}}) {
    Settings s;  // shipped: kind C, drive B
    Package h(s);
    h.keys.type("1\r");
    h.keys.press(kTab);
    h.keys.type("MX");  // display kind M, data drive X
    h.keys.type("\r");
    h.keys.type(k.then);
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, k.program) << k.then;
    const std::string screen = h.screenText();
    EXPECT_NE(screen.find("`X' D"), std::string::npos) << k.then << "\n" << screen;
    EXPECT_EQ(h.attr(k.r, k.c), makeAttr(7, 0)) << k.then;
    EXPECT_EQ(h.attr(1, 1), makeAttr(7, 0)) << k.then;
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// The print program's progress screen is drawn in the roles of the display kind; ESC while it
// prepares asks whether to stop in yellow on black, or white on black without colours. The report
// page on the screen is white on black for every kind.
TEST(ConfigReach, PrintProgramFollowsTheDisplayKind) {
  for (const char* kind : {"M", "N", "C", "D"}) {
    const bool colour = colourKind(kind);
    Settings s;
    s.display = kind;
    {
      Package h(s);
      h.openSample();
      h.keys.pressExt(scan::F8);  // quick print on SCRN:
      h.keys.press(kEsc);         // read while the print prepares
      EXPECT_FALSE(h.run("KV6C"));
      ASSERT_EQ(h.running, "KV6P") << kind;
      EXPECT_EQ(h.at(1, 2, 7), " PRINT ");
      EXPECT_EQ(h.attr(1, 1), colour ? makeAttr(0, 7) : makeAttr(7, 0)) << kind << " title";
      EXPECT_EQ(h.attr(1, 3), colour ? makeAttr(14, 0) : makeAttr(15, 0)) << kind << " PRINT";
      EXPECT_EQ(h.attr(1, 22), colour ? makeAttr(1, 7) : makeAttr(7, 0)) << kind << " accent";
      EXPECT_EQ(h.attr(5, 10), colour ? makeAttr(0, 3) : makeAttr(7, 0)) << kind << " screen";
      EXPECT_EQ(h.attr(12, 6), colour ? makeAttr(0, 7) : makeAttr(15, 0)) << kind << " status";
      EXPECT_NE(h.row(24).find("-PRINT INTERRUPTED-"), std::string::npos) << kind << h.row(24);
      EXPECT_EQ(h.attr(24, 3), colour ? makeAttr(14, 0) : makeAttr(7, 0)) << kind << " prompt";
    }
    {
      Package h(s);
      h.openSample();
      h.keys.pressExt(scan::F8);  // the keys run out at the first page's wait
      EXPECT_FALSE(h.run("KV6C"));
      ASSERT_EQ(h.running, "KV6P") << kind;
      ASSERT_NE(h.screenText().find("Press Any Key When Ready"), std::string::npos) << kind;
      EXPECT_EQ(h.attr(4, 10), makeAttr(7, 0)) << kind << " report page";
      EXPECT_EQ(h.attr(20, 70), makeAttr(7, 0)) << kind << " report page";
    }
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// The print program: the progress screen shows the name from column 22 up to the product title at
// column 56; the printed report's first heading line carries the whole name.
TEST(ConfigReach, FortyCharacterCompanyNameInThePrintProgram) {
  Settings s;
  s.company = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz";
  {
    Package h(s);
    h.openSample();
    h.keys.pressExt(scan::F8);
    h.keys.press(kEsc);  // holds the progress screen
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_EQ(h.running, "KV6P");
    EXPECT_EQ(h.at(1, 22, 54), s.company.substr(0, 34) + "ADVANCED VELTRANE 6 ");
  }
  {
    Package h(s);
    h.install("B/PRINTER.KVO", "B:SCREEN.KVO");
    h.openSample();
    h.keys.pressExt(scan::F8);
    EXPECT_FALSE(h.run("KV6C"));
    const std::string out = h.readFile("LPT1.PRN");
    const auto line = out.find(s.company);
    ASSERT_NE(line, std::string::npos) << out.substr(0, 400);
    EXPECT_EQ(out.find(s.company, line + 1), std::string::npos) << "first page only";
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// A configuration file edited by hand may name a data drive that is not a letter. The chooser
// takes it as the default drive, and a calendar saved there cannot be written (bad file name):
// the user must not be sent back to the main menu as if it had been saved.
TEST(ConfigReach, CalendarSavedOnADataDriveThatIsNotALetterIsNotLostSilently) {
  for (const char* drive : {"1", "?", "*"}) {
    Settings s;
    s.drive = drive;
    Package h(s);
    h.keys.type("2\rNEW\r");  // the chooser's default drive, a new calendar
    h.keys.type("\r");         // save it
    EXPECT_FALSE(h.run("KV6C"));
    bool written = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(h.folder.path()))
      written = written || e.path().filename() == "NEW.KVC";
    const bool told = h.row(24).find_first_not_of(' ') != std::string::npos;
    EXPECT_TRUE(written || told) << "drive " << drive << ": nothing written, nothing said\n"
                                 << h.screenText();
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// Symbols typed on the configuration screen, as characters and as codes, are what the
// scheduler draws next in the same session.
TEST(ConfigReach, SymbolsTypedOnTheConfigurationScreenReachTheGraphAtOnce) {
  Settings s;
  Package h(s);
  h.keys.type("1\r");
  for (int k = 0; k < 3; ++k) h.keys.press(kTab);
  h.keys.type("#  ");  // critical: a character (its code replaces it)
  h.keys.type("219");  // non-critical: a code
  h.keys.type("  0");  // float: code 0
  h.keys.type("@  ");  // finished
  h.keys.type("\r");
  h.openSample();
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6S");
  using A = std::array<uint8_t, 3>;
  auto three = [&](int r) {
    return A{h.machine.screen.charAt(r, 71), h.machine.screen.charAt(r, 72),
             h.machine.screen.charAt(r, 73)};
  };
  EXPECT_EQ(three(19), (A{219, 219, 219})) << "normal";
  EXPECT_EQ(three(20), (A{'#', '#', '#'})) << "critical";
  EXPECT_EQ(three(21), (A{0, 0, 0})) << "float";
  EXPECT_EQ(three(22), (A{'@', '@', '@'})) << "finished";
  EXPECT_EQ(h.machine.screen.charAt(5, 35), '@') << "task 1 is finished: " << h.row(5);
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// The installation text of the configuration is the second item of line 2 of every data file
// the programs write: a calendar (main menu), the project and its tasks (scheduler), an output
// profile (report menu).
TEST(ConfigReach, InstallationTextReachesEveryFileWritten) {
  Settings s;
  s.installation = "ELM STREET BUILDERS 7";
  struct Case {
    const char* keys;
    const char* file;
  };
  for (const Case& c : {Case{"2\rNEWCAL\r\r", "B:NEWCAL.KVC"}, Case{"4\r1\r\rS\r\r", "B:HOUSE.KVP"},
                        Case{"5\r1\rNEWPRO\rLPT2:\r", "B:NEWPRO.KVO"}}) {
    Package h(s);
    h.keys.type(c.keys);
    EXPECT_FALSE(h.run("KV6C"));
    ASSERT_TRUE(h.hasFile(c.file)) << c.file << "\n" << h.screenText();
    const std::string bytes = h.readFile(c.file);
    const auto line2 = bytes.find("\r\n") + 2;
    EXPECT_EQ(bytes.substr(line2, bytes.find("\r\n", line2) - line2),
              "\"2.0\",\"ELM STREET BUILDERS 7\"")
        << c.file;
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// An older "1.0" configuration ends after the symbols: the scheduler then shows its help panel
// and the time graph first, and the rest of the file still reaches every screen.
TEST(ConfigReach, OlderConfigurationGivesTheSchedulerItsHelpPanelAndGraph) {
  Settings s;
  s.display = "M";
  s.symbols[3] = 176;  // finished
  std::string text = configText(s);
  text.replace(text.find("2.0"), 3, "1.0");
  text.resize(text.rfind("\"Y\"\r\n"));  // drop the two scheduler lines
  Package h(s);
  h.putFile("CONFIG.KV6", text);
  h.openSample();
  EXPECT_FALSE(h.run("KV6C"));
  ASSERT_EQ(h.running, "KV6S") << h.screenText();
  EXPECT_EQ(h.at(1, 2, 6), " MENU ");
  EXPECT_EQ(h.at(1, 10, 7), " GRAPH ");
  EXPECT_EQ(h.machine.screen.charAt(22, 71), 176);
  EXPECT_EQ(h.attr(1, 1), makeAttr(7, 0)) << "display kind M";
}

}  // namespace
}  // namespace kv6
