// The message file and the message line.
//
// The shipped data/MESSAGES.KV6 is built from the catalogue below (messages 1-48) and the table
// of added messages in common/messages.cpp (49 on). After changing a text, run
//   KV6_WRITE_MESSAGES=1 build/test_common --gtest_filter='MessageFile.*'
// to write the file again; without the variable the test checks that the file is in step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <iterator>
#include <set>
#include <vector>

#include "common/colours.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

// Checks the numbered message texts all the way from their source to the bottom row of the screen.
// The catalogue and the package's added messages are joined into one list, each entry becomes a
// fixed-size record, and the records laid end to end must equal the shipped file byte for byte.
// Further tests scan the sources for raised numbers and give short, shifted or edited files to the
// lookup. The message line tests start a program on a harness, show a message and read row 24 back
// for its text, colours, bell and clearing.
struct CatalogueEntry {
  int number;
  char messageClass;  // 'E' error, 'W' warning or question
  // At most 78 characters. A trailing blank counts towards that: message 35 ends in one, which
  // brings it to exactly 78.
  std::string_view text;
};

// The original set, which every message file holds. The messages added later are the package's
// own table (addedMessages()): the programs show them from it when a file ends before them.
// Message 1 holds "NN" at positions 50-51, where the field's two-digit bound is written.
constexpr CatalogueEntry kCatalogue[] = {
    {1, 'E', "ERROR-001  ENTRY OUT OF RANGE. HIGHEST NUMBER IS NN."},
    {2, 'E', "ERROR-002  DISPLAY TYPE MUST BE M, N, C OR D."},
    {3, 'E', "ERROR-003  DRIVE MUST BE A LETTER FROM A TO Z."},
    {4, 'E', "ERROR-004  CHARACTER CODE MUST BE A CHARACTER OR A NUMBER FROM 0 TO 255."},
    {5, 'E', "ERROR-005  ENTER W FOR A WORK DAY OR N FOR A NON-WORK DAY."},
    {6, 'E', "ERROR-006  INVALID DATE OR PERIOD. MONTH 1-12, DAY 1-31, YEAR 80-89."},
    {7, 'E', "ERROR-007  THIS FIELD MAY NOT BE LEFT BLANK."},
    {8, 'E', "ERROR-008  ONLY DIGITS, DECIMAL POINT, MINUS SIGN AND BLANKS ARE ALLOWED."},
    {9, 'E', "ERROR-009  PROJECT LENGTH IS NOW GREATER THAN THE CALENDAR-MAKE IT SHORTER!"},
    {10, 'E', "ERROR-010  INVALID COMMAND. SEE THE COMMAND HELP MENU."},
    {11, 'E', "ERROR-011  INVALID TASK NUMBER OR TASK DOES NOT EXIST."},
    {12, 'E', "ERROR-012  THIS COMMAND NEEDS A TASK NUMBER."},
    {13, 'E', "ERROR-013  THIS COMMAND DOES NOT TAKE A TASK NUMBER."},
    {14, 'E', "ERROR-014  DEPENDENCY MUST BE AN EXISTING TASK LISTED BEFORE THIS TASK."},
    {15, 'W', "WARNING-015  CHANGES HAVE NOT BEEN SAVED. LEAVE THE SCHEDULER ANYWAY (Y/N)?"},
    {16, 'W', "WARNING-016  CHANGES HAVE NOT BEEN SAVED. LEAVE WITHOUT SAVING (Y/N)?"},
    {17, 'W', "WARNING-017  TASK HAS UNFINISHED PREDECESSORS OR FINISHED SUCCESSORS."},
    {18, 'E', "ERROR-018  TASK CANNOT BE MOVED BEFORE ONE OF ITS PREDECESSORS."},
    {19, 'E', "ERROR-019  TASK CANNOT BE MOVED AFTER ONE OF ITS SUCCESSORS."},
    {20, 'E', "ERROR-020  INVALID NUMBER. USE DIGITS AND BLANKS (AND A POINT WHERE ALLOWED)."},
    {21, 'E', "ERROR-021  RESOURCE CODE IS NOT IN THE RESOURCE FILE."},
    {22, 'E', "ERROR-022  PAGE WIDTH MUST BE FROM 60 TO 999."},
    {23, 'E', "ERROR-023  LINES PER PAGE MUST BE FROM 15 TO 999."},
    {24, 'E', "ERROR-024  MARGIN MUST BE FROM 0 TO 20."},
    {25, 'E', "ERROR-025  ANSWER MUST BE Y OR N."},
    {26, 'E', "ERROR-026  ENTER X TO SELECT, OR LEAVE THE FIELD BLANK."},
    {27, 'E', "ERROR-027  FILE NAME MAY HOLD ONLY LETTERS, DIGITS AND BLANKS."},
    {28, 'E', "ERROR-028  FILE NUMBER IS NOT IN THE LIST."},
    {29, 'E', "ERROR-029  THE TASK TO BE MOVED DOES NOT EXIST."},
    {30, 'E', "ERROR-030  THE TASK TO MOVE AFTER DOES NOT EXIST."},
    {31, 'E', "ERROR-031  RESOURCE TABLE IS FULL. NO MORE THAN 60 RESOURCE CODES."},
    {32, 'E', "ERROR-032  FILE NOT FOUND OR CANNOT BE OPENED, OR NO FILE NAME WAS ENTERED."},
    {33, 'E', "ERROR-033  NO ROOM FOR MORE TASKS IN THIS PROJECT."},
    {34, 'E', "ERROR-034  TIME SCALE MUST BE D, W OR M."},
    {35, 'E', "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED! "},
    {36, 'E', "ERROR-036  PRINTER NOT READY OR OUT OF PAPER. CORRECT AND PRESS ANY KEY."},
    {37, 'E', "ERROR-037  DATE OR PERIOD IS BEYOND THE END OF THE PROJECT CALENDAR."},
    {38, 'E', "ERROR-038  DISK IS WRITE PROTECTED. REMOVE WRITE PROTECT TAB AND PRESS RETURN."},
    {39, 'E', "ERROR-039  INITIAL SCREEN MUST BE G, T OR L."},
    {40, 'E', "ERROR-040  NO QUICK PRINT REPORT IS DEFINED FOR THIS PROJECT. PRESS ANY KEY."},
    {41, 'W', "WARNING-041  UNSAVED CHANGES WILL BE LOST. PRINT THE LAST SAVED VERSION (Y/N)?"},
    {42, 'E', "ERROR-042  FORMAT CODE MUST BE S, A, T, L, M OR P."},
    {43, 'E', "ERROR-043  THIS FORMAT NEEDS A FILE NAME WITH A POINT AS THE DEVICE."},
    {44, 'E', "ERROR-044  FUNCTION MUST BE R, D OR C."},
    {45, 'E', "ERROR-045  A FILE OF THIS NAME ALREADY EXISTS."},
    {46, 'E', "ERROR-046  DISK ERROR HAS OCCURRED. RESOLVE ERROR AND PRESS RETURN."},
    {47, 'E', "ERROR-047  PERCENT COMPLETE MUST BE FROM 0 TO 100."},
    {48, 'W', "WARNING-048  LINKED PROJECT FILE NOT FOUND. ITS TASK DURATION IS SET TO 0."},
};

