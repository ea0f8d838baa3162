// CONFIG.KV6: reading, the release "1.0" upgrade, the demo's adjustments and writing back.
#include "common/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv6 {
namespace {

// Follows the configuration along its whole path: file text is parsed into a ConfigFile, that is
// applied to a session, and the session is turned back into a ConfigFile and written as text.
// Parsing leaves the items as they stand in the file; the upgrade, the check of the drive and the
// demo's adjustments show up in the session after applyConfigFile. Tests of those rules therefore
// look at the session, while tests of the layout compare the written text.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Fourteen lines: type, release, company, display kind, drive and nine symbol codes. The help menu
// and initial screen items are absent, which is why the upgraded file grows to 16.
const std::string kRelease1File = crlf({"\"CONFIG\"", "\"1.0\",\"OLD SITE 17, FLOOR 2\"",
                                        "\"Acme Works\"", "\"C\"", "\"B\"", "\" 61\"", "\" 45\"",
                                        "\" 46\"", "\" 58\"", "\" 60\"", "\" 62\"", "\" 88\"",
                                        "\" 83\"", "\" 42\""});

TEST(ConfigFile, ADataDriveThatIsNotOneLetterStaysB) {
  const std::pair<const char*, const char*> cases[] = {
      {"C", "C"}, {"x", "X"}, {"1", "B"}, {"?", "B"}, {"*", "B"}, {"", "B"}, {"CD", "B"}};
  for (const auto& [item, drive] : cases) {
    // A fresh config and session for every case, so that a "B" cannot be left over from the case
    // before.
    ConfigFile config;
    config.dataDrive = item;
    SessionState session;
    applyConfigFile(config, session);
    EXPECT_EQ(session.dataDrive, drive) << "item \"" << item << "\"";
  }
}

TEST(ConfigFile, Release1FileIsUpgradedInTheSessionAndWrittenBackAs16Lines) {
  ConfigFile config;
  ASSERT_TRUE(parseConfigFile(kRelease1File, config));
  EXPECT_EQ(config.installationText, "OLD SITE 17, FLOOR 2");
  EXPECT_EQ(config.helpMenu, "");

  SessionState session;
  applyConfigFile(config, session);
  EXPECT_EQ(session.formatVersion, "2.0");
  EXPECT_EQ(session.helpMenu, "Y");
  EXPECT_EQ(session.initialScreen, "G");
  EXPECT_EQ(session.symbolCodes[1], 61);
  EXPECT_EQ(session.symbolCodes[9], 42);

  std::string written = configFileText(configOfSession(session));
  int lines = 0;
  for (std::size_t p = 0; (p = written.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 16);
  // The first line takes 10 characters with its line end and the second 30, so 44 characters reach
  // four into the company line. The comma inside the installation text must not have split it.
  EXPECT_EQ(written.substr(0, 44), "\"CONFIG\"\r\n\"2.0\",\"OLD SITE 17, FLOOR 2\"\r\n\"Acm");
  EXPECT_NE(written.find("\r\n\"Y\"\r\n\"G\"\r\n"), std::string::npos);
}

TEST(ConfigFile, WrongTypeWordLeavesTheValuesAndRings) {
  ConfigFile config;
  config.companyName = "kept";
  int rings = 0;
  EXPECT_FALSE(parseConfigFile("\"CALENDAR\"\r\n\"2.0\",\"\"\r\n", config, [&] { ++rings; }));
  EXPECT_EQ(config.companyName, "kept");
  EXPECT_EQ(rings, 1);
}

TEST(ConfigFile, SymbolCodesAreWrittenAsTheirLastThreeCharacters) {
  struct Case {
    double code;
    const char* text;
  };
  // The text is a blank and the whole number, cut to its last three characters: 7 gives the two
  // characters " 7", 61 gives " 61", and " 219" loses its blank. 35.4 drops its fraction before
  // the cut, or "5.4" would remain.
  for (Case c : {Case{7, " 7"}, Case{61, " 61"}, Case{219, "219"}, Case{0, " 0"},
                 Case{100, "100"}, Case{35.4, " 35"}}) {
    EXPECT_EQ(symbolCodeText(c.code), c.text) << c.code;
  }
  EXPECT_EQ(symbolCodeOf(" 61"), 61);
  EXPECT_EQ(symbolCodeOf("219"), 219);
  EXPECT_EQ(symbolCodeOf("99999"), 32767);  // held within 16 bits, never wrapped
}

TEST(ConfigFile, WrittenFileReadsBackTheSameValues) {
  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "SITE, \"MAIN\"";
  session.companyName = "Lower case, Kept";
  session.displayMode = "N";
  session.dataDrive = "C";
  // Codes 201 to 209 with a 7 in fourth place: all differ, so two swapped symbols would be
  // noticed, and the 7 takes the short form " 7" through the file.
  for (int k = 1; k <= 9; ++k) session.symbolCodes[k] = static_cast<int16_t>(k == 4 ? 7 : 200 + k);
  session.helpMenu = "N";
  session.initialScreen = "L";
  ConfigFile back;
  ASSERT_TRUE(parseConfigFile(configFileText(configOfSession(session)), back));
  SessionState again;
  applyConfigFile(back, again);
  EXPECT_EQ(again.companyName, "Lower case, Kept");
  EXPECT_EQ(again.installationText, "SITE, 'MAIN'");  // a quote cannot be held in an item
  EXPECT_EQ(again.displayMode, "N");
  EXPECT_EQ(again.dataDrive, "C");
  EXPECT_EQ(again.symbolCodes, session.symbolCodes);
  EXPECT_EQ(again.helpMenu, "N");
  EXPECT_EQ(again.initialScreen, "L");
}

TEST(ConfigFile, DemoAnswersForceTheDisplayKindAndTheSchedulerDefaults) {
  struct Case {
    const char* demoColour;
    const char* fileMode;
    const char* shown;
  };
  // "Y" turns M and N into C but lets D stand; "N" turns whatever the file says into M; an empty
  // answer leaves the file's value alone. Help menu and initial screen are forced to Y and G with
  // either answer.
  for (Case c : {Case{"Y", "M", "C"}, Case{"Y", "N", "C"}, Case{"Y", "D", "D"},
                 Case{"N", "D", "M"}, Case{"N", "C", "M"}, Case{"", "N", "N"}}) {
    ConfigFile config;
    config.formatVersion = "2.0";
    config.displayMode = c.fileMode;
    config.helpMenu = "N";
    config.initialScreen = "T";
    SessionState session;
    session.demoColour = c.demoColour;
    if (*c.demoColour) session.demoScript = "SCRIPT1.FIL";
    applyConfigFile(config, session);
    EXPECT_EQ(session.displayMode, c.shown) << c.demoColour << " " << c.fileMode;
    EXPECT_EQ(session.helpMenu, *c.demoColour ? "Y" : "N");
    EXPECT_EQ(session.initialScreen, *c.demoColour ? "G" : "T");
  }
}

TEST(ConfigFile, Release2FileIsWrittenBackByteForByte) {
  ConfigFile config;
  std::string bytes = crlf({"\"CONFIG\"", "\"2.0\",\"X\"", "\"Co\"", "\"C\"", "\"B\"", "\" 61\"",
                            "\" 45\"", "\" 46\"", "\" 58\"", "\" 60\"", "\" 62\"", "\" 88\"",
                            "\" 83\"", "\" 42\"", "\"Y\"", "\"G\""});
  ASSERT_TRUE(parseConfigFile(bytes, config));
  // No session is involved, so the items pass through as text. The bytes can match because the
  // source already has one quoted item a line, except for the release line.
  EXPECT_EQ(configFileText(config), bytes);
}

}  // namespace
}  // namespace kv6
