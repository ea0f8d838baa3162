// The run of the print program: job lists, input files, settings of each job, hand-back.
#include <gtest/gtest.h>

#include "common/calendar.h"
#include "common/diagnostics.h"
#include "print/print_job.h"
#include "tests/print/print_rig.h"
#include "tests/support/harness.h"

namespace kv6::test {
namespace {

// Tasks 2 and 3 both start in period 3, right after task 1 (periods 1-2). `tasks` counts from
// zero, so `tasks[1]` below is task 2, the one that gets a dependency. Path and name are taken by
// value and moved into the project.
FixtureProject threeTasks(std::string path = "B:ALPHA.KVP", std::string name = "ALPHA PROJECT") {
  FixtureProject p;
  p.path = std::move(path);
  p.projectName = std::move(name);
  p.tasks = {fixtureTask(1, "Dig foundations", 2, 1, 0), fixtureTask(2, "Pour concrete", 3, 3, 0),
             fixtureTask(3, "Paint fence", 1, 3, 4)};
  p.tasks[1].dependencies[1] = 1;
  return p;
}

// Covers the plain route from start to end: `singleJob` lays out the input files, `run` prints and
// returns the name of the program to go to next, and the results are read from the rig's disk and
// session. The profile says OUT.TXT without a drive, so finding B:OUT.TXT shows that the data
// drive was added.
TEST(PrintRun, ReportMenuRunPrintsToAFileOnTheDataDriveAndReturnsToTheReportMenu) {
  PrintRig rig;
  rig.singleJob(threeTasks(), reportWith({1, 3}), fileProfile("OUT.TXT"));
  EXPECT_EQ(rig.run(), "KV6R");
  ASSERT_TRUE(rig.hasFile("B:OUT.TXT"));
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_NE(text.find("ALPHA PROJECT"), std::string::npos);
  EXPECT_NE(text.find("Dig foundations"), std::string::npos);
  EXPECT_NE(text.find("Paint fence"), std::string::npos);
  EXPECT_EQ(rig.session.projectFile, "B:ALPHA.KVP");
  EXPECT_EQ(rig.session.projectName, "ALPHA PROJECT");
}

}  // namespace
}  // namespace kv6::test
namespace kv6::test {
namespace {

// Two tasks in a row, periods 1-2 and period 3, with no dependency set. The texts "First task" and
// "Second task" are what later tests search for to tell whether task lines were printed, so a
// change here reaches those tests too.
FixtureProject project(std::string path, std::string name) {
  FixtureProject p;
  p.path = std::move(path);
  p.projectName = std::move(name);
  p.tasks = {fixtureTask(1, "First task", 2, 1, 0), fixtureTask(2, "Second task", 1, 3, 0)};
  return p;
}

// Lines that hold `part`, in file order.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view part) {
  // Matches are copied out, so the result stays valid whatever happens to `lines`, and its size is
  // the number of matching lines rather than of matches.
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

// Strips blanks only; tabs and line ends stay. With "  AB " b is 2 and e is 3, so two characters
// are kept. An empty or all-blank string has no first character to find and gives "", which keeps
// `substr` from being called with npos.
std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The four jobs share one output file, so the run has to start that file over once and then add to
// it. Starting over at each job would leave one report, and never starting over would leave the
// old contents in front. The order is by project first, then by report within the project.
TEST(PrintRun, ProjectsOneAndThreeWithReportsTwoAndFourPrintFourJobsInOrderIntoOneSFile) {
  PrintRig rig;
  rig.writeProject(project("B:ALPHA.KVP", "ALPHA PROJECT"));
  rig.writeProject(project("B:GAMMA.KVP", "GAMMA PROJECT"));
  rig.writeDefinition("B:TWO.KVS", reportWith({1, 3}, "REPORT TWO"));
  rig.writeDefinition("B:FOUR.KVS", reportWith({1, 3}, "REPORT FOUR"));
  OutputProfile all = fileProfile("ALL.TXT");
  all.formatCode = "S";
  rig.writeProfile("B:FILE.KVO", all);
  // Stands in the file beforehand so that the search for OLD CONTENTS at the end can prove it was
  // replaced, not extended.
  rig.putFile("B:ALL.TXT", "OLD CONTENTS\r\n");
  TransferFile t;
  // Slot 0 is unused and slots 1 to 4 are the choices. Here projects 1 and 3 and reports 2 and 4
  // are filled, so the run must step over empty slots between and before the filled ones.
  t.projectPaths = {"", "B:ALPHA.KVP", "", "B:GAMMA.KVP", ""};
  t.definitionPaths = {"", "", "B:TWO.KVS", "", "B:FOUR.KVS"};
  rig.writeTransfer(t);

  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:ALL.TXT");
  std::vector<std::string> jobs;
  const auto titles = linesWith(lines, "REPORT ");
  const auto names = linesWith(lines, "Name Of Project:");
  // These two stop the test on a wrong count, because the loop below indexes both lists from 0 to
  // 3.
  ASSERT_EQ(titles.size(), 4u);
  ASSERT_EQ(names.size(), 4u);
  // Project line k and title line k are taken as one job, which holds because a report prints one
  // of each. The cuts are by column: the project name from column 25 on, and the title from the 40
  // columns that start at 20.
  for (std::size_t k = 0; k < 4; ++k)
    jobs.push_back(trimmed(names[k].substr(25)) + " / " + trimmed(titles[k].substr(20, 40)));
  EXPECT_EQ(jobs, (std::vector<std::string>{
                      "ALPHA PROJECT / REPORT TWO", "ALPHA PROJECT / REPORT FOUR",
                      "GAMMA PROJECT / REPORT TWO", "GAMMA PROJECT / REPORT FOUR"}));
  EXPECT_EQ(rig.readFile("B:ALL.TXT").find("OLD CONTENTS"), std::string::npos);
  // The session is left with the project of the last job, not the first.
  EXPECT_EQ(rig.session.projectFile, "B:GAMMA.KVP");
}

// The second case has a profile in both places and shows that the transfer file wins over the
// definition. The third has none in either place, and the job falls back to SCREEN.KVO on the data
// drive.
TEST(PrintRun, ProfileComesFromTheTransferFileElseTheDefinitionElseScreen) {
  struct Case {
    std::string definitionProfile;
    std::string transferProfile;
    std::string expectedFile;
  };
  const std::vector<Case> cases{
      {"FILE", "", "B:OUT.TXT"},
      {"FILE", "B:OTHER.KVO", "B:OTHER.TXT"},
      {"", "", "B:SCREEN.LST"},
  };
  for (const Case& c : cases) {
    // A new rig for each case, because the check below also looks for files that must not exist,
    // and output of an earlier case would spoil it.
    PrintRig rig;
    ReportDefinition d = reportWith({1, 3});
    d.outputProfileName = c.definitionProfile;
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), d, fileProfile("OUT.TXT"));
    rig.writeProfile("B:OTHER.KVO", fileProfile("OTHER.TXT"));
    rig.writeProfile("B:SCREEN.KVO", fileProfile("SCREEN.LST"));
    // Written after `singleJob`, so this is the transfer file the run finds. It names the project
    // and definition that `singleJob` put on the disk and leaves the profile to the case.
    TransferFile t;
    t.projectPaths[1] = "B:ALPHA.KVP";
    t.definitionPaths[1] = "B:REP.KVS";
    t.profilePath = c.transferProfile;
    rig.writeTransfer(t);
    EXPECT_EQ(rig.run(), "KV6R") << c.expectedFile;
    // Looks at all three possible outputs, so a run that printed to the right file and also to
    // another one fails.
    for (std::string f : {"B:OUT.TXT", "B:OTHER.TXT", "B:SCREEN.LST"})
      EXPECT_EQ(rig.hasFile(f), f == c.expectedFile) << c.expectedFile << " " << f;
  }
}

