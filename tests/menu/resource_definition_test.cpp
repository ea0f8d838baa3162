// The resource definition screen: the list, new and existing codes, deleting, paging, the full
// table, both file layouts and the refused marker codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::kTab;
using test::linesOf;
using test::MenuHarness;

// A resource file of `count` entries with codes C01, C02 ... after an optional marker.
std::string resourceFile(int count, const std::string& marker = "") {
  std::string out = "\"RESOURCE\"\r\n";
  if (!marker.empty()) out += "\"" + marker + "\"\r\n";
  for (int i = 1; i <= count; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    out += "\"C" + n + "\",\"Item " + n + "\",\"" + std::to_string(i) + ".5\"\r\n";
  }
  return out;
}

struct AtResources : MenuHarness {
  AtResources() {
    returnToMenu();
    keys.type("3\r");
  }
};

TEST(ResourceDefinition, EntriesAreSavedSortedByCharacterCodes) {
  AtResources h;
  h.keys.type("STAFF\r");
  h.resourceEntry("9", "Nine", "90");
  h.resourceEntry("A", "Alpha", "5");
  h.resourceEntry("10", "Ten", "100");
  h.keys.type("\r");  // an empty code saves
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
  std::vector<std::string> lines = linesOf(h.readFile("B:STAFF.KVR"));
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(lines[0], "\"RESOURCE\"");
  EXPECT_EQ(lines[1], "\"10\",\"Ten\",\"100\"");
  EXPECT_EQ(lines[2], "\"9\",\"Nine\",\"90\"");
  EXPECT_EQ(lines[3], "\"A\",\"Alpha\",\"5\"");
  for (int k = 4; k <= 60; ++k) EXPECT_EQ(lines[k], "\"\",\"\",\"\"") << k;
}

TEST(ResourceDefinition, ListShowsCodeDescriptionAndCostInTwoColumns) {
  AtResources h;
  h.putFile("B:STAFF.KVR", resourceFile(20));
  h.keys.type("STAFF\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(2).substr(1, 19), " File Name: B:STAFF");
  EXPECT_EQ(h.row(2).substr(29, 25), " RESOURCE SPECIFICATIONS ");
  EXPECT_EQ(h.row(5).substr(2, 3), "C01");
  EXPECT_EQ(h.row(5).substr(9, 7), "Item 01");
  EXPECT_EQ(h.row(5).substr(26, 11), "       1.50");
  EXPECT_EQ(h.row(9).substr(42, 3), "C20");  // entry 20 = 16 + 4, right column
  EXPECT_EQ(h.row(9).substr(66, 11), "      20.50");
  EXPECT_EQ(h.row(25).substr(13, 15), "F1=FWD  F3=BACK");
}

TEST(ResourceDefinition, LongItemsOfAFileStayInTheirColumn) {
  AtResources h;
  // Entry 1 (left column) and entry 16 (right column, same row) with items far longer than
  // the forms allow, and a cost too large for its picture.
  std::string file = "\"RESOURCE\"\r\n\"AAAAAAAAAA\",\"" + std::string(40, 'd') + "\",\"1E30\"\r\n";
  for (int i = 2; i <= 15; ++i) file += "\"B" + std::to_string(10 + i) + "\",\"\",\"\"\r\n";
  file += "\"ZZZZZZZZZZ\",\"" + std::string(40, 'e') + "\",\"1E30\"\r\n";
  h.putFile("B:STAFF.KVR", file);
  h.keys.type("STAFF\r");
  EXPECT_FALSE(h.run("KV6C"));
  const std::string r5 = h.row(5);
  EXPECT_EQ(r5.substr(2, 7), "AAAAAA ");            // code cut before the description
  EXPECT_EQ(r5.substr(9, 17), std::string(17, 'd'));
  EXPECT_EQ(r5[26], '%');                            // the cost, too wide, marked as such
  EXPECT_EQ(r5.substr(39, 4), "   Z");               // the left cost ends at column 39
  EXPECT_EQ(r5.substr(42, 7), "ZZZZZZ ");
  EXPECT_EQ(r5[66], '%');
  EXPECT_EQ(h.row(6).substr(0, 3), "  B");           // nothing ran onto the next row
}

TEST(ResourceDefinition, F1AndPgDnShowEntries31To60AndF3ComesBack) {
  struct Case {
    std::vector<uint8_t> keys;
    const char* leftTop;
  };
  for (Case c : {Case{{scan::F1}, "C31"}, Case{{scan::PgDn}, "C31"},
                 Case{{scan::F1, scan::F1}, "C31"}, Case{{scan::F1, scan::F3}, "C01"},
                 Case{{scan::F3}, "C01"}, Case{{scan::PgDn, scan::PgUp}, "C01"}}) {
    AtResources h;
    h.putFile("B:STAFF.KVR", resourceFile(50));
    h.keys.type("STAFF\r");
    for (uint8_t k : c.keys) h.keys.pressExt(k);
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.row(5).substr(2, 3), c.leftTop) << c.keys.size();
  }
}

