// The project definition NAME.KVP, releases "1.0" and "2.0": read from bytes and through the
// disk, put into the session, the project calendar built from its start date and time scale,
// written back and read again, and read as the linked project of a link task.
#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

bool allEmpty(const ProjectDefinition& d) {
  for (const std::string* s :
       {&d.version, &d.installationText, &d.projectName, &d.projectLeader, &d.startDate,
        &d.calendarFile, &d.resourceFile, &d.timeScale, &d.criticalPath, &d.quickPrintReport,
        &d.projectLength, &d.percentComplete})
    if (!s->empty()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  bool wrong = false;
  int bells = 0;
  const ProjectDefinition d = parseProjectDefinition(bytes, wrong, [&] { ++bells; });
  KV6_FUZZ_CHECK(bells == (wrong ? 1 : 0));
  if (wrong) {
    KV6_FUZZ_CHECK(allEmpty(d));
    return 0;
  }
  if (d.version == "1.0")
    KV6_FUZZ_CHECK(d.criticalPath == "Y" && d.quickPrintReport.empty() &&
                   d.projectLength.empty() && d.percentComplete.empty());

  Rig rig;
  SessionState& s = rig.session;
  s.dataDrive = "B";
  s.installationText = "FUZZ";
  storeProjectDefinition(d, s);
  CalendarInput calendar = defaultCalendar();
  const int filled = buildProjectCalendar(s, calendar);
  KV6_FUZZ_CHECK(s.periodCount >= 0 && s.periodCount <= kMaxPeriods);
  KV6_FUZZ_CHECK(filled >= 0 && filled <= s.periodCount);
  (void)calendarPath(s.calendarFile, s);
  (void)resourcePath(s.resourceFile, s);

  // The definition as the scheduler writes it reads back with the same items, as release "2.0".
  bool wrongAgain = true;
  const ProjectDefinition again = parseProjectDefinition(projectFileBytes(s), wrongAgain);
  KV6_FUZZ_CHECK(!wrongAgain);
  KV6_FUZZ_CHECK(again.version == "2.0" && again.installationText == "FUZZ");
  KV6_FUZZ_CHECK(again.projectName == readBack(d.projectName));
  KV6_FUZZ_CHECK(again.projectLeader == readBack(d.projectLeader));
  KV6_FUZZ_CHECK(again.startDate == readBack(d.startDate));
  KV6_FUZZ_CHECK(again.calendarFile == readBack(d.calendarFile));
  KV6_FUZZ_CHECK(again.resourceFile == readBack(d.resourceFile));
  KV6_FUZZ_CHECK(again.timeScale == readBack(d.timeScale));
  KV6_FUZZ_CHECK(again.criticalPath == readBack(d.criticalPath));
  KV6_FUZZ_CHECK(again.quickPrintReport == readBack(d.quickPrintReport));
  KV6_FUZZ_CHECK(again.projectLength == readBack(d.projectLength));
  KV6_FUZZ_CHECK(again.percentComplete == readBack(d.percentComplete));

  // Through the disk, the same items.
  KV6_FUZZ_CHECK(rig.disk.put("B:LINK.KVP", bytes));
  const DefinitionRead read = readProjectDefinition(rig.disk, "B:LINK.KVP");
  KV6_FUZZ_CHECK(read.error == 0 && !read.wrongFile);
  KV6_FUZZ_CHECK(read.definition.projectName == d.projectName &&
                 read.definition.percentComplete == d.percentComplete);

  // As the linked project of a link task (the summary reads items by count, whatever the type
  // word).
  for (const char* description : {"<LINK", ">LINK AFTER", ">B:LINK", "<LINK" "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}) {
    for (bool wantStart : {false, true}) {
      const ProjectSummary summary = readProjectSummary(rig.disk, s, description, wantStart);
      KV6_FUZZ_CHECK(summary.description.size() <= static_cast<std::size_t>(kDescriptionWidth));
      Task task;
      task.description = description;
      const bool found = applyLinkSummary(task, summary);
      KV6_FUZZ_CHECK(found == summary.found);
      KV6_FUZZ_CHECK(task.description == summary.description);
      if (wantStart && summary.found) {
        KV6_FUZZ_CHECK(summary.linkedStartPeriod >= 1 &&
                       summary.linkedStartPeriod <= std::max<int>(1, s.periodCount));
      }
    }
  }
  return 0;
}
