// Resource files: both layouts, short files, sorting and writing.
#include "common/resource_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kv6 {
namespace {

// A resource file of `entries` entries "R<i>", with `marker` after the type word when given.
std::string resourceBytes(int entries, const std::string& marker = "") {
  // Without a marker the items after the type word are all entry data, which is the current
  // layout; a marker puts one extra item in front of them and makes the older one.
  std::string out = "\"RESOURCE\"\r\n";
  if (!marker.empty()) out += "\"" + marker + "\"\r\n";
  // The numbers are not padded, so file order differs from character order: "R10" sorts before
  // "R2". Costs are ten times the entry number, so entry 60 costs "600".
  for (int i = 1; i <= entries; ++i)
    out += "\"R" + std::to_string(i) + "\",\"Desc " + std::to_string(i) + "\",\"" +
           std::to_string(i * 10) + "\"\r\n";
  return out;
}

// The tables are indexed from 1, so the first entry lands in slot 1 and the last in slot 60. No
// read fails because 60 entries supply all 180 items.
TEST(ResourceFile, CurrentLayoutReadsSixtyEntries) {
  SessionState s;
  ResourceFileRead r = parseResourceFile(resourceBytes(60), s, ResourceReading::launch);
  EXPECT_FALSE(r.wrongFile || r.olderLayout || r.unconverted);
  EXPECT_EQ(r.failedReads, 0);
  EXPECT_EQ(s.resourceCodes[1], "R1");
  EXPECT_EQ(s.resourceDescriptions[60], "Desc 60");
  EXPECT_EQ(s.resourceCosts[60], "600");
}

// The definition reads the older layout and sets olderLayout; the launch reports the same bytes as
// unconverted.
TEST(ResourceFile, OlderLayoutIsReadByTheDefinitionAndRefusedByTheLaunch) {
  for (const char* marker : {"$", "K", "M"}) {
    SessionState def;
    ResourceFileRead r =
        parseResourceFile(resourceBytes(30, marker), def, ResourceReading::definition);
    EXPECT_TRUE(r.olderLayout) << marker;
    EXPECT_FALSE(r.unconverted) << marker;
    EXPECT_EQ(def.resourceCodes[1], "R1") << marker;
    EXPECT_EQ(def.resourceCosts[30], "300") << marker;
    EXPECT_EQ(def.resourceCodes[31], "") << marker;
    // Each of the 30 absent entries costs three failed reads, one per field: 30 x 3 = 90.
    EXPECT_EQ(r.failedReads, 90) << marker;  // entries 31-60 read past the end

    SessionState launch;
    r = parseResourceFile(resourceBytes(30, marker), launch, ResourceReading::launch);
    EXPECT_TRUE(r.unconverted) << marker;
  }
}

TEST(ResourceFile, AMarkerCodeFirstInAWholeCurrentFileIsACode) {
  // An older file brought in the code "$", "K" or "M"; saved, it stands first (sorted) in the
  // current layout. Both readers take it as the code of entry 1, so the converted file launches.
  for (const char* code : {"$", "K", "M"}) {
    SessionState older;
    std::string bytes = resourceBytes(30, "$");
    // The search includes both quotes, so it matches only the code of entry 1 and not "R10" or
    // "Desc 1".
    bytes.replace(bytes.find("\"R1\""), 4, std::string("\"") + code + "\"");
    ResourceFileRead r = parseResourceFile(bytes, older, ResourceReading::definition);
    ASSERT_TRUE(r.olderLayout) << code;
    ASSERT_EQ(older.resourceCodes[1], code);
    // "$", "K" and "M" all sort below "R", so the replaced code stays in slot 1. The sorted table
    // is then what both readers must give back.
    sortResourceTable(older);
    const std::string converted = resourceFileText(older);

    for (ResourceReading reading : {ResourceReading::definition, ResourceReading::launch}) {
      SessionState s;
      r = parseResourceFile(converted, s, reading);
      EXPECT_FALSE(r.olderLayout) << code;
      EXPECT_FALSE(r.unconverted) << code;
      EXPECT_EQ(s.resourceCodes, older.resourceCodes) << code;
      EXPECT_EQ(s.resourceDescriptions, older.resourceDescriptions) << code;
    }
  }
  // One item more or less than a whole current file: still the older layout.
  for (int entries : {30, 60}) {
    // With the marker, 30 entries make 1 + 90 = 91 items and 60 make 1 + 180 = 181. A whole
    // current file has exactly 180 after the type word, so a marker followed by 180 more is still
    // a marker.
    SessionState s;
    EXPECT_TRUE(parseResourceFile(resourceBytes(entries, "K"), s, ResourceReading::launch)
                    .unconverted)
        << entries;
  }
}

TEST(ResourceFile, LaunchAcceptsThirtyEntriesButNotFewer) {
  struct Case {
    int entries;
    bool unconverted;
  };
  for (Case c : {Case{30, false}, Case{45, false}, Case{29, true}, Case{0, true}}) {
    SessionState s;
    ResourceFileRead r = parseResourceFile(resourceBytes(c.entries), s, ResourceReading::launch);
    EXPECT_EQ(r.unconverted, c.unconverted) << c.entries;
  }
  // A file cut in the middle of entry 30 is not whole.
  std::string cut = resourceBytes(30);
  // The last comma and quote stand before the cost of entry 30, so the cut leaves its code and
  // description but no cost: 89 items instead of 90.
  cut = cut.substr(0, cut.rfind(",\""));
  SessionState s;
  EXPECT_TRUE(parseResourceFile(cut, s, ResourceReading::launch).unconverted);
}

TEST(ResourceFile, WrongTypeWordLeavesTheTableEmpty) {
  SessionState s;
  // An entry left from an earlier file must be cleared even when the new file is refused, and none
  // of the refused file's items may reach slot 1.
  s.resourceCodes[5] = "OLD";
  int rings = 0;
  ResourceFileRead r = parseResourceFile("\"CALENDAR\"\r\n\"A\",\"B\",\"C\"\r\n", s,
                                         ResourceReading::definition, [&] { ++rings; });
  EXPECT_TRUE(r.wrongFile);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(s.resourceCodes[5], "");
  EXPECT_EQ(s.resourceCodes[1], "");
}

TEST(ResourceFile, SortByCharacterCodesWithEmptiesLast) {
  SessionState s;
  const char* codes[] = {"9", "", "B", "10", "", "A", "1"};
  for (int i = 0; i < 7; ++i) {
    s.resourceCodes[i + 1] = codes[i];
    s.resourceDescriptions[i + 1] = std::string("d") + codes[i];
  }
  // 0x82 is negative where char is signed, so the sort must compare characters as unsigned. Slot
  // 60 also shows that the whole table is sorted, not just its first slots.
  s.resourceCodes[60] = "\x82";  // a character above the letters still sorts before empties
  sortResourceTable(s);
  const char* expected[] = {"1", "10", "9", "A", "B", "\x82"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.resourceCodes[i + 1], expected[i]) << i;
    // The sixth code was given no description, so descriptions are compared for the first five
    // only; they show that an entry's fields move together.
    if (i < 5) {
      EXPECT_EQ(s.resourceDescriptions[i + 1], std::string("d") + expected[i]);
    }
  }
  for (int i = 7; i <= kMaxResources; ++i) EXPECT_EQ(s.resourceCodes[i], "") << i;
}

