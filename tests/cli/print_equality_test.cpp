// kv6c print runs the report print program the report menu hands over to: for every kind of
// report its bytes are those the report menu prints with the same definition and profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/cli/print_fixture.h"

namespace kv6 {
namespace {

struct Kind {
  const char* name;
  std::string device;  // the profile's device; a printer's job lands in its spool file
  std::string format;
  std::function<void(ReportDefinition&, OutputProfile&)> adjust;
  bool definitionsOwnProfile = false;  // no profile chosen: the definition names it
};

ReportDefinition baseDefinition() {
  ReportDefinition d;
  d.title = "House report";
  d.outputProfileName = "CASE";
  for (int i : {1, 2, 3, 5, 6, 7, 10, 15, 19}) d.columnItems[static_cast<std::size_t>(i)] = "X";
  return d;
}

void both(ReportDefinition& d, OutputProfile&) {
  d.printCostSummary = "Y";
  d.printResourceSummary = "Y";
  for (int i : {16, 17, 18}) d.columnItems[static_cast<std::size_t>(i)] = "X";
}

std::vector<Kind> kinds() {
  const auto nothing = [](ReportDefinition&, OutputProfile&) {};
  return {
      {"plain report into a file, with printer codes", "B:OUT.TXT", "",
       [](ReportDefinition&, OutputProfile& p) {
         p.printerResetCodes[1] = "27";
         p.printerResetCodes[2] = "64";
         p.printerSetupCodes[1] = "15";
       }},
      {"plain report on the printer", "LPT1:", "",
       [](ReportDefinition&, OutputProfile& p) {
         p.widthInColumns = "132";
         p.printerSetupCodes[1] = "18";
       }},
      {"the definition's own profile", "B:OUT.TXT", "", nothing, true},
      {"sorted by status, a new page at each change, double spacing", "B:OUT.TXT", "",
       [](ReportDefinition& d, OutputProfile& p) {
         d.firstSortItem = "4";
         d.secondSortItem = "1";
         d.newPageItem = "4";
         d.lineSpacingCode = "2";
         p.linesPerPage = "40";
       }},
      {"cost summary", "B:OUT.TXT", "",
       [](ReportDefinition& d, OutputProfile&) { d.printCostSummary = "Y"; }},
      {"resource summary", "B:OUT.TXT", "",
       [](ReportDefinition& d, OutputProfile&) { d.printResourceSummary = "Y"; }},
      {"both summaries over two frames and several graph windows", "B:OUT.TXT", "", both},
      {"summaries only, no detail lines", "B:OUT.TXT", "",
       [](ReportDefinition& d, OutputProfile& p) {
         both(d, p);
         d.printDetailRecords = "N";
       }},
      {"no width limit", "B:OUT.TXT", "",
       [](ReportDefinition&, OutputProfile& p) { p.widthInColumns = "999"; }},
      {"export T", "B:OUT.TXT", "T", both},
      {"export L", "B:OUT.PRN", "L", both},
      {"export M", "B:OUT.PRN", "M", both},
      {"export P", "B:OUT.PRN", "P", both},
      {"format S (one file for the run)", "B:OUT.TXT", "S", both},
      {"format A (a plain report)", "B:OUT.TXT", "A", both},
  };
}

// The host file a device's job ends up in on the folder disk.
std::string fileOfDevice(const std::string& device) {
  return deviceKindOf(device) == DeviceKind::File ? device : "LPT1.PRN";
}

TEST(PrintEquality, EveryKindOfReportIsWhatTheReportMenuPrints) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    test::SampleFolder folder;
    ReportDefinition d = baseDefinition();
    OutputProfile p;
    p.deviceName = kind.device;
    p.formatCode = kind.format;
    kind.adjust(d, p);
    folder.putDefinition("B:CASE.KVS", d);
    folder.putProfile("B:CASE.KVO", p);

