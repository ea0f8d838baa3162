// Damaged and foreign text data files opened through the real screens: one table per file
// kind, each row a damage made from the shipped sample and the one line the user gets ("" when
// the file reads whole). Whatever the line, leaving the screen without a change writes nothing,
// so that the file as found is still there for the user to mend. Then: a definition missing
// beside its task file, files printed from the report menu, and definition values its form
// would refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Harness;

const std::string kNotRead = "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: ";
const std::string kInPart = "WARNING-072  FILE DAMAGED OR CUT SHORT, ONLY PART OF IT READ: ";

// The sample project on drive B with its profiles and report definition, the configuration
// and messages on drive A, the screen as a return from another program leaves it.
void installSample(Harness& h) {
  h.installSampleProject();
  for (const char* f : {"PRINTER.KVO", "SCREEN.KVO", "OVERVIEW.KVS"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.session.calendarStale = 1;
}

std::string lineAfter(Harness& h, const std::string& keys) {
  h.keys.clear();
  h.keys.type(keys);
  h.run("KV6C");
  return h.messageLine();
}

// ---- Damages made from a shipped file

std::string withoutLine(std::string bytes, int line) {  // line 1-based, with its CR LF
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = bytes.find('\n', start) + 1;
  return bytes.erase(start, bytes.find('\n', start) + 1 - start);
}
std::string onlyLf(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\r') out += c;
  return out;
}
std::string onlyCr(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\n') out += c;
  return out;
}
// Cut just after the opening quote of the item that begins at or after `at`, and one letter in.
std::string cutInQuote(const std::string& bytes, std::size_t at) {
  return bytes.substr(0, bytes.find('"', at) + 2);
}
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
  return bytes.replace(bytes.find(from), from.size(), to);
}
std::string blob() {
  std::string b;
  for (int i = 0; i < 3000; ++i) b += static_cast<char>((i * 7919 + 13) & 0xFF);
  return b;
}

struct DamageCase {
  const char* what;
  std::string bytes;
  std::string line;  // the message line over the screen ("" = read whole, nothing said)
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

// The rows every text file kind shares; `other` is another kind's file, `path` the file's name.
std::vector<DamageCase> commonCases(const std::string& good, const std::string& other,
                                    const std::string& path) {
  return {
      {"as shipped", good, ""},
      {"LF line ends", onlyLf(good), ""},
      {"CR line ends", onlyCr(good), ""},
      {"a UTF-8 byte order mark first", "\xEF\xBB\xBF" + good, ""},
      {"zero length", "", kNotRead + path},
      {"another kind's content", other, kNotRead + path},
      {"a binary blob", blob(), kNotRead + path},
      {"a NUL byte for the type word's closing quote", replaced(good, "\"\r\n", std::string("\0\r\n", 3)),
       kNotRead + path},
      {"cut in the middle", good.substr(0, good.size() / 2), kInPart + path},
      {"cut inside a quoted item", cutInQuote(good, good.size() / 2), kInPart + path},
      {"line 3 missing", withoutLine(good, 3), kInPart + path},
      {"1 MB run into an item after its closing quote", replaced(good, "\",", "\"" + std::string(1 << 20, 'X') + ","),
       kInPart + path},
  };
}

// Opens `path` with `keys`, expects the row's line, leaves with ESC and checks the file as found
// is still there, byte for byte.
void expectLineAndNothingWritten(const DamageCase& c, const std::string& path,
                                 const std::string& keys) {
  Harness h;
  installSample(h);
  h.putFile(path, c.bytes);
  EXPECT_EQ(lineAfter(h, keys), c.line);
  lineAfter(h, keys + "\x1b");
  EXPECT_TRUE(h.readFile(path) == c.bytes) << "leaving without a change writes nothing";
}

// ---- Calendars

std::vector<DamageCase> calendarCases() {
  const std::string good = test::shippedFile("B/CALENDAR.KVC");
  const std::string path = "B:CALENDAR.KVC";
  std::vector<DamageCase> cases = commonCases(good, test::shippedFile("B/RESOURCE.KVR"), path);
  cases.push_back({"one holiday too many", good + "\"120586\"\r\n", kInPart + path});
  // The holidays are dates: what the file holds is shown as it is and checked when the user
  // leaves the field, as a typed date is.
  cases.push_back({"letters in a holiday", replaced(good, "\"0101", "\"01A1"), ""});
  return cases;
}

class DamagedCalendar : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCalendar, OnItsScreen) {
  expectLineAndNothingWritten(GetParam(), "B:CALENDAR.KVC", "2\rCALENDAR\r");
}

// The launch of the project that names the calendar: the line waits for a key, then the
// scheduler starts with the defaults standing in for what was not read.
TEST_P(DamagedCalendar, AtTheProjectsLaunch) {
  const DamageCase& c = GetParam();
  Harness h;
  installSample(h);
  h.putFile("B:CALENDAR.KVC", c.bytes);
  EXPECT_EQ(lineAfter(h, "4\rHOUSE\r\r"), c.line);
  if (!c.line.empty()) {
    EXPECT_EQ(h.running, "KV6C") << "waits for a key over the line";
  }
  lineAfter(h, "4\rHOUSE\r\r \x1b");
  EXPECT_TRUE(h.readFile("B:CALENDAR.KVC") == c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedCalendar, ::testing::ValuesIn(calendarCases()));

// A damaged calendar left as it is and another calendar saved: the damaged one is untouched.
TEST(DamagedDataFiles, SavingAnotherCalendarLeavesADamagedOneAsFound) {
  Harness h;
  installSample(h);
  const std::string cut = test::shippedFile("B/CALENDAR.KVC").substr(0, 120);
  h.putFile("B:CALENDAR.KVC", cut);
  EXPECT_EQ(lineAfter(h, "2\rCALENDAR\r"), kInPart + "B:CALENDAR.KVC");
  lineAfter(h, "2\rCALENDAR\r\x1b" "2\rOTHER\rN\r");
  EXPECT_TRUE(h.hasFile("B:OTHER.KVC"));
  EXPECT_EQ(h.readFile("B:CALENDAR.KVC"), cut);
}

// ---- Resource lists

std::vector<DamageCase> resourceCases() {
  const std::string good = test::shippedFile("B/RESOURCE.KVR");
  const std::string path = "B:RESOURCE.KVR";
  std::vector<DamageCase> cases = commonCases(good, test::shippedFile("B/CALENDAR.KVC"), path);
  // A list in the older layout may end after entry 30; one in the current layout may not.
  std::string older = "\"RESOURCE\"\r\n\"$\"\r\n";
  std::size_t at = good.find('\n') + 1;
  for (int e = 1; e <= 30; ++e) {
    const std::size_t end = good.find('\n', at) + 1;
    older += good.substr(at, end - at);
    at = end;
  }
  cases.push_back({"the older layout ending after entry 30", older, ""});
  cases.push_back({"a 61st entry", good + "\"ZZZ\",\"One too many\",\"10\"\r\n", kInPart + path});
  cases.push_back({"the current layout ending after entry 30", replaced(older, "\"$\"\r\n", ""),
                   kInPart + path});
  return cases;
}

class DamagedResourceList : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedResourceList, OnItsScreen) {
  expectLineAndNothingWritten(GetParam(), "B:RESOURCE.KVR", "3\rRESOURCE\r");
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedResourceList, ::testing::ValuesIn(resourceCases()));

// At the launch, a current-layout list that ends after entry 30 is read in part and said so
// (one ending before entry 30 is refused as not converted, as an older list is).
TEST(DamagedDataFiles, AResourceListCutAfterEntryThirtyIsNamedAtTheLaunch) {
  Harness h;
  installSample(h);
  std::string cut = test::shippedFile("B/RESOURCE.KVR");
  std::size_t at = 0;
  for (int line = 0; line < 46; ++line) at = cut.find('\n', at) + 1;
  cut.erase(at);
  h.putFile("B:RESOURCE.KVR", cut);
  EXPECT_EQ(lineAfter(h, "4\rHOUSE\r\r"), kInPart + "B:RESOURCE.KVR");
  lineAfter(h, "4\rHOUSE\r\r ");
  EXPECT_EQ(h.running, "KV6S");
  EXPECT_EQ(h.readFile("B:RESOURCE.KVR"), cut);
}

// ---- Output profiles and report definitions (report menu options 1 and 2)

std::vector<DamageCase> profileCases() {
  return commonCases(test::shippedFile("B/PRINTER.KVO"), test::shippedFile("B/CALENDAR.KVC"),
                     "B:PRINTER.KVO");
}
std::vector<DamageCase> definitionCases() {
  return commonCases(test::shippedFile("B/OVERVIEW.KVS"), test::shippedFile("B/CALENDAR.KVC"),
                     "B:OVERVIEW.KVS");
}

class DamagedProfile : public ::testing::TestWithParam<DamageCase> {};
TEST_P(DamagedProfile, OnItsScreen) {
  expectLineAndNothingWritten(GetParam(), "B:PRINTER.KVO", "5\r1\rPRINTER\r");
}
INSTANTIATE_TEST_SUITE_P(Table, DamagedProfile, ::testing::ValuesIn(profileCases()));

class DamagedReportDefinition : public ::testing::TestWithParam<DamageCase> {};
TEST_P(DamagedReportDefinition, OnItsFirstScreen) {
  expectLineAndNothingWritten(GetParam(), "B:OVERVIEW.KVS", "5\r2\rOVERVIEW\r");
}
INSTANTIATE_TEST_SUITE_P(Table, DamagedReportDefinition, ::testing::ValuesIn(definitionCases()));

// ---- The configuration: on the first menu and on its own screen (option 1)

class DamagedConfiguration : public ::testing::TestWithParam<DamageCase> {};
TEST_P(DamagedConfiguration, OnTheMenuAndItsScreen) {
  const DamageCase& c = GetParam();
  for (const char* keys : {"", "1\r"}) {
    SCOPED_TRACE(keys);
    Harness h;
    installSample(h);
    h.putFile("CONFIG.KV6", c.bytes);
    EXPECT_EQ(lineAfter(h, keys), c.line);
    lineAfter(h, std::string(keys) + "\x1b");
    EXPECT_TRUE(h.readFile("CONFIG.KV6") == c.bytes);
  }
}
INSTANTIATE_TEST_SUITE_P(Table, DamagedConfiguration,
                         ::testing::ValuesIn(commonCases(test::shippedFile("CONFIG.KV6"),
                                                         test::shippedFile("B/CALENDAR.KVC"),
                                                         "CONFIG.KV6")));

// ---- A project whose definition cannot be opened beside its task file

// A definition missing, or a folder or a pipe in its place, beside a task file: not a new
// project (whose save would replace the 30 tasks with none) but a file that cannot be opened.
TEST(DamagedDataFiles, ADefinitionThatCannotBeOpenedBesideItsTaskFileIsRefused) {
  for (const char* what : {"missing", "folder", "named pipe"}) {
    SCOPED_TRACE(what);
    Harness h;
    installSample(h);
    const fs::path file = h.folder.path() / "B" / "HOUSE.KVP";
    fs::remove(file);
    if (std::string(what) == "folder") fs::create_directory(file);
    if (std::string(what) == "named pipe") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    lineAfter(h, "4\rHOUSE\r");
    EXPECT_EQ(h.running, "KV6E");
    EXPECT_NE(h.row(10).find("ERROR  File  B:HOUSE.KVP  Could Not Be Found On Disk."), std::string::npos)
        << h.screenText();
    lineAfter(h, "4\rHOUSE\r\rS\r\r");
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == test::shippedFile("B/HOUSE.KVT"));
  }
}