TEST(ResourceFile, WritesTheCurrentLayoutThatTheLaunchAccepts) {
  SessionState s;
  parseResourceFile(resourceBytes(30, "$"), s, ResourceReading::definition);
  std::string text = resourceFileText(s);
  // The table is not sorted here, so "R2" follows "R1" directly: the writer keeps table order and
  // leaves sorting to its caller.
  EXPECT_TRUE(text.starts_with("\"RESOURCE\"\r\n\"R1\",\"Desc 1\",\"10\"\r\n\"R2\"")) << text;
  // Unused slots are written as three empty items, which fills the file up to 60 entries and lets
  // the launch read it back with no failed reads.
  EXPECT_NE(text.find("\r\n\"\",\"\",\"\"\r\n"), std::string::npos);
  SessionState again;
  ResourceFileRead r = parseResourceFile(text, again, ResourceReading::launch);
  EXPECT_FALSE(r.unconverted);
  EXPECT_EQ(r.failedReads, 0);
  EXPECT_EQ(again.resourceCodes, s.resourceCodes);
  EXPECT_EQ(again.resourceCosts, s.resourceCosts);
}

// Only the exact single character counts: the case matters, and a longer code that begins with a
// marker does not match.
TEST(ResourceFile, MarkerCodesAreRecognised) {
  for (const char* c : {"$", "K", "M"}) EXPECT_TRUE(isOlderLayoutMarker(c)) << c;
  for (const char* c : {"", "KK", "$1", "A", "m"}) EXPECT_FALSE(isOlderLayoutMarker(c)) << c;
}

}  // namespace
}  // namespace kv6