    const std::string profile = kind.definitionsOwnProfile ? "" : "CASE";
    ASSERT_TRUE(folder.printFromReportMenu("HOUSE", "CASE", profile))
        << folder.h.machine.screen.dump();
    const std::string fromMenu = folder.h.readFile(fileOfDevice(kind.device));
    ASSERT_GT(fromMenu.size(), 200u);
    ASSERT_TRUE(fromMenu.find("Site survey") != std::string::npos ||
                fromMenu.find("House report") != std::string::npos)
        << fromMenu;

    const cli::PrintOutcome command = folder.print("B:HOUSE", "B:CASE", profile);
    EXPECT_EQ(command.status, cli::status::ok) << command.message;
    EXPECT_EQ(command.device, kind.device);
    EXPECT_EQ(command.bytes, fromMenu);
  }
}

// The names as the report menu's choosers take them: the drive and the extension may be left
// out, case and blanks do not matter.
TEST(PrintEquality, NamesResolveAsTheReportMenuResolvesThem) {
  test::SampleFolder folder;
  const cli::PrintOutcome full = folder.print("B:HOUSE.KVP", "B:OVERVIEW.KVS", "B:PRINTER.KVO");
  ASSERT_EQ(full.status, cli::status::ok) << full.message;
  EXPECT_EQ(full.device, "LPT1:");
  for (const auto& [project, report, profile] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"HOUSE", "OVERVIEW", "PRINTER"},
           {"house", "b:overview", "printer.kvo"},
           {"B:HO USE", "OVERVIEW.KVS", "B:PRINTER"}}) {
    SCOPED_TRACE(project + " " + report + " " + profile);
    const cli::PrintOutcome same = folder.print(project, report, profile);
    EXPECT_EQ(same.status, cli::status::ok) << same.message;
    EXPECT_EQ(same.bytes, full.bytes);
  }
}

// The shipped definition prints on the screen, page after page without waiting for a key:
// the command gets exactly what the screen device is given, and the pages of the report are
// all there.
TEST(PrintEquality, AScreenProfilePrintsEveryPageWithoutWaiting) {
  test::SampleFolder folder;
  const cli::PrintOutcome screen = folder.print("B:HOUSE", "B:OVERVIEW");
  ASSERT_EQ(screen.status, cli::status::ok) << screen.message;
  EXPECT_EQ(screen.device, "SCRN:");
  EXPECT_NE(screen.bytes.find("Schedule Overview"), std::string::npos);
  EXPECT_NE(screen.bytes.find(" Page: 2 "), std::string::npos);
  EXPECT_NE(screen.bytes.find("Hand over to owner"), std::string::npos) << "the last task";
  EXPECT_NE(screen.bytes.find("Cost Summary:"), std::string::npos);

  // The same report on a single-sheet printer does not wait for paper either.
  OutputProfile sheets;
  sheets.deviceName = "LPT1:";
  sheets.useSingleSheets = "Y";
  folder.putProfile("B:SHEETS.KVO", sheets);
  const cli::PrintOutcome printer = folder.print("B:HOUSE", "B:OVERVIEW", "SHEETS");
  ASSERT_EQ(printer.status, cli::status::ok) << printer.message;
  EXPECT_NE(printer.bytes.find('\f'), std::string::npos);
}

// The status date is the package's today: the heading's date and the today mark follow it.
TEST(PrintEquality, TheClockGivesTheHeadingDate) {
  test::SampleFolder folder;
  folder.h.clock.set(DateTime{1986, 11, 12, 9, 5, 0});
  const cli::PrintOutcome first = folder.print("B:HOUSE", "B:OVERVIEW", "PRINTER");
  folder.h.clock.set(DateTime{1986, 11, 19, 9, 5, 0});
  const cli::PrintOutcome later = folder.print("B:HOUSE", "B:OVERVIEW", "PRINTER");
  ASSERT_EQ(first.status, cli::status::ok);
  EXPECT_NE(first.bytes.find("11-12-1986  09:05:00"), std::string::npos);
  EXPECT_NE(later.bytes.find("11-19-1986  09:05:00"), std::string::npos);
  EXPECT_NE(first.bytes.substr(first.bytes.find("Task")), later.bytes.substr(later.bytes.find("Task")))
      << "the today mark moves with the date";
}

}  // namespace
}  // namespace kv6
