// Pages of the plain report, the devices, the print interruption and errors while printing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/error_trap.h"
#include "common/messages.h"
#include "print/print_run.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

FixtureProject manyTasks(int count) {
  FixtureProject p;
  for (int i = 1; i <= count; ++i)
    p.tasks.push_back(fixtureTask(i, "Task number " + std::to_string(i), 1, 1, 0));
  return p;
}

// The report split at its form feeds.
std::vector<std::string> pagesOf(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t at = 0;
  for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', at)) {
    pages.push_back(text.substr(at, ff - at));
    at = ff + 1;
  }
  pages.push_back(text.substr(at));
  return pages;
}

TEST(Pages, SixtySixLinesWithMarginsFourAndFourCount58LinesAndEndWithAFormFeed) {
  for (const auto& [device, file] : std::vector<std::pair<std::string, std::string>>{
           {"LPT1:", "LPT1.PRN"}, {"PAGES.TXT", "B:PAGES.TXT"}}) {
    PrintRig rig;
    rig.singleJob(manyTasks(120), reportWith({1, 3}), fileProfile(device));
    EXPECT_EQ(rig.run(), "KV6R") << device;
    const std::vector<std::string> pages = pagesOf(rig.readFile(file));
    // 120 tasks and a 15-line heading on every page: 43 task lines a page, three pages, each
    // ended by a form feed (the last by the end of the job).
    ASSERT_EQ(pages.size(), 4u) << device;
    EXPECT_EQ(pages[3], "") << device;
    EXPECT_EQ(countOf(pages[0], "\r\n"), 58) << device;
    EXPECT_EQ(countOf(pages[1], "\r\n"), 58) << device;
    EXPECT_EQ(countOf(pages[0], "Task number"), 43) << device;
    EXPECT_EQ(countOf(pages[1], "Task number"), 43) << device;
    EXPECT_EQ(countOf(pages[2], "Task number"), 34) << device;
    // Later pages repeat the column headings with blank lines in place of the first page's
    // title lines.
    EXPECT_EQ(countOf(pages[1], "Description"), 1) << device;
    EXPECT_EQ(pages[1].find("Name Of Project"), std::string::npos) << device;
  }
}

// On a narrow page a long company name or title reaches past the column of the next heading
// item; the items then stay apart by a blank instead of running into one word.
TEST(Pages, HeadingItemsThatMeetOnANarrowPageStayApart) {
  struct Case {
    std::string width;
    std::string company;
    std::string title;
    std::string line1;  // the heading's first line (company, frame), trailing blanks removed
    std::string line2;  // date, time, title, page
  };
  const std::string company40(40, 'C');
  const std::string title30(30, 'T');
  const std::vector<Case> cases{
      // Width 80: every item at its own column.
      {"80", "ACME WORKS", "WEEKLY REPORT", std::string(35, ' ') + "ACME WORKS" +
                                                 std::string(23, ' ') + "Frame: 1",
       "12-22-1986  10:30:00" + std::string(13, ' ') + "WEEKLY REPORT" +
           std::string(22, ' ') + " Page: 1"},
      // Width 60: the company name ends past column 49, the title starts before column 21.
      {"60", company40, title30, std::string(10, ' ') + company40 + " Frame: 1",
       "12-22-1986  10:30:00 " + title30 + " Page: 1"},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    rig.session.companyName = c.company;
    OutputProfile profile = fileProfile();
    profile.widthInColumns = c.width;
    profile.topMargin = "0";
    rig.singleJob(manyTasks(2), reportWith({1, 3}, c.title), profile);
    EXPECT_EQ(rig.run(), "KV6R") << c.width;
    const std::vector<std::string> lines = rig.lines("B:OUT.TXT");
    ASSERT_GT(lines.size(), 2u) << c.width;
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trimmed(lines[0]), c.line1) << c.width;
    EXPECT_EQ(trimmed(lines[1]), c.line2) << c.width;
  }
}

TEST(Pages, APageTooShortForItsHeadingIsNeverEndedByCounting) {
  PrintRig rig;
  OutputProfile tiny = fileProfile();
  tiny.linesPerPage = "10";  // 2 usable lines: each heading would end its own page again
  rig.singleJob(manyTasks(5), reportWith({1, 3}), tiny);
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_EQ(countOf(text, "Task number"), 5);
  EXPECT_EQ(countOf(text, "\f"), 1);
}

