/*
 * Converts a report definition between its struct of texts and the bytes of its file, with thin
 * disk functions around the two converters. The parser takes items strictly in sequence, so the
 * writer must put them out in the same order. The release steers the last item on both sides: the
 * parser goes by the one found in the file, the writer by the one its caller passes, not by the
 * one kept in the struct.
 */
#include "common/report_definition.h"

#include "common/datafile.h"

namespace kv6 {

namespace {
// The one release whose definitions carry the text file name at the end of line 6.
constexpr std::string_view kReleaseWithTextFile = "2.0";
}  // namespace

bool parseReportDefinition(std::string_view bytes, ReportDefinition& definition,
                           bool* readInPart) {
  DataFileReader in{std::string(bytes)};
  if (readInPart) *readInPart = false;
  if (!in.checkTypeWord(typeword::setup, BellFn{})) return false;
  ReportDefinition d;
  d.release = in.readReleaseLine().release;
  d.title = in.next();
  d.outputProfileName = in.next();
  d.printDetailRecords = in.next();
  d.printResourceSummary = in.next();
  d.printCostSummary = in.next();
  d.printProjectStatistics = in.next();
  d.fromTaskNumber = in.next();
  d.toTaskNumber = in.next();
  d.fromDatePeriod = in.next();
  d.toDatePeriod = in.next();
  // Column items count from 1; the writer spreads the same run over two lines, which the parser
  // takes in one loop.
  for (int i = 1; i <= kColumnItems; ++i) d.columnItems[i] = in.next();
  d.openTasksOnly = in.next();
  d.criticalTasksOnly = in.next();
  d.firstSortItem = in.next();
  d.secondSortItem = in.next();
  d.thirdSortItem = in.next();
  d.lineSpacingCode = in.next();
  d.newPageItem = in.next();
  d.textFileName = d.release == kReleaseWithTextFile ? in.next() : "";
  // Damage is only reported: the definition is still handed over and the result is true.
  if (readInPart) *readInPart = in.damaged();
  definition = std::move(d);
  return true;
}

std::string reportDefinitionText(const ReportDefinition& d, std::string_view release,
                                 std::string_view installationText) {
  DataFileWriter out;
  out.typeWordLine(typeword::setup);
  out.line({release, installationText});
  out.line({d.title, d.outputProfileName, d.printDetailRecords, d.printResourceSummary,
            d.printCostSummary, d.printProjectStatistics, d.fromTaskNumber, d.toTaskNumber,
            d.fromDatePeriod, d.toDatePeriod});
  for (int i = 1; i <= 10; ++i) out.item(d.columnItems[i]);
  out.endLine();
  for (int i = 11; i <= kColumnItems; ++i) out.item(d.columnItems[i]);
  out.endLine();
  for (const std::string* item : {&d.openTasksOnly, &d.criticalTasksOnly, &d.firstSortItem,
                                   &d.secondSortItem, &d.thirdSortItem, &d.lineSpacingCode,
                                   &d.newPageItem})
    out.item(*item);
  // Line 6 must read back by the release written on line 2: only "2.0" has the text file.
  if (release == kReleaseWithTextFile) out.item(d.textFileName);
  out.endLine();
  return out.bytes();
}

// Does not ask whether the file was read in part, so a damaged definition also returns err::ok; a
// caller that needs to know must call the parser itself.
int readReportDefinition(Disk& disk, std::string_view path, ReportDefinition& definition) {
  std::string bytes;
  if (int e = disk.readFile(path, bytes)) return e;
  return parseReportDefinition(bytes, definition) ? err::ok : err::wrongTypeWord;
}

int writeReportDefinition(Disk& disk, std::string_view path, const ReportDefinition& definition,
                          std::string_view release, std::string_view installationText) {
  return disk.replaceFiles(
      {{std::string(path), reportDefinitionText(definition, release, installationText)}});
}

}  // namespace kv6