// The colon decides in two ways: A:HERE.TXT keeps its own drive, while LPT1: and COM1: are printer
// devices whose output goes to a file named after the device without its colon. PRN has no colon
// and is still treated as a device, not as B:PRN.
TEST(PrintRun, DeviceNamesGetTheDataDriveUnlessTheyHoldAColonOrArePRN) {
  struct Case {
    std::string device;
    std::string writtenFile;
    std::string spooled;  // spool file handed on, "" for a data file
  };
  const std::vector<Case> cases{
      {"REPORT.LST", "B:REPORT.LST", ""},
      {"A:HERE.TXT", "A:HERE.TXT", ""},
      {"PRN", "PRN.PRN", "PRN.PRN"},
      {"LPT1:", "LPT1.PRN", "LPT1.PRN"},
      {"COM1:", "COM1.PRN", "COM1.PRN"},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}), fileProfile(c.device));
    EXPECT_EQ(rig.run(), "KV6R") << c.device;
    const std::string text = rig.readFile(c.writtenFile);
    EXPECT_NE(text.find("Second task"), std::string::npos) << c.device;
    // A data file must leave the list of spooled jobs empty, and a device must hand on exactly one
    // file, the one that was written.
    EXPECT_EQ(rig.spooledJobs, c.spooled.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.spooled})
        << c.device;
  }
}