TEST(ResourceDefinition, ExistingCodeOpensItsEntry) {
  AtResources h;
  h.putFile("B:STAFF.KVR", resourceFile(3));
  h.keys.type("STAFF\rc02\r");  // letters appear in upper case
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(21).substr(34, 7), "Item 02");
  EXPECT_EQ(h.row(22).substr(34, 3), "2.5");
  EXPECT_EQ(h.row(23).substr(10, 40), " Enter Desired Changes And Press RETURN ");
}

TEST(ResourceDefinition, BlankingBothFieldsDeletesTheEntry) {
  AtResources h;
  h.putFile("B:STAFF.KVR", resourceFile(3));
  h.keys.type("STAFF\rC02\r");
  h.keys.type(std::string(20, ' ') + std::string(7, ' '));  // both fields blanked
  h.keys.type("\r\r");  // store, then save with an empty code
  EXPECT_FALSE(h.run("KV6C"));
  std::vector<std::string> lines = linesOf(h.readFile("B:STAFF.KVR"));
  EXPECT_EQ(lines[1].substr(0, 5), "\"C01\"");
  EXPECT_EQ(lines[2].substr(0, 5), "\"C03\"");  // the others close up in code order
  EXPECT_EQ(lines[3], "\"\",\"\",\"\"");
}

TEST(ResourceDefinition, EscapeInANewEntryLeavesNoTrace) {
  AtResources h;
  h.putFile("B:STAFF.KVR", resourceFile(2));
  h.keys.type("STAFF\rNEW\rhalf typed");
  h.keys.press(kEsc);
  h.keys.type("\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.readFile("B:STAFF.KVR").find("NEW"), std::string::npos);
  EXPECT_EQ(h.session.resourceCodes[3], "");
}

TEST(ResourceDefinition, The61stCodeGivesMessage31) {
  AtResources h;
  h.putFile("B:STAFF.KVR", resourceFile(60));
  h.keys.type("STAFF\rZZZZ\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_NE(h.row(24).find("ERROR-031"), std::string::npos);
  EXPECT_EQ(h.row(22).find("Resource Cost"), std::string::npos);  // no entry form
}

TEST(ResourceDefinition, OneCharacterMarkerCodesAreRefusedWithTheBell) {
  struct Case {
    const char* code;
    bool refused;
  };
  // "k" appears as "K"; longer codes beginning with a marker are ordinary codes.
  for (Case c : {Case{"$", true}, Case{"K", true}, Case{"M", true}, Case{"k", true},
                 Case{"KG", false}, Case{"$1", false}, Case{"N", false}}) {
    AtResources h;
    h.keys.type(std::string("STAFF\r") + c.code + "\r");
    EXPECT_FALSE(h.run("KV6C"));
    EXPECT_EQ(h.row(22).find("Resource Cost") == std::string::npos, c.refused) << c.code;
    EXPECT_EQ(h.display.bells(), c.refused ? 1u : 0u) << c.code;
  }
}

TEST(ResourceDefinition, OlderLayoutIsReadAndSavedInTheCurrentLayout) {
  AtResources h;
  h.putFile("B:OLD.KVR", resourceFile(30, "$"));
  h.keys.type("OLD\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.row(5).substr(2, 3), "C01");
  EXPECT_EQ(h.row(19).substr(42, 3), "C30");
  // The short file's 90 failed reads never fill the error log: each is logged and the count
  // goes back to 0, so they keep to the first two entries.
  EXPECT_EQ(h.session.errorNumbers[2], 62);
  EXPECT_EQ(h.session.errorNumbers[3], 0);

  h.keys.type("3\rOLD\r\r");  // open it again and save
  EXPECT_FALSE(h.run("KV6C"));
  std::vector<std::string> lines = linesOf(h.readFile("B:OLD.KVR"));
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(lines[1], "\"C01\",\"Item 01\",\"1.5\"");
  EXPECT_EQ(lines[30], "\"C30\",\"Item 30\",\"30.5\"");
  EXPECT_EQ(lines[31], "\"\",\"\",\"\"");
}

TEST(ResourceDefinition, EscapeAfterChangesAsksBeforeLeaving) {
  AtResources h;
  h.keys.type("STAFF\r");
  h.resourceEntry("A", "Alpha", "5");
  h.keys.press(kEsc);
  h.keys.type("y");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_TRUE(h.onMainMenu());
  EXPECT_FALSE(h.hasFile("B:STAFF.KVR"));
}

TEST(ResourceDefinition, InvalidCostIsRefusedWithMessage8) {
  AtResources h;
  h.keys.type("STAFF\rA\rAlpha");
  h.keys.press(kTab);
  h.keys.type("12x\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_NE(h.row(24).find("ERROR-008"), std::string::npos);
  EXPECT_EQ(h.machine.screen.cursorRow(), 22);
}

}  // namespace
}  // namespace kv6
