// The configuration screen: symbol fields, refusals, when the file is written and how.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config_file.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::kTab;
using test::linesOf;
using test::MenuHarness;

// Opens the configuration screen from the main menu and works it by keystrokes alone. A test puts
// its files and queues its keys first, then calls run, which returns false here because the keys
// run out while a screen still waits. After that the test reads the screen rows, the session or
// CONFIG.KV6. Rows are strings counted from 0, so offset 39 is screen column 40.
struct AtConfiguration : MenuHarness {
  AtConfiguration() {
    returnToMenu();  // no title screen
    keys.type("1\r");
  }
  // The cursor starts in field 1, the company name, so field n is n - 1 tabs away: the nine
  // symbols are fields 4 to 12, and the last two answers are 13 and 14.
  void toField(int n) { tabs(n - 1); }
};

TEST(ConfigurationScreen, ShowsTheStoredValuesWithEachSymbolBesideItsCode) {
  AtConfiguration h;
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(2).substr(29, 26), "INSTALLATION/CONFIGURATION");
  EXPECT_EQ(h.row(4).substr(29, 15), "Example Company");
  EXPECT_EQ(h.row(5).substr(29, 1), "C");
  EXPECT_EQ(h.row(8).substr(39, 3), " 61");
  EXPECT_EQ(h.row(8).substr(45, 3), " = ");
  EXPECT_EQ(h.row(16).substr(45, 3), " * ");
  EXPECT_EQ(h.row(18).substr(4, 39), "   Scheduler Program Default Options   ");
  EXPECT_EQ(h.row(20).substr(45, 27), " G=GRAPH, T=TASKS, L=LEVEL ");
}

TEST(ConfigurationScreen, OneCharacterBecomesItsCodeWithTheCharacterBeside) {
  AtConfiguration h;
  h.toField(4);
  h.keys.type("#  ");  // "#" and two blanks fill the field; leaving it stores it
  EXPECT_FALSE(h.run("KV6C"));
  // 35 is the character code of "#". The digits replace what was typed and the character moves
  // beside them.
  EXPECT_EQ(h.row(8).substr(39, 3), " 35");
  EXPECT_EQ(h.row(8).substr(45, 3), " # ");
  EXPECT_EQ(h.machine.screen.cursorRow(), 9);  // on to the next symbol
}

TEST(ConfigurationScreen, CodesAbove255AreRefusedWithMessage4) {
  AtConfiguration h;
  h.toField(4);
  // 255 is the highest code one character can have, so 256 is the first value to be refused.
  h.keys.type("256");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_NE(h.row(24).find("ERROR-004"), std::string::npos);
  EXPECT_EQ(h.machine.screen.cursorRow(), 8);  // the cursor stays in the field
}

TEST(ConfigurationScreen, ReturnWithoutTypingWritesNothing) {
  AtConfiguration h;
  // An unusual but valid file: any rewrite would change its bytes.
  const std::string odd = "\"CONFIG\"\r\n\"2.0\",\"X\"\r\n\"Co\",\"C\",\"B\"\r\n\"61\",\"45\",\"46\","
                          "\"58\",\"60\",\"62\",\"88\",\"83\",\"42\",\"N\",\"T\"\r\n";
  // Put before the run, so that the screen reads this file. Written back it would have 16 lines
  // and codes like " 61" with a blank.
  h.putFile("CONFIG.KV6", odd);
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ");
  EXPECT_EQ(h.readFile("CONFIG.KV6"), odd);
}

TEST(ConfigurationScreen, EscapeLeavesWithoutWriting) {
  AtConfiguration h;
  // Read before the run, as the name typed below does change the field on the screen.
  const std::string before = h.readFile("CONFIG.KV6");
  h.keys.type("New Name");
  h.keys.press(kEsc);
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.readFile("CONFIG.KV6"), before);
  EXPECT_EQ(h.session.companyName, "Example Company");
}

TEST(ConfigurationScreen, Release1FileIsWrittenBackAs16LinesWithItsInstallationText) {
  AtConfiguration h;
  h.putFile("CONFIG.KV6",
            "\"CONFIG\"\r\n\"1.0\",\"SERIAL 0042, OLD\"\r\n\"Old Co\"\r\n\"M\"\r\n\"B\"\r\n"
            "\" 61\"\r\n\" 45\"\r\n\" 46\"\r\n\" 58\"\r\n\" 60\"\r\n\" 62\"\r\n\" 88\"\r\n"
            "\" 83\"\r\n\" 42\"\r\n");
  // As long as "Old Co", so typing over it leaves no letters of the old name behind.
  h.keys.type("New Co");
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  std::vector<std::string> lines = linesOf(h.readFile("CONFIG.KV6"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[1], "\"2.0\",\"SERIAL 0042, OLD\"");
  EXPECT_EQ(lines[2], "\"New Co\"");
  EXPECT_EQ(lines[3], "\"M\"");
  EXPECT_EQ(lines[14], "\"Y\"");
  EXPECT_EQ(lines[15], "\"G\"");
}

TEST(ConfigurationScreen, CodesAreWrittenAsTheirLastThreeCharacters) {
  AtConfiguration h;
  h.toField(4);
  // Three digits fill a field and the cursor moves on by itself, so no tab is needed between the
  // two codes. Symbol 3 is not touched and must keep 46.
  h.keys.type("007219");  // symbol 1 = code 7, symbol 2 = code 219
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  std::vector<std::string> lines = linesOf(h.readFile("CONFIG.KV6"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[5], "\" 7\"");
  EXPECT_EQ(lines[6], "\"219\"");
  EXPECT_EQ(lines[7], "\" 46\"");
  EXPECT_EQ(h.session.symbolCodes[1], 7);
  EXPECT_EQ(h.session.symbolCodes[2], 219);
}

TEST(ConfigurationScreen, SavedDisplayKindTakesEffectAtOnce) {
  AtConfiguration h;
  h.toField(2);
  h.keys.type("M\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.session.displayMode, "M");
  EXPECT_EQ(linesOf(h.readFile("CONFIG.KV6"))[3], "\"M\"");
  // The main menu is drawn monochrome: the title bar is white on black.
  EXPECT_EQ(h.machine.screen.attrAt(1, 1), makeAttr(7, 0));
}

TEST(ConfigurationScreen, InvalidDisplayKindDriveAndAnswersAreRefused) {
  struct Case {
    int field;
    const char* typed;
    const char* message;
  };
  // One wrong answer for each rule, each with its own message number.
  for (Case c : {Case{2, "X", "ERROR-002"}, Case{3, "1", "ERROR-003"},
                 Case{13, "Q", "ERROR-025"}, Case{14, "X", "ERROR-039"}}) {
    AtConfiguration h;
    h.toField(c.field);
    h.keys.type(c.typed);
    h.keys.type("\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_NE(h.row(24).find(c.message), std::string::npos) << c.field << " " << c.typed;
  }
}

}  // namespace
}  // namespace kv6