// Takes away one input file at a time from a job that is otherwise complete. The run must go to
// the error screen and leave the name of that very file in the session, whichever stage of the job
// opens it.
TEST(PrintRun, AFileThatCannotBeOpenedIsNamedOnTheErrorScreen) {
  // NOTES.TXT stands without a drive because the text file is opened under the name the definition
  // gives; it gets no data drive, unlike a profile's device name.
  const std::vector<std::string> missing{"B:ALPHA.KVP", "B:WEEK.KVC", "B:RES.KVR", "B:REP.KVS",
                                         "B:FILE.KVO",  "B:ALPHA.KVT", "NOTES.TXT"};
  for (const std::string& file : missing) {
    PrintRig rig;
    ReportDefinition d = reportWith({1, 3});
    d.textFileName = "NOTES.TXT";
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), d, fileProfile());
    rig.putFile("NOTES.TXT", "A note\r\n");
    // The assertion proves that the file was there before. Without it a misspelt name in the list
    // would remove nothing, and the failure would point at the print program.
    ASSERT_EQ(rig.disk.remove(file), 0) << file;
    EXPECT_EQ(rig.run(), "KV6E") << file;
    EXPECT_EQ(rig.session.missingFile, file);
    EXPECT_EQ(rig.session.errorNumbers[1], 53) << file;
  }
}

// The profile's device name is not checked on its form, so a name the disk cannot take (too
// long, a blank inside) reaches the print program: the report must not
// vanish while the run ends as if it had been printed.
TEST(PrintRun, AnOutputFileThatCannotBeMadeIsNamedOnTheErrorScreen) {
  struct Case {
    std::string device;
    std::string named;
  };
  // The first name has ten characters before the dot, past the eight that DOS allows; the second
  // has a blank inside. Both are expected back with the data drive in front, as the program tried
  // to open them.
  for (const Case& c : std::vector<Case>{{"ABCDEFGHIJ.TXT", "B:ABCDEFGHIJ.TXT"},
                                         {"MY REP.TXT", "B:MY REP.TXT"}}) {
    PrintRig rig;
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}),
                  fileProfile(c.device));
    EXPECT_EQ(rig.run(), "KV6E") << c.device;
    EXPECT_EQ(rig.session.missingFile, c.named) << c.device;
    // Any number but zero will do, so the test does not tie itself to which error the disk gives
    // for a bad name.
    EXPECT_NE(rig.session.errorNumbers[1], 0) << c.device;
  }
}

// Changes the first occurrence only. `from` must occur in `bytes`: otherwise `find` gives npos and
// `replace` throws std::out_of_range.
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
  return bytes.replace(bytes.find(from), from.size(), to);
}

