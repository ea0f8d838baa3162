// The export kinds "TXT" and "PRN": delimited task lines and wrapped summary lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/calendar.h"
#include "tests/print/print_rig.h"

namespace kv6::test {
namespace {

// The system's Python, whose CSV reader checks that the export reads back as a spreadsheet
// would read it.
constexpr const char* kPython = "/usr/bin/python3";

// Reads a file with the CSV reader of the system's Python and gives each record's fields
// joined by "|".
std::vector<std::string> csvRecords(const std::string& hostFile) {
  const std::string command =
      std::string(kPython) + " -c \"import csv,sys\n"
      "for r in csv.reader(open(sys.argv[1], newline='')): print('|'.join(r))\" '" +
      hostFile + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> records;
  if (!pipe) return records;
  char buffer[4096];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe.get())) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      records.push_back(line);
      line.clear();
    }
  }
  return records;
}

FixtureProject exportProject() {
  FixtureProject p;
  p.tasks = {fixtureTask(1, "Survey, then dig", 2, 1, 0), fixtureTask(2, "Pour", 0.5f, 3, 3)};
  p.tasks[1].dependencies[1] = 1;
  p.tasks[1].percentDone = 50;
  p.tasks[1].cost = 12.5f;
  return p;
}

std::string exportOf(const std::string& formatCode, std::initializer_list<int> columns,
                     PrintRig& rig, const FixtureProject& p = exportProject()) {
  OutputProfile prof = fileProfile("EXPORT.TXT");
  prof.formatCode = formatCode;
  rig.singleJob(p, reportWith(columns), prof);
  EXPECT_EQ(rig.run(), "KV6R");
  return rig.readFile("B:EXPORT.TXT");
}

TEST(ExportKinds, TxtQuotesEveryItemAndACommaInADescriptionReadsBackAsOneItem) {
  PrintRig rig;
  const std::string text = exportOf("T", {1, 3, 5, 6}, rig);
  EXPECT_EQ(splitLines(text)[0], "\" 1 \",\"Survey, then dig\",\" 2 \",\"12/01/86\",");
  EXPECT_EQ(text.find("Name Of Project"), std::string::npos);  // no headings
  EXPECT_EQ(text.find('\f'), std::string::npos);                // no page ends on a file
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " is needed to read CSV";
  const std::vector<std::string> records =
      csvRecords(rig.disk.hostFileName("B:EXPORT.TXT"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], " 1 |Survey, then dig| 2 |12/01/86|");
  EXPECT_EQ(records[1], " 2 |Pour| .5 |12/03/86|");
}

// A double quote in a description (typed, or brought in from another tool) would end its item
// early: it is written as an apostrophe, so that the line still reads back as its items.
TEST(ExportKinds, ADoubleQuoteInADescriptionIsWrittenAsAnApostrophe) {
  PrintRig rig;
  FixtureProject p = exportProject();
  p.tasks[0].description = "The \"big\" lift, day 1";
  for (const char* code : {"T", "L"}) {
    SCOPED_TRACE(code);
    const std::string text = exportOf(code, {1, 3}, rig, p);
    EXPECT_NE(splitLines(text)[0].find("\"The 'big' lift, day 1\","), std::string::npos) << text;
  }
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " is needed to read CSV";
  exportOf("T", {1, 3}, rig, p);
  const std::vector<std::string> records = csvRecords(rig.disk.hostFileName("B:EXPORT.TXT"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], " 1 |The 'big' lift, day 1|");
}

TEST(ExportKinds, FormatCodesDecorateNumbersDatesAndStatus) {
  PrintRig rigL, rigM, rigP;
  // Period 3 of the calendar is 12/03/86: serial 365 x 86 + 22 + 334 + 3.
  const long serial3 = 365L * 86 + 22 + 334 + 3;
  EXPECT_EQ(splitLines(exportOf("L", {1, 3, 4, 6}, rigL))[1],
            " 2 ,\"Pour\",\"Normal\",\"12/03/86\",");
  EXPECT_EQ(splitLines(exportOf("M", {1, 6, 11}, rigM))[1],
            " 2 , " + std::to_string(serial3) + " , 0 ,");
  // Today (12/22/86) is period 16, past the end of both tasks: percent fraction 1.
  EXPECT_EQ(splitLines(exportOf("P", {1, 4}, rigP))[1], " 2 , 1 ,");
}

TEST(ExportKinds, MultiItemColumnsWriteEverySlot) {
  PrintRig rig;
  FixtureProject p = exportProject();
  p.tasks[1].resourceCodes[1] = "WELD";
  p.tasks[1].resourceQuantities[1] = 2;
  const std::vector<std::string> lines = splitLines(exportOf("L", {13, 14, 16}, rig, p));
  EXPECT_EQ(lines[1],
            " 1 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 ,"
            "\" 50 %\","
            "\"WELD\", 2 ,\"    \", 0 ,\"    \", 0 ,\"    \", 0 ,\"    \", 0 ,");
  EXPECT_EQ(lines[0].substr(40), "\"\",\"    \", 0 ,\"    \", 0 ,\"    \", 0 ,\"    \", 0 ,"
                                 "\"    \", 0 ,");
}

TEST(ExportKinds, FloatColumnIsLeftOutWithoutTheCriticalPath) {
  PrintRig withPath, without;
  FixtureProject p = exportProject();
  EXPECT_EQ(splitLines(exportOf("L", {1, 10}, withPath, p))[1], " 2 , 3 ,");
  p.criticalPath = "N";
  EXPECT_EQ(splitLines(exportOf("L", {1, 10}, without, p))[1], " 2 ,");
}

TEST(ExportKinds, CostListOf150PeriodsWrapsBefore240Characters) {
  PrintRig rig;
  FixtureProject p;
  p.projectLength = " 150";
  p.tasks = {fixtureTask(1, "Long task", 150, 1, 0)};
  p.tasks[0].resourceCodes[1] = "WELD";
  p.tasks[0].resourceQuantities[1] = 123.25f;  // 1232.5 a period
  OutputProfile prof = fileProfile("EXPORT.TXT");
  prof.formatCode = "T";
  ReportDefinition d = reportWith({1});
  d.printCostSummary = "Y";
  d.printResourceSummary = "Y";
  rig.singleJob(p, d, prof);
  EXPECT_EQ(rig.run(), "KV6R");
  const std::vector<std::string> lines = rig.lines("B:EXPORT.TXT");
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\" 1 \",");
  // The cost list: lines[1] up to the resource lists, each item `" 1232.5 ",` (11 characters
  // written for a running width of 9).
  int items = 0;
  std::size_t k = 1;
  for (; k < lines.size() && lines[k].rfind("\"WELD\"", 0) != 0; ++k) {
    EXPECT_LT(lines[k].size(), 240u + 11u) << k;
    items += countOf(lines[k], "\" 1232.5 \",");
  }
  EXPECT_GE(k, 3u);  // wrapped over several lines
  EXPECT_EQ(items, 150);
  ASSERT_LT(k, lines.size());
  EXPECT_EQ(lines[k].substr(0, 20), "\"WELD\",\" 123.25 \",\" ");
}

}  // namespace
}  // namespace kv6::test