// Every record of the shipped file: the original set, then the added messages.
std::vector<CatalogueEntry> allMessages() {
  // The order matters, because a record is found by its place and not by a stored key. The
  // originals must come first and the added ones must follow in number order.
  std::vector<CatalogueEntry> all(std::begin(kCatalogue), std::end(kCatalogue));
  for (const AddedMessage& m : addedMessages()) all.push_back({m.number, m.messageClass, m.text});
  return all;
}

std::string recordOf(const CatalogueEntry& e) {
  std::string record;
  record.push_back(e.messageClass);
  record.push_back(' ');
  record += e.text;
  // Pads the class letter, the blank and the text to the full record. A longer text would be cut
  // here without notice, so CatalogueHasTheRecordShape checks the lengths separately.
  record.resize(kMessageRecordSize, ' ');
  return record;
}

std::string buildMessageFile() {
  std::string bytes;
  // Nothing separates the records, so message n starts at byte 80 * (n - 1): message 59 is at 80 *
  // 58 = 4640.
  for (const CatalogueEntry& e : allMessages()) bytes += recordOf(e);
  return bytes;
}

fs::path shippedFile() { return test::dataFolder() / "MESSAGES.KV6"; }

std::string readHostFile(const fs::path& p) {
  // Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that
  // cannot be opened reads as an empty string, which then shows up as a difference in the caller's
  // check.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MessageFile, ShippedFileIsBuiltFromTheCatalogue) {
  const std::string built = buildMessageFile();
  // Only the presence of the variable counts, so a value of 0 also rewrites the file.
  if (std::getenv("KV6_WRITE_MESSAGES")) {
    // The stream lives only inside this block. Its destructor flushes and closes the file before
    // the comparison below reads it again.
    std::ofstream out(shippedFile(), std::ios::binary | std::ios::trunc);
    out << built;
  }
  EXPECT_EQ(readHostFile(shippedFile()), built) << "run with KV6_WRITE_MESSAGES=1 to rebuild";
}

