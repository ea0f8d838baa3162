// The report definition NAME.KVS: read from bytes and through the disk, written back under both
// releases and read again.
#include "common/report_definition.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// Works out the definition expected after a write under `release` and a new parse. The argument is
// taken by value, so the caller's definition stays as it was for the next release in the loop. A
// text field added to the definition belongs in this list too, or a double quote in it makes the
// comparison fail.
ReportDefinition readBackAll(ReportDefinition d, std::string_view release) {
  for (std::string* s :
       {&d.title, &d.outputProfileName, &d.printDetailRecords, &d.printResourceSummary,
        &d.printCostSummary, &d.textFileName, &d.printProjectStatistics, &d.fromTaskNumber,
        &d.toTaskNumber, &d.fromDatePeriod, &d.toDatePeriod, &d.criticalTasksOnly,
        &d.openTasksOnly, &d.firstSortItem, &d.secondSortItem, &d.thirdSortItem,
        &d.lineSpacingCode, &d.newPageItem})
    *s = readBack(*s);
  for (std::string& s : d.columnItems) s = readBack(s);
  d.release = std::string(release);
  // The text file name survives only under release 2.0, so "B:NOTES.TXT" written as "1.0" is
  // expected back empty.
  if (release != "2.0") d.textFileName.clear();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  ReportDefinition definition;
  // Kept before the parse, because a refused file must leave the definition at its starting
  // values.
  const ReportDefinition defaults = definition;
  if (!parseReportDefinition(bytes, definition)) {
    KV6_FUZZ_CHECK(definition == defaults);
    MemoryDisk disk;
    disk.put("B:FUZZ.KVS", bytes);
    ReportDefinition untouched;
    KV6_FUZZ_CHECK(readReportDefinition(disk, "B:FUZZ.KVS", untouched) == err::wrongTypeWord);
    KV6_FUZZ_CHECK(untouched == defaults);
    return 0;
  }
  if (definition.release != "2.0") KV6_FUZZ_CHECK(definition.textFileName.empty());

  // Both releases are tried whichever one was read, so a 1.0 definition is also written as 2.0 and
  // a 2.0 one also as 1.0.
  for (const char* release : {"2.0", "1.0"}) {
    ReportDefinition again;
    bool inPart = true;  // a file the package writes always reads whole
    KV6_FUZZ_CHECK(parseReportDefinition(reportDefinitionText(definition, release, "FUZZ"),
                                         again, &inPart));
    KV6_FUZZ_CHECK(!inPart);
    KV6_FUZZ_CHECK(again == readBackAll(definition, release));
  }

  MemoryDisk disk;
  KV6_FUZZ_CHECK(disk.put("B:FUZZ.KVS", bytes));
  ReportDefinition read;
  KV6_FUZZ_CHECK(readReportDefinition(disk, "B:FUZZ.KVS", read) == err::ok);
  KV6_FUZZ_CHECK(read == definition);
  KV6_FUZZ_CHECK(writeReportDefinition(disk, "B:COPY.KVS", read, "2.0", "FUZZ") == err::ok);
  ReportDefinition copy;
  KV6_FUZZ_CHECK(readReportDefinition(disk, "B:COPY.KVS", copy) == err::ok);
  KV6_FUZZ_CHECK(copy == readBackAll(definition, "2.0"));
  return 0;
}
