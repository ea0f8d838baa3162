// Text data files: items, type word, release line, files cut short.
#include "common/datafile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "common/calendar_file.h"
#include "common/config_file.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "common/transfer_file.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"

namespace kv6 {
namespace {

std::vector<std::string> allItems(std::string bytes) {
  DataFileReader reader(std::move(bytes));
  std::vector<std::string> items;
  while (!reader.atEnd()) items.push_back(reader.next());
  return items;
}

using Items = std::vector<std::string>;

TEST(DataFileReader, ItemsWhateverTheirSpreadOverLines) {
  struct Case {
    const char* name;
    std::string bytes;
    Items items;
  };
  const Case cases[] = {
      {"one line", "\"A\",\"B\",\"C\"\r\n", {"A", "B", "C"}},
      {"one per line", "\"A\"\r\n\"B\"\r\n\"C\"\r\n", {"A", "B", "C"}},
      {"mixed", "\"A\",\"B\"\r\n\"C\"", {"A", "B", "C"}},
      {"comma inside quotes", "\"ACME, Inc.\",\"x\"\r\n", {"ACME, Inc.", "x"}},
      {"blanks inside quotes kept", "\"  two  words \"\r\n", {"  two  words "}},
      {"empty quoted items", "\"\",\"\"\r\n\"\"\r\n", {"", "", ""}},
      {"unquoted items", "A,B\r\nC\r\n", {"A", "B", "C"}},
      {"unquoted blanks trimmed", "  A  ,1 2 \r\n", {"A", "1 2"}},
      {"comma straight away", ",\"B\"", {"", "B"}},
      {"blanks around quoted", "\"A\" , \"B\"  \r\n \"C\"", {"A", "B", "C"}},
      {"line feeds only", "\"A\"\n\"B\"\n", {"A", "B"}},
      {"blank lines passed over", "\"A\"\r\n\r\n\r\n\"B\"\r\n", {"A", "B"}},
      // As with blank lines, line ends before an item are passed over: a comma that ends a
      // line does not make an empty item of the line end after it.
      {"comma at a line's end", "\"A\",\r\n\"B\",\r\n", {"A", "B"}},
      {"comma then blanks at a line's end", "A, \r\nB", {"A", "B"}},
      {"old end-of-file mark", "\"A\"\r\n\x1A\"B\"\r\n", {"A"}},
      {"quote never closed", "\"A\",\"BC", {"A", "BC"}},
      {"quoted then unquoted", "\"A\",7\r\n", {"A", "7"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allItems(c.bytes), c.items) << c.name;
  }
}

TEST(DataFileReader, FileCutShortGivesEmptyItems) {
  DataFileReader reader("\"CALENDAR\"\r\n\"2.0\"");
  EXPECT_TRUE(reader.checkTypeWord(typeword::calendar, BellFn{}));
  const ReleaseLine line = reader.readReleaseLine();
  EXPECT_EQ(line.release, "2.0");
  EXPECT_EQ(line.installationText, "");
  EXPECT_TRUE(reader.ranShort());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(reader.next(), "");
  EXPECT_EQ(reader.nextNumber(), 0.0f);
  EXPECT_TRUE(reader.atEnd());

  DataFileReader empty("");
  EXPECT_FALSE(empty.checkTypeWord(typeword::config, BellFn{}));
  EXPECT_TRUE(empty.wrongFile());
}

// What the reader tells of a file's shape once its items are read: whole, cut short (no item
// left), or with an item cut inside its quotes or run into what follows it.
TEST(DataFileReader, TellsAnItemCutOrRunTogether) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> items;  // read until atEnd()
    bool itemCut;
  };
  const Case cases[] = {
      {"whole", "\"A\",\"B\"\r\n\"C\"\r\n", {"A", "B", "C"}, false},
      {"blanks after a closing quote", "\"A\"  ,\"B\"  \r\n", {"A", "B"}, false},
      {"unquoted items", "A,B\r\n", {"A", "B"}, false},
      {"a byte order mark first", "\xEF\xBB\xBF\"A\",\"B\"", {"A", "B"}, false},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}, false},
      {"cut inside a quoted item", "\"A\",\"B", {"A", "B"}, true},
      {"cut by the end mark inside a quoted item", "\"A\",\"B\x1A\"", {"A", "B"}, true},
      {"letters run on after a closing quote", "\"A\"XY,\"B\"", {"A", "XY", "B"}, true},
      {"two quoted items without a comma", "\"A\"\"B\"", {"A", "B"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFileReader reader(c.bytes);
    std::vector<std::string> items;
    while (!reader.atEnd()) items.push_back(reader.next());
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(reader.itemCut(), c.itemCut);
    EXPECT_EQ(reader.damaged(), c.itemCut) << "nothing was asked for past the end";
    reader.next();
    EXPECT_TRUE(reader.damaged()) << "an item asked for past the end";
  }
}

// Any bytes at all: reading ends, every item lies within the file, no number is infinite.
TEST(DataFileReader, ArbitraryBytesNeverTrapTheReader) {
  std::mt19937 random(1983);
  const char alphabet[] = {'"', ',', '\r', '\n', ' ', '\t', '\x1A', 'A', '9', '.', 'E', '-', '\0'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
    DataFileReader reader(bytes);
    int items = 0;
    while (!reader.atEnd()) {
      ASSERT_LE(reader.next().size(), bytes.size()) << bytes;
      ASSERT_LE(++items, length + 1) << "every item uses up at least one byte";
    }
    ASSERT_EQ(reader.next(), "");
    ASSERT_TRUE(std::isfinite(reader.nextNumber()));
  }
}

TEST(DataFileReader, NumbersFromItems) {
  DataFileReader reader("\"04\",\"\",\"80\",\" 12.5\",\"abc\",\"1e40\"\r\n");
  const float expected[] = {4, 0, 80, 12.5f, 0, 3.4028235e38f};
  for (float v : expected) EXPECT_EQ(reader.nextNumber(), v);
  EXPECT_FALSE(reader.ranShort());
  reader.skip(2);
  EXPECT_TRUE(reader.ranShort());
}

// A machine whose bell can be counted.
struct BellMachine {
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("kv6-datafile-" + std::to_string(::getpid()));
  HeadlessDisplay display;
  ScriptedKeys keys;
  FolderDisk disk{(std::filesystem::create_directories(root), root)};
  FixedClock clock;
  SpoolDevices devices{disk};
  Machine machine{display, keys, disk, clock, devices};
  ~BellMachine() { std::filesystem::remove_all(root); }
};

TEST(DataFileReader, WrongTypeWordRingsOnlyWhenBeepOnAndReadsNothingMore) {
  const std::string calendar = "\"CALENDAR\"\r\n\"2.0\",\"X\"\r\n\"W\",\"W\"\r\n";
  struct Case {
    std::string_view expected;
    int16_t beepOn;
    bool matches;
    std::size_t bells;
  };
  const Case cases[] = {
      {typeword::profile, 1, false, 1},
      {typeword::profile, 0, false, 0},
      {typeword::calendar, 1, true, 0},
      {"calendar", 1, false, 1},  // compared exactly
  };
  for (const Case& c : cases) {
    BellMachine m;
    SessionState session;
    session.beepOn = c.beepOn;
    DataFileReader reader(calendar);
    EXPECT_EQ(reader.checkTypeWord(c.expected, m.machine, session), c.matches) << c.expected;
    EXPECT_EQ(m.display.bells(), c.bells) << c.expected << " beepOn " << c.beepOn;
    EXPECT_EQ(reader.wrongFile(), !c.matches);
    if (c.matches) {
      EXPECT_EQ(reader.readReleaseLine().installationText, "X");
    } else {
      EXPECT_EQ(reader.next(), "") << "nothing read beyond the type word";
      EXPECT_EQ(reader.next(), "");
      EXPECT_FALSE(reader.checkTypeWord(typeword::calendar, m.machine, session));
    }
  }
}

TEST(DataFileWriter, QuotedItemsCommasAndCrLf) {
  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "ACME, INC. 1986";
  DataFileWriter w;
  w.header(typeword::calendar, session);
  w.line({"W", "W", "N"});
  w.item("010186");
  w.endLine();
  w.item("");
  EXPECT_EQ(w.bytes(),
            "\"CALENDAR\"\r\n\"2.0\",\"ACME, INC. 1986\"\r\n\"W\",\"W\",\"N\"\r\n\"010186\"\r\n"
            "\"\"\r\n");

  DataFileWriter resource;
  resource.typeWordLine(typeword::resource);
  resource.line(std::vector<std::string>{"ENG", "Engineer", "45"});
  EXPECT_EQ(resource.bytes(), "\"RESOURCE\"\r\n\"ENG\",\"Engineer\",\"45\"\r\n");
}

// Every text survives a write and a read, in place, whatever it holds.
TEST(DataFileWriter, ItemsSurviveWriteAndRead) {
  const std::vector<std::string> texts = {"a,b", " leading", "trailing ", "", ",", "1,234.50",
                                          "  ", "LPT1:", "C:\\DATA", "x\"y", "z"};
  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "Site, 2";
  DataFileWriter w;
  w.header(typeword::profile, session);
  w.line(texts);
  for (const std::string& t : texts) w.line({t});  // and one per line

  BellMachine m;
  ASSERT_EQ(m.disk.writeFile("B:TEST.KVO", w.bytes()), 0);
  std::string bytes;
  ASSERT_EQ(m.disk.readFile("B:TEST.KVO", bytes), 0);
  DataFileReader r(bytes);
  ASSERT_TRUE(r.checkTypeWord(typeword::profile, BellFn{}));
  const ReleaseLine line = r.readReleaseLine();
  EXPECT_EQ(line.release, "2.0");
  EXPECT_EQ(line.installationText, "Site, 2");
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& t : texts) {
      // A double quote cannot be held in an item; it is written as an apostrophe so that the
      // items after it still read in place.
      const std::string expected = t == "x\"y" ? "x'y" : t;
      EXPECT_EQ(r.next(), expected) << "pass " << pass;
    }
  }
  EXPECT_TRUE(r.atEnd());
  EXPECT_FALSE(r.ranShort());
}