// Without a task file of the name the project is a new one, as before.
TEST(DamagedDataFiles, AMissingDefinitionWithoutATaskFileIsANewProject) {
  Harness h;
  installSample(h);
  lineAfter(h, "4\rNEWONE\r");
  EXPECT_EQ(h.running, "KV6C");
  EXPECT_NE(h.screenText().find("PROJECT DEFINITION"), std::string::npos) << h.screenText();
}


// ---- Printed from the report menu (option 3): the job goes on as it always has, with the
// defaults for what was not read, and the report menu's line names the file when it is back.

struct PrintCase {
  const char* what;
  std::string file;
  std::string bytes;
  std::string line;
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.what; }

std::vector<PrintCase> printCases() {
  Harness h;
  h.putReportToFile("B:HOUSE.TXT");
  const std::string definition = h.readFile("B:QUICK.KVS");
  const std::string profile = h.readFile("B:TOFILE.KVO");
  const std::string calendar = test::shippedFile("B/CALENDAR.KVC");
  const std::string other = test::shippedFile("B/RESOURCE.KVR");
  return {
      {"the report definition of another kind", "B:QUICK.KVS", other, kNotRead + "B:QUICK.KVS"},
      {"the report definition cut in the middle", "B:QUICK.KVS",
       definition.substr(0, definition.size() / 2), kInPart + "B:QUICK.KVS"},
      {"the profile of another kind", "B:TOFILE.KVO", other, kNotRead + "B:TOFILE.KVO"},
      {"the profile cut inside an item", "B:TOFILE.KVO", cutInQuote(profile, 40),
       kInPart + "B:TOFILE.KVO"},
      {"the calendar cut after its work days", "B:CALENDAR.KVC",
       calendar.substr(0, calendar.find("\"0101")), kInPart + "B:CALENDAR.KVC"},
      {"the calendar with LF line ends", "B:CALENDAR.KVC", onlyLf(calendar), ""},
  };
}

