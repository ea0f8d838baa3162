#pragma once
// The report definition (.KVS): what the print program prints about a project. Written by the
// report menu's two definition screens, read by the report menu and the print program. All
// values stay the texts the user typed.
//
// File layout (quoted items, comma separated, lines ended by CR LF):
//   1  "SETUP"
//   2  release, installation text
//   3  title, output profile name, print detail records, print resource summary,
//      print cost summary, print project statistics, from task number, to task number,
//      from date/period, to date/period                                  (ten items)
//   4  column items 1 to 10
//   5  column items 11 to 19
//   6  open tasks only, critical tasks only, first, second and third sort item,
//      line spacing code, new page item number, text file name            (eight items)
// A file of another release than "2.0" has seven items on line 6: no text file name.
#include <array>
#include <string>
#include <string_view>

#include "common/output_profile.h"  // err::wrongTypeWord
#include "platform/disk.h"

namespace kv6 {

inline constexpr int kColumnItems = 19;

struct ReportDefinition {
  // Values of the first definition screen (seven on the screen, three kept as they are).
  std::string title;              // up to 30 characters, lower case kept
  std::string outputProfileName;  // up to 14 characters; "" lets the print program use SCREEN
  std::string printDetailRecords = "Y";
  std::string printResourceSummary = "N";
  std::string printCostSummary = "N";
  std::string textFileName;  // file copied into the report; only in release "2.0" files
  std::string printProjectStatistics = "N";  // not on the screen
  std::string fromTaskNumber = "000";
  std::string toTaskNumber = "999";
  std::string fromDatePeriod = "0";    // not on the screen
  std::string toDatePeriod = "999";    // not on the screen

  // Values of the second definition screen.
  std::array<std::string, kColumnItems + 1> columnItems{};  // [1..19]: "X" prints the item
  std::string criticalTasksOnly = "N";
  std::string openTasksOnly = "N";
  std::string firstSortItem;  // item number 0-19 or ""
  std::string secondSortItem;
  std::string thirdSortItem;
  std::string lineSpacingCode = "1";  // 0-3 or ""
  std::string newPageItem;            // item number 0-19 or ""

  // The release item of the file the values were read from; "" for defaults. Not written.
  std::string release;

  bool operator==(const ReportDefinition&) const = default;
};

// Takes a definition from file bytes. Returns false, leaving `definition` untouched, when the
// first item is not "SETUP". Items missing at the end of a short file are read as "".
// `readInPart` (when given) is set when the file is a report definition but not a whole one:
// cut short before the last item of its release, or an item cut or run together.
bool parseReportDefinition(std::string_view bytes, ReportDefinition& definition,
                           bool* readInPart = nullptr);

// The six-line file text; line 2 holds `release` and `installationText`. Line 6 carries the
// text file name only when `release` is "2.0", so that the file reads back as written.
std::string reportDefinitionText(const ReportDefinition& definition, std::string_view release,
                                 std::string_view installationText);

// Reads the definition file at `path` ("B:NAME.KVS"). Returns err::ok; the disk's error
// number when the file cannot be read (53 when absent); or err::wrongTypeWord. On anything
// but err::ok, `definition` is left as it was.
// A program that reads under its file-error trap traps only Disk::readFile and then calls
// the parse function: err::wrongTypeWord is not a disk failure and must not be logged.
int readReportDefinition(Disk& disk, std::string_view path, ReportDefinition& definition);

// Writes lines 1 to 6 to `path`, replacing any old file. Returns err::ok or the disk's error
// number; a failed write leaves the old file as it was.
int writeReportDefinition(Disk& disk, std::string_view path, const ReportDefinition& definition,
                          std::string_view release, std::string_view installationText);

}  // namespace kv6
