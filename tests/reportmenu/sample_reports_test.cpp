// The output profiles and the report definition shipped on drive B are made here; the test
// keeps the checked-in files equal to what the writers give today, so a first user can print
// the sample project to the screen or a printer without defining anything.
//
// To write the files again after a deliberate change:
//   KV6_WRITE_SAMPLE=1 build-<you>/test_reportmenu --gtest_filter='SampleReports.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/output_profile.h"
#include "common/report_definition.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

constexpr const char* kInstallation = "KV6 STANDARD INSTALLATION";

// The screen: one page of the terminal at a time, waiting for a key between pages.
OutputProfile screenProfile() {
  OutputProfile p;
  p.deviceName = "SCRN:";
  p.widthInColumns = "80";
  p.linesPerPage = "24";
  p.topMargin = "00";
  p.bottomMargin = "00";
  p.leftMargin = "00";
  p.useFormFeeds = "N";
  p.useSingleSheets = "Y";
  return p;
}

// The first printer on continuous paper of 66 lines.
OutputProfile printerProfile() {
  OutputProfile p;
  p.deviceName = "LPT1:";
  p.widthInColumns = "132";
  return p;
}

// Task number, description and the time graph (wide enough for three weeks of days on the
// screen), with the cost summary.
ReportDefinition overviewReport() {
  ReportDefinition d;
  d.title = "Schedule Overview";
  d.outputProfileName = "SCREEN";
  d.printCostSummary = "Y";
  for (int item : {1, 3, 19}) d.columnItems[static_cast<std::size_t>(item)] = "X";
  return d;
}

struct Sample {
  const char* file;
  std::string text;
};

std::vector<Sample> samples() {
  return {
      {"B/SCREEN.KVO", outputProfileText(screenProfile(), "2.0", kInstallation)},
      {"B/PRINTER.KVO", outputProfileText(printerProfile(), "2.0", kInstallation)},
      {"B/OVERVIEW.KVS", reportDefinitionText(overviewReport(), "2.0", kInstallation)},
  };
}

std::string shipped(const char* file) {
  std::ifstream in(test::dataFolder() / file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SampleReports, ShippedFilesAreWhatTheWritersGive) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.file);
    if (std::getenv("KV6_WRITE_SAMPLE")) {
      std::ofstream(test::dataFolder() / s.file, std::ios::binary) << s.text;
    }
    EXPECT_EQ(shipped(s.file), s.text);
  }
}

TEST(SampleReports, ShippedFilesReadBackAsTheirValues) {
  OutputProfile screen;
  ASSERT_TRUE(parseOutputProfile(shipped("B/SCREEN.KVO"), screen));
  screen.release.clear();
  EXPECT_EQ(screen, screenProfile());
  ReportDefinition overview;
  ASSERT_TRUE(parseReportDefinition(shipped("B/OVERVIEW.KVS"), overview));
  overview.release.clear();
  EXPECT_EQ(overview, overviewReport());
}

}  // namespace
}  // namespace kv6
