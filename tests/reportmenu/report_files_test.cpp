// The three files the report menu writes and the print program reads: output profiles,
// report definitions and the transfer file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/output_profile.h"
#include "common/report_definition.h"
#include "common/transfer_file.h"
#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6 {
namespace {

// Checks the file formats first as plain text, by writing a value to text and parsing it back, and
// then through the disk functions with injected faults. The values are quoted items separated by
// commas, on lines ended by CR LF, and their position alone says what they are, so many tests
// compare whole lines. The release passed to a writer decides the layout for definitions, and
// parsing stores the release it finds. A text with the wrong type word leaves the receiving object
// unchanged, and a failed write leaves the earlier file readable.
std::vector<std::string> linesOf(const std::string& text) { return test::splitLines(text); }

// Reverses linesOf: the last line gets its CR LF too, so a text that was split and joined again
// has the same line endings as a written file.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// ---------------------------------------------------------------- output profiles

TEST(OutputProfileFile, DefaultProfileWritesTheSixteenLineLayout) {
  // The sixteen lines are the type word, the release line, one line of eight settings, six reset
  // codes, six setup codes and the format code: 1 + 1 + 1 + 6 + 6 + 1.
  const auto lines = linesOf(outputProfileText(OutputProfile{}, "2.0", "SITE 7"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "\"PROFILE\"");
  EXPECT_EQ(lines[1], "\"2.0\",\"SITE 7\"");
  EXPECT_EQ(lines[2], "\"LPT1:\",\"80\",\"66\",\"04\",\"04\",\"00\",\"Y\",\"N\"");
  for (int i = 3; i < 16; ++i) EXPECT_EQ(lines[i], "\"\"") << "line " << i + 1;
}

TEST(OutputProfileFile, CodesAndFormatCodeGoOnTheirOwnLines) {
  OutputProfile p;
  p.deviceName = "OUT.TXT";
  p.formatCode = "T";
  // The code arrays are used from index 1. Reset code i lands in lines[2 + i] and setup code i in
  // lines[8 + i]; adding 200 to the setup codes makes a mix-up of the two groups visible.
  for (int i = 1; i <= 6; ++i) {
    p.printerResetCodes[i] = std::to_string(i);
    p.printerSetupCodes[i] = std::to_string(200 + i);
  }
  const auto lines = linesOf(outputProfileText(p, "2.0", ""));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[3], "\"1\"");
  EXPECT_EQ(lines[8], "\"6\"");
  EXPECT_EQ(lines[9], "\"201\"");
  EXPECT_EQ(lines[14], "\"206\"");
  EXPECT_EQ(lines[15], "\"T\"");
}

TEST(OutputProfileFile, EveryValueSurvivesAWriteAndARead) {
  // The values set here differ from the defaults. An item that the writer or the parser left out
  // would come back as its default and fail the comparison.
  OutputProfile p;
  p.deviceName = "B:REP.TXT";
  p.formatCode = "M";
  p.widthInColumns = "132";
  p.linesPerPage = "88";
  p.topMargin = "2";
  p.bottomMargin = "3";
  p.leftMargin = "05";
  p.useFormFeeds = "N";  // not on the form, so only the file carries it
  p.useSingleSheets = "Y";
  for (int i = 1; i <= 6; ++i) {
    p.printerResetCodes[i] = std::to_string(10 + i);
    p.printerSetupCodes[i] = std::to_string(20 + i);
  }
  OutputProfile back;
  ASSERT_TRUE(parseOutputProfile(outputProfileText(p, "2.0", "X"), back));
  // The writer takes the release as an argument and not from the profile, while the parser stores
  // it, so it is set after writing to make the two comparable.
  p.release = "2.0";
  EXPECT_EQ(back, p);
}

TEST(OutputProfileFile, ReleaseOneProfileHasNoFormatCode) {
  // A release "1.0" file has 15 lines; whatever follows is not a format code.
  OutputProfile p;
  p.deviceName = "COM1:";
  p.useFormFeeds = "N";
  auto lines = linesOf(outputProfileText(p, "1.0", "OLD"));
  lines[15] = "\"T\"";
  OutputProfile back;
  back.formatCode = "S";  // a value from an earlier read must not carry over
  ASSERT_TRUE(parseOutputProfile(joinLines(lines), back));
  EXPECT_EQ(back.formatCode, "");
  EXPECT_EQ(back.deviceName, "COM1:");
  EXPECT_EQ(back.useFormFeeds, "N");
  EXPECT_EQ(back.release, "1.0");

  lines.pop_back();  // the real 15-line file
  OutputProfile fifteen;
  ASSERT_TRUE(parseOutputProfile(joinLines(lines), fifteen));
  EXPECT_EQ(fifteen.formatCode, "");
  // A profile read from the short form has to gain the sixteenth line when it is saved in the
  // current release.
  EXPECT_EQ(linesOf(outputProfileText(fifteen, "2.0", "OLD")).size(), 16u);
}

TEST(OutputProfileFile, AnotherTypeWordLeavesTheValuesAlone) {
  OutputProfile p;
  p.deviceName = "KEEP";
  // The first text has a file name where the device name would stand, so reading on after a wrong
  // type word would show. The last one begins with the right letters but is longer, so the whole
  // word has to match. An empty text is refused as well.
  for (const char* text : {"\"CALENDAR\"\r\n\"2.0\",\"\"\r\n\"X.TXT\"\r\n", "", "PROFILES\r\n"}) {
    EXPECT_FALSE(parseOutputProfile(text, p)) << text;
    EXPECT_EQ(p.deviceName, "KEEP") << text;
  }
}

TEST(OutputProfileFile, ItemsMissingFromAShortFileAreEmpty) {
  OutputProfile p;
  // Missing items become empty and do not keep the defaults: linesPerPage starts as "66" and ends
  // as "". A caller therefore cannot count on a number being there after a successful parse.
  ASSERT_TRUE(parseOutputProfile("\"PROFILE\"\r\n\"2.0\",\"\"\r\n\"PRN\",\"100\"\r\n", p));
  EXPECT_EQ(p.deviceName, "PRN");
  EXPECT_EQ(p.widthInColumns, "100");
  EXPECT_EQ(p.linesPerPage, "");
  EXPECT_EQ(p.useFormFeeds, "");
  EXPECT_EQ(p.printerSetupCodes[6], "");
}

TEST(OutputProfileFile, CommaInsideAnItemSurvives) {
  OutputProfile p;
  // A comma inside quotes belongs to the item. If it split the item, the width would read "B" and
  // not "80"; the comma in the release line tests the same there.
  p.deviceName = "A,B";
  OutputProfile back;
  ASSERT_TRUE(parseOutputProfile(outputProfileText(p, "2.0", "I, LTD"), back));
  EXPECT_EQ(back.deviceName, "A,B");
  EXPECT_EQ(back.widthInColumns, "80");
}

TEST(OutputProfileFile, DoubleQuoteInAValueCannotShiftTheItemsAfterIt) {
  OutputProfile p;
  // The format has no way to write a double quote inside an item, so the writer puts an apostrophe
  // in its place. The text changes by one character, but the width and the items after it keep
  // their positions.
  p.deviceName = "SAY\"HI";
  OutputProfile back;
  ASSERT_TRUE(parseOutputProfile(outputProfileText(p, "2.0", ""), back));
  EXPECT_EQ(back.deviceName, "SAY'HI");
  EXPECT_EQ(back.widthInColumns, "80");
  EXPECT_EQ(back.useSingleSheets, "N");
}

TEST(OutputProfileFile, DiskReadAndWrite) {
  test::Harness h;
  OutputProfile p;
  // A missing file is reported by its error code and leaves the profile as it was, so a caller can
  // go on with the defaults.
  EXPECT_EQ(readOutputProfile(h.disk, "B:NONE.KVO", p), err::fileNotFound);
  EXPECT_EQ(p, OutputProfile{});

  p.deviceName = "LPT2:";
  ASSERT_EQ(writeOutputProfile(h.disk, "B:ONE.KVO", p, "2.0", "I"), err::ok);
  OutputProfile back;
  ASSERT_EQ(readOutputProfile(h.disk, "B:ONE.KVO", back), err::ok);
  EXPECT_EQ(back.deviceName, "LPT2:");

  // The file can be read but holds another type word. This gets a code of its own, which lets a
  // caller tell a wrong kind of file from a missing one.
  h.putFile("B:CAL.KVO", "\"CALENDAR\"\r\n");
  OutputProfile untouched;
  EXPECT_EQ(readOutputProfile(h.disk, "B:CAL.KVO", untouched), err::wrongTypeWord);
  EXPECT_EQ(untouched, OutputProfile{});
}

TEST(OutputProfileFile, FailedWriteLeavesTheOldFile) {
  test::Harness h;
  const std::string old = outputProfileText(OutputProfile{}, "2.0", "OLD");
  h.putFile("B:ONE.KVO", old);
  OutputProfile p;
  p.deviceName = "NEW.TXT";
  // The fault hits the first write. The caller must get the disk's own error code, and the old
  // profile must still be complete, not emptied or half written.
  h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  EXPECT_EQ(writeOutputProfile(h.disk, "B:ONE.KVO", p, "2.0", "NEW"), err::diskFull);
  EXPECT_EQ(h.readFile("B:ONE.KVO"), old);
}

// ---------------------------------------------------------------- report definitions

ReportDefinition everyValueDistinct() {
  // Critical-only and open-only differ on purpose, since the file stores them in the opposite
  // order to the fields set here and equal values would hide a swap.
  ReportDefinition d;
  d.title = "Weekly, for the board";
  d.outputProfileName = "B:WIDE";
  d.printDetailRecords = "N";
  d.printResourceSummary = "Y";
  d.printCostSummary = "Y";
  d.textFileName = "NOTES.TXT";
  d.printProjectStatistics = "Y";
  d.fromTaskNumber = "5";
  d.toTaskNumber = "50";
  d.fromDatePeriod = "3";
  d.toDatePeriod = "30";
  // Items whose number divides by 3 stay empty: 3, 6, 9, 12, 15 and 18. The first line of marks
  // thus ends with item 10 as "X", and the second starts with item 11 as "X" and item 12 empty, so
  // a shift by one place would show.
  for (int i = 1; i <= kColumnItems; ++i) d.columnItems[i] = i % 3 == 0 ? "" : "X";
  d.criticalTasksOnly = "Y";
  d.openTasksOnly = "N";
  d.firstSortItem = "6";
  d.secondSortItem = "3";
  d.thirdSortItem = "0";
  d.lineSpacingCode = "2";
  d.newPageItem = "4";
  return d;
}

TEST(ReportDefinitionFile, DefaultDefinitionLines) {
  // The 19 column items are split over two lines, ten on lines[3] and nine on lines[4]. Empty
  // items are still written as a pair of quotes, because leaving one out would move the items
  // behind it.
  const auto lines = linesOf(reportDefinitionText(ReportDefinition{}, "2.0", "I"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "\"SETUP\"");
  EXPECT_EQ(lines[1], "\"2.0\",\"I\"");
  EXPECT_EQ(lines[2], "\"\",\"\",\"Y\",\"N\",\"N\",\"N\",\"000\",\"999\",\"0\",\"999\"");
  EXPECT_EQ(lines[3], "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"");
  EXPECT_EQ(lines[4], "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"");
  EXPECT_EQ(lines[5], "\"N\",\"N\",\"\",\"\",\"\",\"1\",\"\",\"\"");
}

TEST(ReportDefinitionFile, ItemOrderFollowsTheFileTable) {
  const auto lines = linesOf(reportDefinitionText(everyValueDistinct(), "2.0", ""));
  ASSERT_EQ(lines.size(), 6u);
  // The text file name is not on line 3; statistics come after the cost summary.
  EXPECT_EQ(lines[2],
            "\"Weekly, for the board\",\"B:WIDE\",\"N\",\"Y\",\"Y\",\"Y\",\"5\",\"50\",\"3\",\"30\"");
  EXPECT_EQ(lines[3], "\"X\",\"X\",\"\",\"X\",\"X\",\"\",\"X\",\"X\",\"\",\"X\"");
  EXPECT_EQ(lines[4], "\"X\",\"\",\"X\",\"X\",\"\",\"X\",\"X\",\"\",\"X\"");
  // Open-only before critical-only, the text file name last.
  EXPECT_EQ(lines[5], "\"N\",\"Y\",\"6\",\"3\",\"0\",\"2\",\"4\",\"NOTES.TXT\"");
}

TEST(ReportDefinitionFile, EveryValueSurvivesAWriteAndARead) {
  const ReportDefinition d = everyValueDistinct();
  ReportDefinition back;
  ASSERT_TRUE(parseReportDefinition(reportDefinitionText(d, "2.0", "I"), back));
  // The sample has no release of its own; the parsed copy takes "2.0" from the text.
  ReportDefinition expected = d;
  expected.release = "2.0";
  EXPECT_EQ(back, expected);
}

TEST(ReportDefinitionFile, ReleaseOneDefinitionHasNoTextFileName) {
  ReportDefinition d = everyValueDistinct();
  // Release "1.0" makes the writer leave out the eighth item of the last line, so the text file
  // name is lost on purpose even though the sample has one.
  const std::string oldText = reportDefinitionText(d, "1.0", "");
  EXPECT_EQ(linesOf(oldText)[5], "\"N\",\"Y\",\"6\",\"3\",\"0\",\"2\",\"4\"");

  ReportDefinition back;
  back.textFileName = "EARLIER.TXT";  // must not carry over from an earlier read
  ASSERT_TRUE(parseReportDefinition(oldText, back));
  // The name must be cleared and not merely skipped, or a definition would inherit the text file
  // of the one read before it. The items in front of it are read as usual.
  EXPECT_EQ(back.textFileName, "");
  EXPECT_EQ(back.newPageItem, "4");
  EXPECT_EQ(back.criticalTasksOnly, "Y");

  // Written back in the current release: eight items on line 6.
  EXPECT_EQ(linesOf(reportDefinitionText(back, "2.0", ""))[5],
            "\"N\",\"Y\",\"6\",\"3\",\"0\",\"2\",\"4\",\"\"");
}

TEST(ReportDefinitionFile, AnotherTypeWordLeavesTheValuesAlone) {
  ReportDefinition d = everyValueDistinct();
  // The two formats share their quoting and their release line, so the type word is what keeps a
  // profile from being taken for a definition.
  EXPECT_FALSE(parseReportDefinition(outputProfileText(OutputProfile{}, "2.0", ""), d));
  EXPECT_EQ(d, everyValueDistinct());
}

TEST(ReportDefinitionFile, DiskReadAndWrite) {
  test::Harness h;
  ReportDefinition d;
  EXPECT_EQ(readReportDefinition(h.disk, "B:NONE.KVS", d), err::fileNotFound);
  ASSERT_EQ(writeReportDefinition(h.disk, "B:R1.KVS", everyValueDistinct(), "2.0", "I"), err::ok);
  // The same object is used after the failed read above, so its values now have to come from the
  // file.
  ASSERT_EQ(readReportDefinition(h.disk, "B:R1.KVS", d), err::ok);
  EXPECT_EQ(d.title, "Weekly, for the board");
  EXPECT_EQ(d.textFileName, "NOTES.TXT");

  const std::string before = h.readFile("B:R1.KVS");
  // A different error from the disk-full case of the profiles shows that the code is passed
  // through and not replaced by a fixed one.
  h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  EXPECT_EQ(writeReportDefinition(h.disk, "B:R1.KVS", ReportDefinition{}, "2.0", "I"),
            err::permissionDenied);
  EXPECT_EQ(h.readFile("B:R1.KVS"), before);
}

// ---------------------------------------------------------------- transfer file

TEST(TransferFileFormat, NineLinesOfOneItem) {
  // The order is four project paths, four definition paths and the profile path. Definition 4
  // therefore lands in lines[7], and unused places are written as empty items so that the later
  // paths keep their lines.
  TransferFile t;
  t.projectPaths[1] = "B:P2.KVP";
  t.projectPaths[2] = "B:P5.KVP";
  t.definitionPaths[4] = "C:R.KVS";
  t.profilePath = "B:WIDE.KVO";
  const auto lines = linesOf(transferFileText(t));
  const std::vector<std::string> expected = {"\"B:P2.KVP\"", "\"B:P5.KVP\"", "\"\"", "\"\"", "\"\"",
                                             "\"\"", "\"\"", "\"C:R.KVS\"", "\"B:WIDE.KVO\""};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(parseTransferFile(transferFileText(t)), t);
}

TEST(TransferFileFormat, ShortFileGivesEmptyPaths) {
  // There is no type word and no failure result: the lines are read by position, and paths beyond
  // the end of the text come back empty.
  const TransferFile t = parseTransferFile("\"B:A.KVP\"\r\n\"\"\r\n");
  EXPECT_EQ(t.projectPaths[1], "B:A.KVP");
  EXPECT_EQ(t.definitionPaths[1], "");
  EXPECT_EQ(t.profilePath, "");
}

TEST(TransferFileFormat, LivesOnTheCurrentDrive) {
  test::Harness h;
  TransferFile t;
  // The profile path names drive B:, yet the transfer file itself must be created without a drive.
  // The drives of the paths it holds have no say in where it is stored.
  t.profilePath = "B:X.KVO";
  ASSERT_EQ(writeTransferFile(h.disk, t), err::ok);
  EXPECT_TRUE(h.hasFile("XFER2.KV6"));
  EXPECT_FALSE(h.hasFile("B:XFER2.KV6"));
  TransferFile back;
  ASSERT_EQ(readTransferFile(h.disk, back), err::ok);
  EXPECT_EQ(back, t);

  // The second write tries to store empty paths and fails. Reading again must still give the path
  // from the first write, so the earlier hand-over is not lost.
  h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  EXPECT_EQ(writeTransferFile(h.disk, TransferFile{}), err::diskFull);
  ASSERT_EQ(readTransferFile(h.disk, back), err::ok);
  EXPECT_EQ(back.profilePath, "B:X.KVO");
}

}  // namespace
}  // namespace kv6