TEST(MessageFile, CatalogueHasTheRecordShape) {
  // An assertion that ends the test, since the checks below rely on the original set being
  // complete and on the added messages starting right after it.
  ASSERT_EQ(static_cast<int>(std::size(kCatalogue)), kOriginalMessageCount)
      << "messages past the original set go into the table in common/messages.cpp";
  int expected = 1;
  for (const CatalogueEntry& e : allMessages()) {
    SCOPED_TRACE(e.number);
    EXPECT_EQ(e.number, expected++) << "records are numbered 1, 2, 3 ... without gaps";
    EXPECT_LE(e.text.size(), static_cast<std::size_t>(kMessageWidth));
    char number[8];
    std::snprintf(number, sizeof number, "%03d  ", e.number);
    const std::string kind = e.messageClass == 'E' ? "ERROR-" : "WARNING-";
    // The number part is three digits and two blanks, hence the 5. An error prefix such as
    // "ERROR-001  " is 11 characters long and a warning prefix such as "WARNING-015  " is 13.
    EXPECT_EQ(std::string(e.text.substr(0, kind.size() + 5)), kind + number)
        << "text begins with its kind and number, then two blanks";
    for (char c : e.text) EXPECT_FALSE(c >= 'a' && c <= 'z') << "texts are in capitals";
  }
  EXPECT_EQ(static_cast<int>(allMessages().size()), kMessageCount);
  // kBoundPosition counts from 1 and substr from 0, so one is taken off. Moving the NN while
  // rewording message 1 would make the digits land on other letters.
  EXPECT_EQ(std::string(kCatalogue[0].text.substr(kBoundPosition - 1, 2)), "NN");
}

TEST(MessageFile, BuiltInTextsMatchTheirRecords) {
  // These three report disk trouble, when the message file itself may be out of reach, so the
  // program carries its own copy. Both copies must be changed together.
  for (int n : {msg::saveFailed, msg::writeProtected, msg::diskError}) {
    SCOPED_TRACE(n);
    ASSERT_LE(builtInMessage(n).size(), static_cast<std::size_t>(kMessageWidth));
    EXPECT_EQ(builtInMessage(n), kCatalogue[n - 1].text);
  }
  // The full 78 includes the trailing blank of message 35; dropping it from either copy breaks
  // this check or the comparison above.
  EXPECT_EQ(builtInMessage(35).size(), 78u);
  EXPECT_EQ(builtInMessage(38).size(), 78u);
  // A number without a built-in copy gives an empty text rather than some other message.
  EXPECT_TRUE(builtInMessage(7).empty());
}

TEST(MessageFile, EveryRegisteredNumberHasARecord) {
  test::Harness h;
  h.install("MESSAGES.KV6");
  for (const MessageUse& use : messageNumbers()) {
    SCOPED_TRACE(use.number);
    MessageRecord r = readMessage(h.disk, use.number);
    char number[8];
    // The dash in front and the two blanks behind tie the match to the prefix of the text, so the
    // same digits elsewhere in a sentence do not count.
    std::snprintf(number, sizeof number, "-%03d  ", use.number);
    EXPECT_NE(r.text.find(number), std::string::npos) << r.text;
  }
}