TEST(Pages, SingleSheetsOnAPrinterPromptFeedRingAndWaitForEveryPage) {
  PrintRig rig;
  OutputProfile printer = fileProfile("LPT1:");
  printer.useSingleSheets = "Y";
  rig.singleJob(manyTasks(60), reportWith({1, 3}), printer);
  rig.keys.waitKeys("ab");
  EXPECT_EQ(rig.run(), "KV6R");
  ASSERT_EQ(rig.waitScreens.size(), 2u);
  for (const std::string& screen : rig.waitScreens)
    EXPECT_EQ(splitLines(screen)[14].substr(9, 57),
              "Insert New Piece Of Paper and Press Any Key When Ready...");
  EXPECT_EQ(rig.display.bells(), 2u);
  EXPECT_EQ(rig.row(15), std::string(80, ' '));
  EXPECT_EQ(countOf(rig.readFile("LPT1.PRN"), "\f"), 2);
}

TEST(Pages, SingleSheetsNoOnAPrinterFeedsWithoutPromptOrWait) {
  PrintRig rig;
  rig.singleJob(manyTasks(60), reportWith({1, 3}), fileProfile("LPT1:"));
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_TRUE(rig.waitScreens.empty());
  EXPECT_EQ(rig.display.bells(), 0u);
  EXPECT_EQ(countOf(rig.readFile("LPT1.PRN"), "\f"), 2);
}

TEST(Pages, ScreenOutputShowsEachPageAndClearsTheScreenAtItsEnd) {
  PrintRig rig;
  OutputProfile screen = fileProfile("SCRN:");
  screen.linesPerPage = "24";
  screen.topMargin = "0";
  screen.bottomMargin = "0";
  screen.useSingleSheets = "Y";
  // An 11-line heading: 13 task lines a page.
  rig.singleJob(manyTasks(20), reportWith({1, 3}), screen);
  rig.keys.waitKeys("12");
  EXPECT_EQ(rig.run(), "KV6R");
  ASSERT_EQ(rig.waitScreens.size(), 2u);
  const std::vector<std::string> first = splitLines(rig.waitScreens[0]);
  const std::vector<std::string> second = splitLines(rig.waitScreens[1]);
  EXPECT_EQ(first[24].substr(9, 27), "Press Any Key When Ready...");
  EXPECT_NE(rig.waitScreens[0].find("Task number 13 "), std::string::npos);
  EXPECT_EQ(rig.waitScreens[0].find("Task number 14 "), std::string::npos);
  EXPECT_EQ(rig.waitScreens[1].find("Task number 13 "), std::string::npos);
  EXPECT_NE(rig.waitScreens[1].find("Task number 20 "), std::string::npos);
  EXPECT_EQ(rig.row(3), std::string(80, ' '));  // cleared after the last page
}

TEST(Pages, NewPageOnStatusStartsAPageWhereCriticalTasksEndAndFinishedBegin) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "Normal one", 1, 1, 5), fixtureTask(2, "Critical one", 1, 1, 0),
             fixtureTask(3, "Finished one", 1, 1, 0), fixtureTask(4, "Critical two", 1, 1, 0),
             fixtureTask(5, "Finished two", 1, 1, 0)};
  p.tasks[2].finishPeriod = 2;
  p.tasks[4].finishPeriod = 2;
  ReportDefinition d = reportWith({1, 3});
  d.firstSortItem = "4";
  d.newPageItem = "4";
  rig.singleJob(p, d, fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  const std::vector<std::string> pages = pagesOf(text);
  ASSERT_EQ(pages.size(), 4u);  // three pages, the last ended by the end of the job
  EXPECT_NE(pages[0].find("New Page On Change In:   Task Status"), std::string::npos);
  EXPECT_NE(pages[0].find("Critical one"), std::string::npos);
  EXPECT_NE(pages[0].find("Critical two"), std::string::npos);
  EXPECT_EQ(pages[0].find("Finished"), std::string::npos);
  EXPECT_NE(pages[1].find("Finished one"), std::string::npos);
  EXPECT_NE(pages[1].find("Finished two"), std::string::npos);
  EXPECT_NE(pages[1].find("Description"), std::string::npos);
  EXPECT_NE(pages[2].find("Normal one"), std::string::npos);
}