// Missing, short, or not the file the report menu wrote: nothing is printed.
TEST(PrintRun, MissingOrShortTransferFileIsReportedAndTheRunGoesBackToTheReportMenu) {
  // A complete transfer file has nine quoted items, one to a line: four projects, four definitions
  // and the profile. The cases below are made from it by small changes, so that each is wrong in
  // one respect.
  std::string whole;
  for (const char* item : {"B:ALPHA.KVP", "", "", "", "B:R.KVS", "", "", "", "B:P.KVO"})
    whole += std::string("\"") + item + "\"\r\n";
  // The cut takes six characters off the end: the last line, "B:P.KVO" in quotes with CR and LF,
  // is left as an opening quote and B:P. with no closing quote. Its nine items are all begun, so
  // counting lines alone would not find the fault.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"missing", ""},
      {"short", "\"B:ALPHA.KVP\"\r\n\"\"\r\n\"\"\r\n"},
      {"cut inside its last name", whole.substr(0, whole.size() - 6)},
      {"one item too many", whole + "\"B:BETA.KVP\"\r\n"},
      {"a calendar under its name", test::shippedFile("B/CALENDAR.KVC")},
      {"a definition where a project stands", replaced(whole, "B:ALPHA.KVP", "B:R.KVS")},
      {"1 MB of one letter", std::string(1 << 20, 'A')}};
  for (const auto& [what, bytes] : cases) {
    PrintRig rig;
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}), fileProfile());
    // Empty bytes stand for "no such file", so a transfer file that exists with no contents cannot
    // be written as a case in this table.
    if (bytes.empty())
      rig.disk.remove("XFER2.KV6");
    else
      rig.putFile("XFER2.KV6", bytes);
    // The notice waits for a key. This queues exactly one, and the check of `waitsLeft` below
    // shows that the run did stop for it.
    rig.keys.waitKeys(" ");
    EXPECT_EQ(rig.run(), "KV6R") << what;
    EXPECT_NE(rig.row(12).find("Transfer File XFER2.KV6 Is Missing Or Incomplete"),
              std::string::npos)
        << what;
    EXPECT_EQ(rig.keys.waitsLeft(), 0u) << what;
    EXPECT_FALSE(rig.hasFile("B:OUT.TXT")) << what;
  }
}

// The version in the project file stops the job before an output file is made. The expected rows
// are cut at fixed columns and include the blanks around the text, so moving the notice on the
// screen breaks this test.
TEST(PrintRun, ReleaseOneProjectShowsTheNotConvertedNoticeAndPrintsNothing) {
  PrintRig rig;
  FixtureProject old = project("B:OLD.KVP", "OLD PROJECT");
  old.version = "1.0";
  rig.singleJob(old, reportWith({1, 3}), fileProfile());
  rig.keys.waitKeys("x");
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_EQ(rig.row(10).substr(9, 49), " ERROR  File  B:OLD.KVP  Has Not Been Converted. ");
  EXPECT_EQ(rig.row(14).substr(9, 44), "        To ADVANCED VELTRANE 6 Release 2.0. ");
  EXPECT_EQ(rig.row(18).substr(14, 33), " Press Any Key To Return To Menu ");
  EXPECT_FALSE(rig.hasFile("B:OUT.TXT"));
}

// For a quick print the project is already in the session. The test removes the project file, the
// calendar and the transfer file, each of which an ordinary run cannot do without, and still
// expects the full report and a return to the scheduler.
TEST(PrintRun, QuickPrintUsesTheSessionsProjectAndReturnsToTheScheduler) {
  PrintRig rig;
  FixtureProject p = project("B:ALPHA.KVP", "ALPHA PROJECT");
  rig.writeProject(p);
  rig.openProject(p);
  // Differs from the name in the project file, so the name found in the report tells which of the
  // two was used.
  rig.session.projectName = "NAME IN THE SESSION";
  rig.session.quickPrintReport = "REP";
  // Set so that the check for 0 afterwards can show that the run clears it.
  rig.session.definitionChanged = 1;
  rig.writeDefinition("B:REP.KVS", reportWith({1, 3}));
  rig.writeProfile("B:FILE.KVO", fileProfile());
  // Neither the definition file nor the calendar is read for a quick print.
  rig.disk.remove("B:ALPHA.KVP");
  rig.disk.remove("B:WEEK.KVC");
  rig.disk.remove("XFER2.KV6");
  EXPECT_EQ(rig.run(), "KV6S");
  EXPECT_EQ(rig.session.definitionChanged, 0);
  EXPECT_EQ(rig.session.quickPrintReport, "REP");
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_NE(text.find("NAME IN THE SESSION"), std::string::npos);
  EXPECT_NE(text.find("Second task"), std::string::npos);
}