// The format holds neither a double quote nor the end-of-file mark inside an item: either would
// cut the item short and put every later item of the file out of place or out of reach. The
// writer puts an apostrophe for the quote and a blank for the mark.
TEST(DataFileWriter, ItemsNeverHoldAQuoteOrTheEndMark) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"x\"y", "\"x'y\""},
      {"\"", "\"'\""},
      {"\"QUOTED\", too", "\"'QUOTED', too\""},
      {std::string("a\x1A" "b"), "\"a b\""},
      {std::string("\x1A"), "\" \""},
      {"plain, text", "\"plain, text\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quotedItem(c.text), c.written);
    DataFileWriter w;
    w.line({c.text, "NEXT"});
    w.line({"LAST"});
    DataFileReader r(w.bytes());
    r.next();
    EXPECT_EQ(r.next(), "NEXT") << "the item after " << c.written << " reads in place";
    EXPECT_EQ(r.next(), "LAST");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.ranShort());
  }
}

// Every kind of text data file gives back, item for item, the texts it was written with,
// whatever they hold: separators, line ends, PC characters, a zero byte and a 40-character
// text. Only the two characters the format cannot hold change (a double quote becomes an
// apostrophe, the end-of-file mark a blank), and no item moves into another's place.
TEST(DataFileKinds, OddTextsComeBackInTheirOwnPlaces) {
  const std::string odd[] = {"a,b", "\"Q\", x", "one\r\ntwo", "\nlf", "tab\there",
                             " lead", "trail ", "M\x81ller \xFF\xDB", std::string("nul\0in", 6),
                             "z\x1Az", std::string(40, 'W'), ""};
  auto stored = [](std::string t) {
    for (char& c : t) {
      if (c == '"') c = '\'';
      if (c == '\x1A') c = ' ';
    }
    return t;
  };
  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "SITE, \"7\"";
  for (const std::string& text : odd) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const std::string want = stored(text);

    CalendarInput cal = defaultCalendar();
    cal.workDayFlags[3] = text;
    cal.holidays[1] = text;
    cal.holidays[2] = "010187";
    CalendarInput calBack;
    ASSERT_TRUE(parseCalendarFile(calendarFileText(cal, session), calBack, BellFn{}));
    EXPECT_EQ(calBack.workDayFlags[3], want);
    EXPECT_EQ(calBack.workDayFlags[4], "W");
    EXPECT_EQ(calBack.holidays[1], want);
    EXPECT_EQ(calBack.holidays[2], "010187");

    SessionState res;
    res.resourceCodes[1] = "ENG";
    res.resourceDescriptions[1] = text;
    res.resourceCosts[1] = "450";
    res.resourceCodes[60] = "LAST";
    SessionState resBack;
    const ResourceFileRead read =
        parseResourceFile(resourceFileText(res), resBack, ResourceReading::launch, BellFn{});
    EXPECT_FALSE(read.wrongFile);
    EXPECT_FALSE(read.olderLayout);
    EXPECT_EQ(resBack.resourceDescriptions[1], want);
    EXPECT_EQ(resBack.resourceCosts[1], "450");
    EXPECT_EQ(resBack.resourceCodes[60], "LAST");

    ConfigFile config;
    config.formatVersion = "2.0";
    config.companyName = text;
    config.displayMode = "C";
    config.initialScreen = "G";
    ConfigFile configBack;
    ASSERT_TRUE(parseConfigFile(configFileText(config), configBack));
    EXPECT_EQ(configBack.companyName, want);
    EXPECT_EQ(configBack.displayMode, "C");
    EXPECT_EQ(configBack.initialScreen, "G");

    SessionState project = session;
    project.projectName = text;
    project.projectLeader = "Pat";
    project.startDate = "010387";
    project.timeScale = "W";
    project.percentComplete = " 5";
    bool wrong = true;
    const ProjectDefinition def = parseProjectDefinition(projectFileBytes(project), wrong, BellFn{});
    EXPECT_FALSE(wrong);
    EXPECT_FALSE(def.cutShort);
    EXPECT_EQ(def.installationText, stored(session.installationText));
    EXPECT_EQ(def.projectName, want);
    EXPECT_EQ(def.projectLeader, "Pat");
    EXPECT_EQ(def.timeScale, "W");
    EXPECT_EQ(def.percentComplete, " 5");

    // A code that is also an older layout's marker ("M") is a code in a whole current file.
    res.resourceCodes[1] = "M";
    EXPECT_FALSE(parseResourceFile(resourceFileText(res), resBack, ResourceReading::launch, BellFn{})
                     .olderLayout);
    EXPECT_EQ(resBack.resourceCodes[1], "M");
    EXPECT_EQ(resBack.resourceDescriptions[1], want);

    TransferFile transfer;
    transfer.projectPaths[1] = text;
    transfer.profilePath = "B:SCREEN.KVO";
    const TransferFile transferBack = parseTransferFile(transferFileText(transfer));
    EXPECT_EQ(transferBack.projectPaths[1], want);
    EXPECT_EQ(transferBack.profilePath, "B:SCREEN.KVO");
  }
}

}  // namespace
}  // namespace kv6