// Every literal message number the sources raise (showMessage(rt, 12 ...), a `fieldError`,
// a message or msg number returned or assigned) must be in the register and have a record.
TEST(MessageFile, EveryNumberRaisedInTheSourcesIsRegistered) {
  std::set<int> registered;
  for (const MessageUse& use : messageNumbers()) registered.insert(use.number);
  // Captures the digits of a literal second argument: showMessage(rt, 12) yields 12. The first
  // argument may hold no comma or parenthesis. Named constants and the functions' own declarations
  // do not match, as a digit must follow the comma.
  const std::regex raised(
      R"((?:showMessage|showBuiltInMessage)\s*\([^,()]+,\s*(\d+))");
  int files = 0;
  for (const char* folder : {"common", "scheduler", "print", "menu", "errorscreen",
                             "reportmenu", "demo"}) {
    fs::path dir = fs::path(KV6_SOURCE_DIR) / folder;
    // A folder that does not exist is passed over without failing. The iterator below does not
    // descend, so only files directly in each folder are read.
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      ++files;
      const std::string text = readHostFile(entry.path());
      // The iterator keeps positions inside the string it scans, so the file's text has to be a
      // named variable that outlives the loop, not a temporary.
      for (std::sregex_iterator it(text.begin(), text.end(), raised), end; it != end; ++it) {
        const int n = std::stoi((*it)[1].str());
        EXPECT_TRUE(registered.count(n)) << entry.path().filename() << " raises message " << n;
      }
    }
  }
  // Guards against an empty pass: with a wrong source path every folder would be skipped and no
  // number would ever be checked.
  EXPECT_GT(files, 0);
}

// ---- The message line ----

struct MessageLineCase {
  // Also becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters and digits.
  std::string_view name;
  ProgramId program;
  std::string_view displayMode;
  int number;
  // Expected attribute of the whole message area, columns 2 to 79, including the blanks after the
  // text.
  uint8_t attr;
};

// GoogleTest finds this by the type's namespace and prints the case's name in failures instead of
// its raw bytes.
void PrintTo(const MessageLineCase& c, std::ostream* os) { *os << c.name; }

class MessageLineTest : public ::testing::TestWithParam<MessageLineCase> {};

TEST_P(MessageLineTest, ShowsTheTextInTheProgramsColours) {
  const MessageLineCase& c = GetParam();
  test::Harness h;
  h.install("MESSAGES.KV6");
  // Set before the program starts, so that the run takes its colour choice from this mode.
  h.session.displayMode = std::string(c.displayMode);
  Runtime rt(h.ctx, c.program);
  startProgram(rt);
  showMessage(rt, c.number);
  // The leading blank stands for column 1, which the message leaves alone; the text starts in
  // column 2. The text comes from kCatalogue by number, so the cases must stay within 1 to 48.
  std::string expected = " " + std::string(kCatalogue[c.number - 1].text);
  // Column 1 plus the 78 message columns make 79. Column 80 is left out of the comparison.
  expected.resize(79, ' ');
  EXPECT_EQ(h.row(24).substr(0, 79), expected);
  for (int col = 2; col <= 79; ++col) EXPECT_EQ(h.machine.screen.attrAt(24, col), c.attr) << col;
  // Back to title colours afterwards.
  EXPECT_EQ(h.machine.screen.currentAttr(), roleAttr(ColourRole::Title, rt.useColour));
}

constexpr uint8_t kYellowOnBlack = makeAttr(14, 0);
constexpr uint8_t kBrownOnBlack = makeAttr(6, 0);
// Adding 16 to a foreground colour asks for blinking, so bright white 15 becomes 31.
constexpr uint8_t kBlinkingWhite = makeAttr(15 + 16, 0);