// The screen has to be looked at twice: `waitScreens` keeps it as it stood when the program waited
// for a key, with the report still on it, and `row` reads it after the run, when it has been
// cleared.
TEST(PrintRun, QuickPrintToTheScreenDrawsTheReportOnThePackageScreen) {
  PrintRig rig;
  FixtureProject p = project("B:ALPHA.KVP", "ALPHA PROJECT");
  rig.writeProject(p);
  rig.openProject(p);
  rig.session.quickPrintReport = "REP";
  rig.writeDefinition("B:REP.KVS", reportWith({1, 3}));
  OutputProfile screen = fileProfile("SCRN:");
  screen.linesPerPage = "200";  // one page: the screen is not cleared before the end
  screen.useSingleSheets = "Y";
  rig.writeProfile("B:FILE.KVO", screen);
  rig.keys.waitKeys(" ");
  EXPECT_EQ(rig.run(), "KV6S");
  // The last page waits with its prompt at row 25 under the report lines; then the screen is
  // cleared.
  ASSERT_EQ(rig.waitScreens.size(), 1u);
  // The list counts from zero, so `shown[24]` is row 25, whereas `rig.row` takes the row number
  // itself.
  const std::vector<std::string> shown = splitLines(rig.waitScreens[0]);
  EXPECT_EQ(shown[24].substr(9, 27), "Press Any Key When Ready...");
  EXPECT_NE(rig.waitScreens[0].find("  1  First task"), std::string::npos);
  EXPECT_NE(rig.waitScreens[0].find("  2  Second task"), std::string::npos);
  EXPECT_EQ(rig.row(5), std::string(80, ' '));
}

// Whether the calendar was read cannot be seen directly, so its file is removed: a run that reads
// it ends on the error screen, and one that does not goes through. The second case shows that a
// stale calendar is read again even though its key still matches.
TEST(PrintRun, CalendarIsReadOnlyWhenItsKeyChangedOrItIsStale) {
  struct Case {
    int stale;
    bool keyMatches;
    bool read;
  };
  for (const Case& c : std::vector<Case>{{0, true, false}, {1, true, true}, {0, false, true}}) {
    PrintRig rig;
    FixtureProject p = project("B:ALPHA.KVP", "ALPHA PROJECT");
    rig.singleJob(p, reportWith({1, 3}), fileProfile());
    rig.session.calendarStale = static_cast<int16_t>(c.stale);
    // The key is start date, calendar file and time scale joined in this order. It must be built
    // just as the print program builds it, or the first case would count as changed.
    rig.session.calendarKey = c.keyMatches ? p.startDate + p.calendarFile + p.timeScale : "OTHER";
    rig.disk.remove("B:WEEK.KVC");
    EXPECT_EQ(rig.run(), c.read ? "KV6E" : "KV6R") << c.stale << c.keyMatches;
    if (c.read) {
      EXPECT_EQ(rig.session.missingFile, "B:WEEK.KVC");
    }
  }
}