TEST(Pages, TwoFramesWidePrintsTheFramesPagesWithNumbersRestarting) {
  PrintRig rig;
  // Columns 1, 3 and 13 fill frame 1; the graph goes to frame 2.
  rig.singleJob(manyTasks(60), reportWith({1, 3, 13, 19}), fileProfile());
  print::PrintRun run(rig.ctx);
  try {
    print::runPrint(run);
  } catch (const HandOverSignal& signal) {
    EXPECT_EQ(signal.target, "KV6R");
  }
  std::vector<std::pair<int, int>> log;
  for (const print::PageEnd& e : run.pageLog) log.emplace_back(e.frame, e.page);
  EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  const std::vector<std::string> pages = pagesOf(rig.readFile("B:OUT.TXT"));
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_NE(pages[0].find("Task Dependencies"), std::string::npos);
  EXPECT_EQ(pages[2].find("Task Dependencies"), std::string::npos);
  EXPECT_NE(pages[2].find("  1  2  3"), std::string::npos);
  // Every page shows its frame and page number at column w - 10 (69 for width 79); the
  // company name, date and title stand on the first page only.
  const std::vector<std::pair<int, int>> numbers{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::vector<std::string> lines = splitLines(pages[k]);
    ASSERT_GT(lines.size(), 6u) << k;
    EXPECT_EQ(lines[4].substr(68), "Frame: " + std::to_string(numbers[k].first) + " ") << k;
    EXPECT_EQ(lines[5].substr(68), " Page: " + std::to_string(numbers[k].second) + " ") << k;
    EXPECT_EQ(countOf(pages[k], "ACME WORKS"), k == 0 ? 1 : 0) << k;
    EXPECT_EQ(countOf(pages[k], "WEEKLY REPORT"), k == 0 ? 1 : 0) << k;
  }
}