class DamagedFilePrinted : public ::testing::TestWithParam<PrintCase> {};

TEST_P(DamagedFilePrinted, TheReportMenuNamesItWhenBack) {
  const PrintCase& c = GetParam();
  Harness h;
  installSample(h);
  h.putReportToFile("B:HOUSE.TXT");
  h.putFile(c.file, c.bytes);
  h.keys.type("5\r3\rHOUSE\rQUICK\rTOFILE\r");
  h.run("KV6C");
  EXPECT_EQ(h.running, "KV6R");
  EXPECT_NE(h.row(2).find(" REPORT MENU "), std::string::npos) << h.screenText();
  EXPECT_EQ(h.messageLine(), c.line);
  EXPECT_TRUE(h.readFile(c.file) == c.bytes) << "printing only reads";
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFilePrinted, ::testing::ValuesIn(printCases()));


// ---- A project definition holding a value its form would refuse

// The cursor starts on the first such field with its message, so that RETURN checks it: the
// project does not open on a start date that is no date, or a time scale the scheduler does
// not know, until the value is mended.
struct DefinitionValueCase {
  const char* what;
  std::string definition;
  std::string line;  // the message over the definition screen
  std::string mend;  // keys that type a good value into that field
  // The line once it is mended: "" when the project opens; else the next refusal.
  std::string afterMend;
};
void PrintTo(const DefinitionValueCase& c, std::ostream* os) { *os << c.what; }