// The first job sets a text file and an export format; the second sets neither and uses release
// 1.0 files, which lack some settings. Anything the program failed to reset between jobs would
// show in PLAIN.TXT, as a note line or as quoted export fields.
TEST(PrintRun, EveryJobTakesItsOwnDefinitionAndProfileNothingCarriesOver) {
  PrintRig rig;
  rig.writeProject(project("B:ALPHA.KVP", "ALPHA PROJECT"));
  ReportDefinition first = reportWith({1, 3}, "FIRST");
  first.textFileName = "NOTES.TXT";
  // A bare name: the data drive and the extension are added to it, which leads to B:EXPORT.KVO.
  first.outputProfileName = "EXPORT";
  ReportDefinition second = reportWith({1, 3}, "SECOND");
  second.outputProfileName = "OLDPLAIN";
  rig.writeDefinition("B:FIRST.KVS", first);
  rig.writeDefinition("B:SECOND.KVS", second, "1.0");
  OutputProfile exportProfile = fileProfile("EXPORT.TXT");
  exportProfile.formatCode = "T";
  rig.writeProfile("B:EXPORT.KVO", exportProfile);
  OutputProfile oldPlain = fileProfile("PLAIN.TXT");
  oldPlain.formatCode = "T";  // not in a release "1.0" file
  rig.writeProfile("B:OLDPLAIN.KVO", oldPlain, "1.0");
  rig.putFile("NOTES.TXT", "NOTE LINE\r\n");
  TransferFile t;
  t.projectPaths[1] = "B:ALPHA.KVP";
  t.definitionPaths[1] = "B:FIRST.KVS";
  t.definitionPaths[2] = "B:SECOND.KVS";
  rig.writeTransfer(t);
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string exported = rig.readFile("B:EXPORT.TXT");
  const std::string plain = rig.readFile("B:PLAIN.TXT");
  // The export form puts fields in quotes with commas between them, while the plain report below
  // sets the same task in columns. The two searches therefore tell the formats apart.
  EXPECT_NE(exported.find("\" 1 \",\"First task\","), std::string::npos);
  EXPECT_EQ(exported.find("NOTE LINE"), std::string::npos);  // exports copy no text file
  EXPECT_NE(plain.find("Name Of Project:"), std::string::npos);
  EXPECT_NE(plain.find("  1  First task"), std::string::npos);
  EXPECT_EQ(plain.find("NOTE LINE"), std::string::npos);
}

// With the width 999 the task file is not opened at all. That is why its removal does no harm
// here, while the same removal in an ordinary job leads to the error screen.
TEST(PrintRun, WidthNineNineNineReadsNoTasksAndPrintsNoTaskLines) {
  PrintRig rig;
  OutputProfile wide = fileProfile();
  wide.widthInColumns = "999";
  rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3, 19}), wide);
  rig.disk.remove("B:ALPHA.KVT");
  EXPECT_EQ(rig.run(), "KV6R");
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_NE(text.find("Name Of Project:"), std::string::npos);
  EXPECT_EQ(text.find("First task"), std::string::npos);
  EXPECT_EQ(text.find("Frame:"), std::string::npos);
  EXPECT_EQ(text.find("Page:"), std::string::npos);
  EXPECT_EQ(text.find('\f'), std::string::npos);  // no page ends between or after frames
}

// The file ends after its first resource. What was read is kept, the next slot stays blank, and
// the error number is recorded, yet the run returns to the report menu. A file that cannot be
// opened at all ends on the error screen instead.
TEST(PrintRun, ShortResourceFileIsAnExpectedFailureThatDoesNotStopTheRun) {
  PrintRig rig;
  rig.putFile("B:RES.KVR", "\"RESOURCE\"\r\n\"WELD\",\"Welder\",\"10\"\r\n");
  rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_EQ(rig.session.resourceCodes[1], "WELD");
  EXPECT_EQ(rig.session.resourceCodes[2], "");
  EXPECT_EQ(rig.session.errorNumbers[1], 62);
}

// Rows are counted from 1 and the columns in `substr` from 0. The screen is read after the run, so
// row 12 holds the last status written.
TEST(PrintRun, ProgressScreenShowsTitleFooterAndTheLastStatus) {
  PrintRig rig;
  rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}), fileProfile());
  EXPECT_EQ(rig.run(), "KV6R");
  EXPECT_EQ(rig.row(1).substr(1, 7), " PRINT ");
  EXPECT_EQ(rig.row(1).substr(21, 10), "ACME WORKS");
  EXPECT_EQ(rig.row(1).substr(55, 20), "ADVANCED VELTRANE 6 ");
  EXPECT_EQ(rig.row(25).substr(0, 17), " ESC=ABORT PRINT ");
  // The status names files without their extensions. Its text is 65 characters long and is
  // followed by 5 blanks, which makes up the 70 columns compared.
  EXPECT_EQ(rig.row(12).substr(4, 70),
            " PRINTING: Project B:ALPHA, Report B:REP, Output Profile B:FILE  " +
                std::string(5, ' '));
}