TEST(Interruption, EscThenOtherKeysWaitAndNResumesWithThePromptErased) {
  PrintRig rig;
  rig.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
  rig.keys.pollKey(Key::chr(keychar::Esc), 20);
  rig.keys.waitKeys("xn");
  EXPECT_EQ(rig.run(), "KV6R");
  ASSERT_EQ(rig.waitScreens.size(), 2u);
  const std::string prompt =
      " -PRINT INTERRUPTED- Press  Y  to Abort Printing Or  N  To Resume Printing. ";
  for (const std::string& screen : rig.waitScreens)
    EXPECT_EQ(splitLines(screen)[23].substr(1, prompt.size()), prompt);
  EXPECT_EQ(rig.row(24).substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(countOf(rig.readFile("B:OUT.TXT"), "Task number"), 30);
}

TEST(Interruption, EscThenYAbortsBackToTheProgramThatStartedTheRun) {
  for (bool quick : {false, true}) {
    PrintRig rig;
    FixtureProject p = manyTasks(30);
    rig.singleJob(p, reportWith({1, 3}), fileProfile());
    if (quick) {
      rig.openProject(p);
      rig.session.quickPrintReport = "REP";
      rig.session.definitionChanged = 1;
    }
    rig.keys.pollKey(Key::chr(keychar::Esc), 40);
    rig.keys.waitKeys("y");
    EXPECT_EQ(rig.run(), quick ? "KV6S" : "KV6R") << quick;
    const int printed = countOf(rig.readFile("B:OUT.TXT"), "Task number");
    EXPECT_GT(printed, 0) << quick;
    EXPECT_LT(printed, 30) << quick;
    if (quick) {
      EXPECT_EQ(rig.session.definitionChanged, 0);
      EXPECT_EQ(rig.row(25).substr(0, 17), " ESC=ABORT PRINT ");  // progress screen drawn again
    }
  }
}

// A page prints in far less time than a key takes, so ESC pressed while a page is shown lands
// in the wait at the page end: there it must reach the interruption prompt, not count as the
// key that shows the next page.
TEST(Interruption, EscAtASingleSheetWaitShowsThePrompt) {
  struct Case {
    std::string device;
    std::string keys;  // typed at the waits after the ESC
    bool quick;
    std::string reached;
    int pagesShown;  // page waits met (the prompt's waits not counted)
  };
  const std::string prompt =
      " -PRINT INTERRUPTED- Press  Y  to Abort Printing Or  N  To Resume Printing. ";
  for (const Case& c : std::vector<Case>{{"SCRN:", "y", false, "KV6R", 1},
                                         {"SCRN:", "y", true, "KV6S", 1},
                                         {"SCRN:", "xn ", false, "KV6R", 2},
                                         {"LPT1:", "y", false, "KV6R", 1},
                                         {"LPT1:", "n ", false, "KV6R", 2}}) {
    PrintRig rig;
    FixtureProject p = manyTasks(20);
    OutputProfile profile = fileProfile(c.device);
    profile.linesPerPage = "24";
    profile.topMargin = "0";
    profile.bottomMargin = "0";
    profile.useSingleSheets = "Y";
    rig.singleJob(p, reportWith({1, 3}), profile);
    if (c.quick) {
      rig.openProject(p);
      rig.session.quickPrintReport = "REP";
    }
    rig.keys.waitKey(Key::chr(keychar::Esc));
    rig.keys.waitKeys(c.keys);
    const std::string label = c.device + " " + c.keys;
    EXPECT_EQ(rig.run(), c.reached) << label;
    EXPECT_EQ(rig.keys.waitsLeft(), 0u) << label;
    ASSERT_GE(rig.waitScreens.size(), 2u) << label;
    EXPECT_EQ(splitLines(rig.waitScreens[1])[23].substr(1, prompt.size()), prompt) << label;
    int pageWaits = 0;
    for (const std::string& screen : rig.waitScreens)
      if (splitLines(screen)[23].substr(1, prompt.size()) != prompt) ++pageWaits;
    EXPECT_EQ(pageWaits, c.pagesShown) << label;
  }
}

TEST(PrintErrors, DeviceAndDiskErrorsShowTheirMessageAndRetryTheFailingOutput) {
  PrintRig clean;
  clean.singleJob(manyTasks(10), reportWith({1, 3}), fileProfile());
  EXPECT_EQ(clean.run(), "KV6R");
  const std::string expected = clean.readFile("B:OUT.TXT");
  struct Case {
    int error;
    int message;
  };
  for (const Case& c : std::vector<Case>{{24, 36}, {25, 36}, {27, 36}, {70, 38}, {57, 46},
                                         {61, 46}, {67, 46}, {71, 46}, {72, 46}}) {
    PrintRig rig;
    rig.singleJob(manyTasks(10), reportWith({1, 3}), fileProfile());
    rig.disk.failAt(DiskOp::Append, 5, c.error);
    rig.keys.waitKeys(" ");
    EXPECT_EQ(rig.run(), "KV6R") << c.error;
    ASSERT_EQ(rig.waitScreens.size(), 1u) << c.error;
    const std::string shownMessage = splitLines(rig.waitScreens[0])[23].substr(1, 78);
    const std::string text = c.message == 36 ? readMessage(rig.disk, 36).text
                                             : std::string(builtInMessage(c.message));
    EXPECT_EQ(shownMessage.substr(0, text.size()), text) << c.error;
    EXPECT_EQ(shownMessage.substr(0, 9), "ERROR-0" + std::to_string(c.message)) << c.error;
    EXPECT_EQ(rig.readFile("B:OUT.TXT"), expected) << c.error;  // the failing line was retried
    EXPECT_EQ(rig.session.errorNumbers[1], c.error);
  }
}

TEST(PrintErrors, EscAtAnErrorMessageReachesTheInterruptionPrompt) {
  for (const auto& [answer, reached] :
       std::vector<std::pair<std::string, std::string>>{{"n", "KV6R"}, {"y", "KV6R"}}) {
    PrintRig rig;
    rig.singleJob(manyTasks(10), reportWith({1, 3}), fileProfile());
    rig.disk.failAt(DiskOp::Append, 5, 70);
    rig.keys.waitKey(Key::chr(keychar::Esc));
    rig.keys.waitKeys(answer);
    EXPECT_EQ(rig.run(), reached);
    ASSERT_EQ(rig.waitScreens.size(), 2u);
    EXPECT_NE(rig.waitScreens[1].find("-PRINT INTERRUPTED-"), std::string::npos);
    const int printed = countOf(rig.readFile("B:OUT.TXT"), "Task number");
    EXPECT_EQ(printed == 10, answer == "n") << answer;
  }
}

// A job into a file given up after a disk error (ESC at the message, then Y at the prompt)
// leaves the file as it was before the job: not there when it was not, else its old bytes.
TEST(PrintErrors, AJobGivenUpAfterADiskErrorLeavesTheFileAsItWas) {
  const std::string old = "OLD REPORT\r\nKEPT\r\n";
  struct Case {
    const char* what;
    bool existed;
    const char* formatCode;  // "S" deletes the file first and then appends to it
    DiskOp op;
    int nth;
    int error;
  };
  const Case cases[] = {
      {"new file, full disk at line 5", false, "", DiskOp::Append, 5, err::diskFull},
      {"new file, write-protected at line 1", false, "", DiskOp::Append, 1, err::permissionDenied},
      {"new file, not made at all", false, "", DiskOp::Write, 1, err::diskFull},
      {"new file, format S, line 20", false, "S", DiskOp::Append, 20, err::diskNotReady},
      {"old file, full disk at line 5", true, "", DiskOp::Append, 5, err::diskFull},
      {"old file, media error at line 30", true, "", DiskOp::Append, 30, err::diskMedia},
      {"old file, not emptied", true, "", DiskOp::Write, 1, err::permissionDenied},
      {"old file, format S, line 20", true, "S", DiskOp::Append, 20, err::diskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintRig rig;
    OutputProfile profile = fileProfile();
    profile.formatCode = c.formatCode;
    rig.singleJob(manyTasks(30), reportWith({1, 3}), profile);
    if (c.existed) rig.putFile("B:OUT.TXT", old);
    rig.disk.failAt(c.op, c.nth, c.error, /*persistent=*/true);
    rig.keys.waitKey(Key::chr(keychar::Esc));
    rig.keys.waitKeys("y");
    EXPECT_EQ(rig.run(), "KV6R");
    ASSERT_EQ(rig.waitScreens.size(), 2u) << "the disk message, then the prompt";
    EXPECT_NE(rig.waitScreens[1].find("-PRINT INTERRUPTED-"), std::string::npos);
    if (c.existed)
      EXPECT_EQ(rig.readFile("B:OUT.TXT"), old);
    else
      EXPECT_FALSE(rig.hasFile("B:OUT.TXT"));
  }
}

// Stopped at the prompt without a disk error, or resumed after one and stopped later, a job
// keeps what it printed; only the give-up at a disk error puts the file back.
TEST(PrintErrors, AJobStoppedWithoutADiskErrorKeepsWhatItPrinted) {
  for (bool existed : {false, true}) {
    SCOPED_TRACE(existed);
    PrintRig rig;
    rig.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
    if (existed) rig.putFile("B:OUT.TXT", "OLD REPORT\r\n");
    rig.disk.failAt(DiskOp::Append, 5, err::diskFull);
    rig.keys.waitKey(Key::chr(keychar::Esc));  // at the disk message
    rig.keys.waitKeys("n");                    // resumes
    rig.keys.pollKey(Key::chr(keychar::Esc), 40);
    rig.keys.waitKeys("y");  // stops at the prompt of a plain ESC
    EXPECT_EQ(rig.run(), "KV6R");
    EXPECT_EQ(rig.waitScreens.size(), 3u);
    const std::string part = rig.readFile("B:OUT.TXT");
    EXPECT_EQ(part.find("OLD REPORT"), std::string::npos) << "the job replaced the old file";
    const int printed = countOf(part, "Task number");
    EXPECT_GT(printed, 0);
    EXPECT_LT(printed, 30);
  }
}

// The disk is still in trouble when the old file is put back: its message again; a key tries
// again, and ESC leaves the file as the job left it.
TEST(PrintErrors, PuttingTheOldFileBackIsRetriedAtItsMessage) {
  PrintRig clean;
  clean.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
  EXPECT_EQ(clean.run(), "KV6R");
  const std::string report = clean.readFile("B:OUT.TXT");
  for (const char* key : {" ", "\x1b"}) {
    SCOPED_TRACE(key[0] == ' ' ? "retried" : "given up");
    PrintRig rig;
    rig.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
    rig.putFile("B:OUT.TXT", "OLD REPORT\r\n");
    rig.disk.failAt(DiskOp::Append, 5, err::diskFull, /*persistent=*/true);
    rig.disk.failAt(DiskOp::Write, 2, err::diskFull);  // the 1st empties the file for the job
    rig.keys.waitKey(Key::chr(keychar::Esc));
    rig.keys.waitKeys("y");
    rig.keys.waitKeys(key);
    EXPECT_EQ(rig.run(), "KV6R");
    ASSERT_EQ(rig.waitScreens.size(), 3u);
    EXPECT_NE(splitLines(rig.waitScreens[2])[23].find("ERROR-046"), std::string::npos);
    const std::string now = rig.readFile("B:OUT.TXT");
    if (key[0] == ' ') {
      EXPECT_EQ(now, "OLD REPORT\r\n");
    } else {
      EXPECT_FALSE(now.empty());
      EXPECT_LT(now.size(), report.size());
      EXPECT_EQ(report.compare(0, now.size(), now), 0) << "as the job left it";
    }
  }
}

TEST(PrintErrors, TheTwentyFirstFailureGoesToTheErrorScreen) {
  PrintRig rig;
  rig.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
  rig.session.missingFile = "LEFT OVER";
  rig.disk.failAt(DiskOp::Append, 1, 64, true);  // every write fails for good
  EXPECT_EQ(rig.run(), "KV6E");
  EXPECT_EQ(rig.session.missingFile, "");
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(rig.session.errorNumbers[k], 64) << k;
}

TEST(PrintErrors, TwentyFailuresLetThePrintingGoOn) {
  PrintRig rig;
  rig.singleJob(manyTasks(30), reportWith({1, 3}), fileProfile());
  for (int k = 1; k <= 20; ++k) rig.disk.failAt(DiskOp::Append, k, 64);
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_EQ(rig.session.errorNumbers[20], 64);
}

TEST(Devices, APrinterJobIsHandedToThePrintCommand) {
  const std::filesystem::path target =
      std::filesystem::temp_directory_path() / ("kv6print-" + std::to_string(::getpid()));
  std::filesystem::create_directories(target);
  ::setenv("KV6_PRINT_COMMAND", ("cp -t " + target.string()).c_str(), 1);
  {
    PrintRig rig(true);
    rig.singleJob(manyTasks(3), reportWith({1, 3}), fileProfile("LPT1:"));
    EXPECT_EQ(rig.run(), "KV6R");
    const std::string spool = rig.readFile("LPT1.PRN");
    EXPECT_NE(spool.find("Task number 3"), std::string::npos);
    std::ifstream copied(target / std::filesystem::path(rig.disk.hostFileName("LPT1.PRN")).filename(),
                         std::ios::binary);
    const std::string handed((std::istreambuf_iterator<char>(copied)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(handed, spool);
  }
  ::unsetenv("KV6_PRINT_COMMAND");
  std::filesystem::remove_all(target);
}

TEST(Devices, ResetAndSetupCodesFrameThePlainReportOnly) {
  for (const std::string& format : {std::string(""), std::string("L")}) {
    PrintRig rig;
    OutputProfile printer = fileProfile("LPT1:");
    printer.printerResetCodes[1] = "27";
    printer.printerResetCodes[2] = "64";
    printer.printerSetupCodes[1] = "15";
    printer.formatCode = format;
    rig.singleJob(manyTasks(2), reportWith({1, 3}), printer);
    EXPECT_EQ(rig.run(), "KV6R");
    const std::string text = rig.readFile("LPT1.PRN");
    if (format.empty()) {
      EXPECT_EQ(text.substr(0, 3), "\x1b@\x0f");
      EXPECT_EQ(text.substr(text.size() - 2), "\x1b@");
    } else {
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
    }
  }
}

TEST(Pages, DemoTakesTheSingleSheetKeyFromTheScript) {
  PrintRig rig;
  FixtureProject p = manyTasks(3);
  OutputProfile printer = fileProfile("LPT1:");
  printer.useSingleSheets = "Y";
  rig.singleJob(p, reportWith({1, 3}), printer);
  rig.openProject(p);
  rig.session.demoScript = "SCRIPT1.FIL";
  rig.script.open = true;
  rig.script.name = "SCRIPT1.FIL";
  rig.script.content = "x\r\nNEXT\r\n";
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_TRUE(rig.waitScreens.empty());
  EXPECT_TRUE(rig.script.open);
  EXPECT_EQ(rig.script.position, 3u);
}

}  // namespace
}  // namespace kv6::test