std::vector<DefinitionValueCase> definitionValueCases() {
  const std::string good = test::shippedFile("B/HOUSE.KVP");
  const std::string badDate = "ERROR-006  INVALID DATE OR PERIOD. MONTH 1-12, DAY 1-31, YEAR 80-89.";
  return {
      {"a letter in the start date", replaced(good, "\"110386\"", "\"Q10386\""), badDate, "110386"},
      {"an item run in before the start date (the leader's line given twice)",
       replaced(good, "\"Pat Morgan\"\r\n", "\"Pat Morgan\"\r\n\"Pat Morgan\"\r\n"), badDate,
       // RETURN goes on to the calendar field, which now holds "110386": no such calendar.
       "110386", "ERROR-032  FILE NOT FOUND OR CANNOT BE OPENED, OR NO FILE NAME WAS ENTERED."},
      {"a time scale X", replaced(good, "\"D\"\r\n", "\"X\"\r\n"),
       "ERROR-034  TIME SCALE MUST BE D, W OR M.", "D"},
      {"a critical path answer Q", replaced(good, "\"Y\"\r\n", "\"Q\"\r\n"),
       "ERROR-025  ANSWER MUST BE Y OR N.", "Y"},
  };
}

class DefinitionValue : public ::testing::TestWithParam<DefinitionValueCase> {};

TEST_P(DefinitionValue, IsCheckedBeforeTheProjectOpens) {
  const DefinitionValueCase& c = GetParam();
  Harness h;
  installSample(h);
  h.putFile("B:HOUSE.KVP", c.definition);
  EXPECT_EQ(lineAfter(h, "4\rHOUSE\r"), c.line);
  EXPECT_EQ(lineAfter(h, "4\rHOUSE\r\r"), c.line) << "RETURN checks the field: still refused";
  EXPECT_EQ(h.running, "KV6C");
  const std::string after = lineAfter(h, "4\rHOUSE\r\r" + c.mend + "\r");
  if (c.afterMend.empty()) {
    EXPECT_EQ(h.running, "KV6S") << h.screenText();
  } else {
    EXPECT_EQ(after, c.afterMend);
    EXPECT_EQ(h.running, "KV6C");
  }
  EXPECT_EQ(h.readFile("B:HOUSE.KVP"), c.definition) << "nothing is written until a save";
}

INSTANTIATE_TEST_SUITE_P(Table, DefinitionValue, ::testing::ValuesIn(definitionValueCases()));

}  // namespace
}  // namespace kv6