// The second date is the control: with an ordinary start date the same columns must stay blank.
TEST(PrintRun, TheDiagnosticStartDateShowsTheFreeMemoryOnTheProgressScreen) {
  for (const std::string& start : {std::string(kDiagnosticStartDate), std::string("120186")}) {
    PrintRig rig;
    FixtureProject p = project("B:ALPHA.KVP", "ALPHA PROJECT");
    p.startDate = start;
    rig.machine.freeMemory = 524288;
    rig.singleJob(p, reportWith({1, 3}), fileProfile());
    EXPECT_EQ(rig.run(), "KV6R") << start;
    const bool diagnostic = start == kDiagnosticStartDate;
    // Seven columns are compared, a leading blank and the six digits of 524288, the amount set on
    // the machine above.
    EXPECT_EQ(rig.row(1).substr(9, 7), diagnostic ? " 524288" : std::string(7, ' ')) << start;
  }
}

// With the scale M the day in the date is replaced by 01, so 121586 becomes 120186. The daily
// project is the counter-check and keeps the 15th.
TEST(PrintRun, AMonthlyProjectStartsOnTheFirstDayOfItsMonth) {
  for (const std::string& scale : {std::string("M"), std::string("D")}) {
    PrintRig rig;
    FixtureProject p = project("B:ALPHA.KVP", "ALPHA PROJECT");
    p.timeScale = scale;
    p.startDate = "121586";
    rig.singleJob(p, reportWith({1, 3}), fileProfile());
    EXPECT_EQ(rig.run(), "KV6R") << scale;
    EXPECT_EQ(rig.session.startDate, scale == "M" ? "120186" : "121586") << scale;
  }
}

// A wrong type word on the first line is milder than a missing file: the bell rings once, the
// file's settings are skipped and the run still ends at the report menu. In both bad cases the
// task lines do not reach OUT.TXT, but for different reasons.
TEST(PrintRun, AWrongTypeWordRingsTheBellAndTheJobGoesOnWithoutTheFilesSettings) {
  struct Case {
    std::string what;
    std::string definitionFile;  // "" = the usual definition
    std::string profileFile;     // "" = the usual profile
    bool printed;                // the task lines reach B:OUT.TXT
  };
  const std::vector<Case> cases{
      {"definition", "\"PROFILE\"\r\n\"2.0\",\"X\"\r\n", "", false},
      {"profile", "", "\"SETUP\"\r\n\"2.0\",\"X\"\r\n", false},
      {"neither", "", "", true},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    rig.singleJob(project("B:ALPHA.KVP", "ALPHA PROJECT"), reportWith({1, 3}), fileProfile());
    // A definition read no further names no profile: the job takes SCREEN.KVO.
    rig.writeProfile("B:SCREEN.KVO", fileProfile("SCREEN.TXT"));
    if (!c.definitionFile.empty()) rig.putFile("B:REP.KVS", c.definitionFile);
    if (!c.profileFile.empty()) rig.putFile("B:FILE.KVO", c.profileFile);
    EXPECT_EQ(rig.run(), "KV6R") << c.what;
    EXPECT_EQ(rig.display.bells(), c.printed ? 0u : 1u) << c.what;
    EXPECT_EQ(rig.readFile("B:OUT.TXT").find("First task") != std::string::npos, c.printed)
        << c.what;
    // SCREEN.TXT appears only when the definition was rejected, since the job then has no profile
    // name. With a rejected profile the name was known, so there is no fallback to SCREEN.KVO.
    EXPECT_EQ(rig.hasFile("B:SCREEN.TXT"), c.what == "definition") << c.what;
  }
}

}  // namespace
}  // namespace kv6::test