// The colour depends on the program as well as on the message. Question 16 in KV6C is yellow while
// question 15 in KV6S is brown, and message 36 in KV6P is yellow and blinks. The mono modes M and
// N give blinking white for errors and questions alike.
INSTANTIATE_TEST_SUITE_P(
    Programs, MessageLineTest,
    ::testing::Values(
        MessageLineCase{"MenuColour", ProgramId::KV6C, "C", 25, kYellowOnBlack},
        MessageLineCase{"MenuQuestionColour", ProgramId::KV6C, "D", 16, kYellowOnBlack},
        MessageLineCase{"MenuMono", ProgramId::KV6C, "M", 25, kBlinkingWhite},
        MessageLineCase{"ReportMenuMonoPages", ProgramId::KV6R, "N", 42, kBlinkingWhite},
        MessageLineCase{"SchedulerError", ProgramId::KV6S, "C", 11, kYellowOnBlack},
        MessageLineCase{"SchedulerQuestion", ProgramId::KV6S, "C", 15, kBrownOnBlack},
        MessageLineCase{"SchedulerMono", ProgramId::KV6S, "M", 15, kBlinkingWhite},
        MessageLineCase{"PrintWarning", ProgramId::KV6P, "D", 48, kBrownOnBlack},
        MessageLineCase{"PrintPrinterBlinks", ProgramId::KV6P, "C", 36, makeAttr(14 + 16, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageLine, RangeCodeDigitsGoToPositions50And51) {
  struct Case {
    ProgramId program;
    std::string_view typeCode;
    std::string_view digits;  // expected at positions 50-51 of the text
  };
  // Two digits replace the NN in KV6C and KV6R. An empty code or one with letters, such as DT,
  // leaves the NN standing, and so does KV6P even when it is given 06.
  for (const Case& c : {Case{ProgramId::KV6C, "06", "06"}, Case{ProgramId::KV6R, "04", "04"},
                        Case{ProgramId::KV6C, "19", "19"}, Case{ProgramId::KV6C, "", "NN"},
                        Case{ProgramId::KV6C, "DT", "NN"}, Case{ProgramId::KV6P, "06", "NN"}}) {
    SCOPED_TRACE(std::string(c.typeCode));
    test::Harness h;
    h.install("MESSAGES.KV6");
    Runtime rt(h.ctx, c.program);
    startProgram(rt);
    showMessage(rt, msg::outOfRange, c.typeCode);
    // Text position p is screen column p + 1.
    EXPECT_EQ(h.row(24).substr(kBoundPosition, 2), c.digits);
    EXPECT_EQ(h.row(24).substr(1, 11), "ERROR-001  ");
  }
}

TEST(MessageLine, BellOnlyWhenBeepIsOn) {
  for (int beep : {0, 1}) {
    test::Harness h;
    h.install("MESSAGES.KV6");
    h.session.beepOn = static_cast<int16_t>(beep);
    Runtime rt(h.ctx, ProgramId::KV6C);
    startProgram(rt);
    showMessage(rt, 3);
    showBuiltInMessage(rt, 38);
    // One bell for each of the two calls, so both ways of showing a message obey the setting.
    EXPECT_EQ(h.display.bells(), beep ? 2u : 0u);
  }
}

TEST(MessageLine, MissingOrShortFileShowsBlanks) {
  test::Harness h;
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  // Old text is put on the line first, so the blanks expected below prove that the line was
  // overwritten and not just skipped.
  h.machine.screen.writeAt(24, 2, "OLD TEXT");
  showMessage(rt, 3);
  EXPECT_EQ(h.row(24).substr(1, 78), std::string(78, ' ')) << "no message file";
  // Ten whole records and the first 40 bytes of the eleventh: message 10 can still be read,
  // message 11 cannot.
  h.putFile("MESSAGES.KV6", buildMessageFile().substr(0, 80 * 10 + 40));
  showMessage(rt, 10);
  EXPECT_EQ(h.row(24).substr(1, 11), "ERROR-010  ");
  showMessage(rt, 11);
  EXPECT_EQ(h.row(24).substr(1, 78), std::string(78, ' ')) << "record 11 cut short";
  // Records are numbered from 1, so 0 names none and must not reach for bytes before the start of
  // the file.
  showMessage(rt, 0);
  EXPECT_EQ(h.row(24).substr(1, 78), std::string(78, ' '));
}

// A message file of an earlier release ends before the messages added since: those show the
// package's own record, the records the file holds (1-48 and an added one alike) stay the
// file's own, and a missing file still shows blanks.
TEST(MessageFile, AnAddedMessageTheFileDoesNotHoldComesFromThePackage) {
  const std::string full = buildMessageFile();
  // Sixty records, of which number 59 is replaced by a user's wording. The replacement is exactly
  // 80 bytes long, so record 60 keeps its place.
  std::string edited = full.substr(0, 80 * 60);
  edited.replace(80 * 58, 80, recordOf({59, 'E', "ERROR-059  MY OWN WORDS"}));
  struct Case {
    const char* what;
    // An empty string is not the same as the dash: it puts a file of zero bytes on the disk, and
    // added messages then still come from the package.
    std::string file;  // "-" = no message file
    int number;
    char messageClass;
    // Given without trailing blanks. It is padded for the record and the screen, and compared as
    // it stands with messageRecordText.
    std::string text;
  };
  // Three outcomes are covered. A record with its own number, or one left blank, is taken from the
  // file. If the record is cut, absent or carries another number, the package's text is used where
  // it has one. Message 11 has none: with its record removed, slot 11 holds message 12 and that is
  // shown, while past the end the result is blank.
  const Case cases[] = {
      {"48 records, added message", full.substr(0, 80 * 48), 59, 'W', std::string(addedMessageText(59))},
      {"48 records, added error", full.substr(0, 80 * 48), 66, 'E', std::string(addedMessageText(66))},
      {"48 records, the first added", full.substr(0, 80 * 48), 49, 'W', "WARNING-049  AN INTERRUPTED SAVE WAS FINISHED:"},
      {"64 records, past its end", full.substr(0, 80 * 64), 65, 'W', std::string(addedMessageText(65))},
      {"cut inside record 65", full.substr(0, 80 * 64 + 30), 65, 'W', std::string(addedMessageText(65))},
      {"an empty file", "", 63, 'W', std::string(addedMessageText(63))},
      {"record held, as edited", edited, 59, 'E', "ERROR-059  MY OWN WORDS"},
      {"record held, blanked by the user", full.substr(0, 80 * 49) + std::string(80, ' '), 50, ' ', ""},
      // A record that does not carry its own number is another message's or no message.
      {"records one byte out of place", full.substr(1), 62, 'W', std::string(addedMessageText(62))},
      {"records as lines, trailing blanks dropped",
       [&] {
         std::string lines;
         for (std::size_t at = 0; at < full.size(); at += 80) {
           std::string record = full.substr(at, 80);
           // Dropping the trailing blanks makes the lines shorter than 80 bytes, so the places
           // drift and byte 80 * 69 is no longer the start of message 70. Each record has text, so
           // the search for its last character always succeeds.
           lines += record.erase(record.find_last_not_of(' ') + 1) + "\n";
         }
         return lines;
       }(),
       70, 'W', std::string(addedMessageText(70))},
      {"a line end in a record", full.substr(0, 80 * 69 + 40) + "\n" + full.substr(80 * 69 + 41), 70, 'W',
       std::string(addedMessageText(70))},
      {"a built-in text under another record", full.substr(0, 80 * 34) + full.substr(80 * 35, 80) + full.substr(80 * 35),
       35, 'E', "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED!"},
      {"an original message out of place, no text of the package's", full.substr(0, 80 * 10) + full.substr(80 * 11),
       11, 'E', "ERROR-012  THIS COMMAND NEEDS A TASK NUMBER."},
      {"an original message past the end", full.substr(0, 80 * 10), 11, ' ', ""},
      {"a number past every message", full.substr(0, 80 * 48), kMessageCount + 1, ' ', ""},
      {"no file", "-", 59, ' ', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Harness h;
    if (c.file != "-") h.putFile("MESSAGES.KV6", c.file);
    const MessageRecord r = readMessage(h.disk, c.number);
    std::string text = c.text;
    text.resize(kMessageWidth, ' ');
    EXPECT_EQ(r.messageClass, c.messageClass);
    EXPECT_EQ(r.text, text);
    // The message line and the commands' text take the same record.
    Runtime rt(h.ctx, ProgramId::KV6S);
    startProgram(rt);
    showMessage(rt, c.number);
    EXPECT_EQ(h.row(24).substr(1, 78), text);
    // The trimmed text is returned, and a blank record counts as no text: the fallback is used for
    // a record the user blanked just as for a missing file.
    EXPECT_EQ(messageRecordText(h.disk, c.number, "FALLBACK"), c.text.empty() ? "FALLBACK" : c.text);
  }
}

// The package never stands in for the original set: those texts are the file's alone.
TEST(MessageFile, OnlyTheAddedMessagesHaveTheirTextInThePackage) {
  // An original text added to the package's table would hide the fact that the file lacks it, so
  // each of these numbers must give nothing.
  for (int n = 1; n <= kOriginalMessageCount; ++n) EXPECT_TRUE(addedMessageText(n).empty()) << n;
  for (int n : {0, -1, kMessageCount + 1}) EXPECT_TRUE(addedMessageText(n).empty()) << n;
}

TEST(MessageLine, DiskErrorModeUsesTheBuiltInTexts) {
  test::Harness h;  // no message file at all: the disk may be the trouble
  Runtime rt(h.ctx, ProgramId::KV6C);
  startProgram(rt);
  rt.diskErrorMode = diskmode::writeProtected;
  // The number asked for is overridden while a disk error mode is set: 7 shows built-in text 38
  // here, and 46 once the mode changes.
  showMessage(rt, 7);
  EXPECT_EQ(h.row(24).substr(1, 78), builtInMessage(38));
  rt.diskErrorMode = diskmode::diskError;
  showMessage(rt, 7);
  EXPECT_EQ(h.row(24).substr(1, 67), builtInMessage(46));
  // Text 46 is 67 characters long, so 11 blanks fill the 78 columns. Without them the end of the
  // longer text 38 would remain on the line.
  EXPECT_EQ(h.row(24).substr(68, 11), std::string(11, ' ')) << "shorter text padded";

  Runtime scheduler(h.ctx, ProgramId::KV6S);
  startProgram(scheduler);
  // Asking for message 35 is not enough to get the built-in copy. Only the saveFailed flag, set
  // below, switches to it.
  showMessage(scheduler, 35);
  EXPECT_EQ(h.row(24).substr(1, 78), std::string(78, ' ')) << "no file, no save failure";
  scheduler.saveFailed = true;
  showMessage(scheduler, 35);
  EXPECT_EQ(h.row(24).substr(1, 78), builtInMessage(35));
}

TEST(MessageLine, ClearingBlanksColumns2To79InScreenColours) {
  for (std::string_view mode : {"C", "M"}) {
    test::Harness h;
    h.install("MESSAGES.KV6");
    h.session.displayMode = std::string(mode);
    Runtime rt(h.ctx, ProgramId::KV6R);
    startProgram(rt);
    // Marks the two outer columns, so the row check shows that clearing stops at column 2 on the
    // left and column 79 on the right.
    h.machine.screen.putCell(24, 1, 'a', 0x70);
    h.machine.screen.putCell(24, 80, 'z', 0x70);
    showMessage(rt, 25);
    clearMessageLine(rt);
    EXPECT_EQ(h.row(24), "a" + std::string(78, ' ') + "z");
    for (int col = 2; col <= 79; ++col)
      EXPECT_EQ(h.machine.screen.attrAt(24, col), roleAttr(ColourRole::Screen, rt.useColour));
    // The cleared cells have the screen colours, but later output must go on in the title colours,
    // as after showing a message.
    EXPECT_EQ(h.machine.screen.currentAttr(), roleAttr(ColourRole::Title, rt.useColour));
  }
}

}  // namespace
}  // namespace kv6