namespace kv6::test {
namespace {

// Calls the decision function directly, without a run. In a demonstration the session counts only
// if a project has been opened (its version is not empty) and it is the job's project. The match
// ignores case, drive and extension: "alpha" matches B:ALPHA.KVP, DECK does not.
TEST(PrintRun, SessionHoldsTheProjectOnlyForAQuickPrintOrTheDemonstrationsOpenProject) {
  struct Case {
    bool quickPrint, demo;
    const char* version;
    const char* openProject;
    const char* jobProject;
    bool held;
  };
  const Case cases[] = {
      {true, false, "2.0", "B:ALPHA.KVP", "B:ALPHA.KVP", true},
      {false, false, "2.0", "ALPHA", "B:ALPHA.KVP", false},  // an ordinary run reads the files
      {false, true, "2.0", "alpha", "B:ALPHA.KVP", true},
      {false, true, "", "ALPHA", "B:ALPHA.KVP", false},  // nothing opened yet in this session
      {false, true, "2.0", "DECK", "B:ALPHA.KVP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.openProject) + " / " + c.jobProject);
    SessionState s;
    s.quickPrintReport = c.quickPrint ? "REP" : "";
    s.demoScript = c.demo ? "SCRIPT1.FIL" : "";
    s.demoColour = c.demo ? "Y" : "";
    s.projectVersion = c.version;
    EXPECT_EQ(print::sessionHoldsProject(s, c.openProject, c.jobProject), c.held);
  }
}

// The whole-run counterpart of the case with an empty version above: nothing has been opened in
// this session, so the project must come from its files. Taking the session's word for it would
// print a report without these tasks.
TEST(PrintRun, DemonstrationPrintsAProjectItHasNotOpenedFromTheProjectsFiles) {
  PrintRig rig;
  FixtureProject p;
  p.tasks = {fixtureTask(1, "Survey the site", 2, 1, 0), fixtureTask(2, "Draw plans", 3, 3, 0)};
  rig.singleJob(p, reportWith({1, 3}), fileProfile("OUT.TXT"));
  rig.session.demoScript = "SCRIPT1.FIL";
  rig.session.demoColour = "Y";
  rig.session.demoSpeed = "500";
  rig.script.open = true;
  rig.script.content = "'the demonstration would go on here\r\n";
  // The next program is not checked here; what matters is the printed text and that the session
  // afterwards holds the version read from the project file.
  rig.run();
  const std::string text = rig.readFile("B:OUT.TXT");
  EXPECT_NE(text.find("ALPHA PROJECT"), std::string::npos) << text;
  EXPECT_NE(text.find("Survey the site"), std::string::npos) << text;
  EXPECT_NE(text.find("Draw plans"), std::string::npos) << text;
  EXPECT_EQ(rig.session.projectVersion, "2.0");
}

}  // namespace
}  // namespace kv6::test

namespace kv6::test {
namespace {

// The shipped sample project's quick print goes to the screen a page at a time (its time graph
// needs many windows, so many pages). With the real programs: ESC at the first page's wait
// and Y take the user back to the scheduler; ESC and N show the second page.
TEST(PrintRun, TheSampleQuickPrintOnTheScreenCanBeStoppedAtAnyPage) {
  struct Case {
    std::string answer;
    std::string running;  // where the keys run out
    bool secondPageShown;
  };
  for (const Case& c : std::vector<Case>{{"y", "KV6S", false}, {"n", "KV6P", true}}) {
    Harness h;
    h.install("CONFIG.KV6");
    h.install("MESSAGES.KV6");
    for (const char* file : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT",
                             "OVERVIEW.KVS", "SCREEN.KVO"})
      h.install(std::string("B/") + file, std::string("B:") + file);
    // With polls blind to the queued keys, the ESC typed below is left for the wait at the end of
    // the first page and cannot be taken by a check made while lines are being printed.
    h.keys.setPollsSeeKeys(false);
    h.keys.type("x4\rHOUSE\r\r");  // title screen, project definition, scheduler
    h.keys.pressExt(scan::F8);
    h.keys.press(Key::chr(keychar::Esc));
    h.keys.type(c.answer);
    // All keys are queued before the run, which ends with false when a program waits and none are
    // left. `running` then names that program: the scheduler after Y, the print program at its
    // second page after N.
    EXPECT_FALSE(h.run("KV6C")) << c.answer;
    EXPECT_EQ(h.running, c.running) << c.answer;
    const std::string screen = h.screenText();
    if (c.secondPageShown) {
      EXPECT_NE(screen.find("Press Any Key When Ready..."), std::string::npos);
      EXPECT_NE(screen.find(" Page: 2"), std::string::npos);
    } else {
      EXPECT_NE(screen.find("Project: B:HOUSE"), std::string::npos);  // the scheduler's header
    }
  }
}

}  // namespace
}  // namespace kv6::test
