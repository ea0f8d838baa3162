// The task file NAME.KVT in both record layouts (122-byte and 100-byte records): every record
// decoded and encoded again; the whole file loaded into the task table, the schedule computed,
// the project saved and the saved files loaded back.
#include <memory>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/project_file.h"
#include "common/task_file.h"
#include "fuzz/fuzz_support.h"
#include "scheduler/critical_path.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// Compares every item of a decoded record that the round trip has to keep. Numbers must be exactly
// equal, with no tolerance.
bool sameRecord(const TaskRecord& a, const TaskRecord& b) {
  return a.taskNumber == b.taskNumber && a.description == b.description &&
         a.duration == b.duration && a.startDate == b.startDate && a.offset == b.offset &&
         a.cost == b.cost && a.dependencies == b.dependencies &&
         a.resourceCodes == b.resourceCodes && a.resourceQuantities == b.resourceQuantities &&
         a.finishPeriod == b.finishPeriod && a.reference == b.reference &&
         a.floatCode == b.floatCode && a.earlyStart == b.earlyStart &&
         a.percentDone == b.percentDone;
}

// Compares what a task keeps through a save and a load. The computed earlyStartWhole is left out,
// because one table has been through computeSchedule by then and the other has just been loaded.
bool sameTask(const Task& a, const Task& b) {
  return a.description == b.description && a.reference == b.reference &&
         a.duration == b.duration && a.offset == b.offset && a.startPeriod == b.startPeriod &&
         a.cost == b.cost && a.dependencies == b.dependencies &&
         a.resourceCodes == b.resourceCodes && a.resourceQuantities == b.resourceQuantities &&
         a.finishPeriod == b.finishPeriod && a.percentDone == b.percentDone;
}

// A definition the linked-project summary can read (a link task "<LINK" or ">LINK").
constexpr std::string_view kLinkedDefinition =
    "\"PROJECT\"\r\n\"2.0\",\"\"\r\n\"LINKED\"\r\n\"LEADER\"\r\n\"020386\"\r\n\"CAL\"\r\n"
    "\"RES\"\r\n\"D\"\r\n\"Y\"\r\n\"\"\r\n\" 12\"\r\n\" 100\"\r\n";

// Steps through the bytes with the record reader alone, without disk, session or table, and then
// checks that the reader's account of the file adds up.
void walkRecords(std::string_view bytes, bool oldLayout) {
  const std::size_t length = oldLayout ? kOldRecordLength : kRecordLength;
  TaskRecordReader reader(bytes, oldLayout);
  TaskRecord record;
  int count = 0;
  int highest = 0;
  while (reader.next(record)) {
    ++count;
    KV6_FUZZ_CHECK(reader.recordNumber() == count);
    // The reader has to stop at the end record and not hand it out as a task.
    KV6_FUZZ_CHECK(!record.isEndRecord());
    // The reader may hand out a record whose number is out of range. Such a number must not raise
    // the highest one, which is held to kMaxTasks below.
    if (record.taskNumber >= 1 && record.taskNumber <= kMaxTasks)
      highest = std::max<int>(highest, record.taskNumber);
    KV6_FUZZ_CHECK(record.description.size() <= kDescriptionWidth);
    for (int k = 1; k <= kResourceSlots; ++k)
      KV6_FUZZ_CHECK(record.resourceCodes[k].size() == kResourceCodeWidth);
    // A record read from a file is written back as the same record.
    const std::string encoded = oldLayout ? encodeOldTaskRecord(record) : encodeTaskRecord(record);
    KV6_FUZZ_CHECK(encoded.size() == length);
    // The comparison is between decoded records and not between bytes, so the encoder may lay out
    // a field differently from the input as long as it decodes to the same value.
    KV6_FUZZ_CHECK(sameRecord(decodeTaskRecord(encoded, oldLayout), record));
  }
  KV6_FUZZ_CHECK(reader.highestNumber() >= highest);
  KV6_FUZZ_CHECK(reader.highestNumber() <= kMaxTasks);
  KV6_FUZZ_CHECK(!(reader.endRecordFound() && reader.cutShort()));
  // With 122-byte records, 300 bytes and no end record, two records use 244 bytes. The 56 left
  // over are less than a record, so the file must count as cut short. With exactly 244 bytes it
  // must not. After an end record more bytes may follow, so there the used part just has to fit in
  // the file.
  const std::size_t used = static_cast<std::size_t>(reader.recordNumber()) * length;
  KV6_FUZZ_CHECK(used <= bytes.size());
  if (!reader.endRecordFound() && !reader.cutShort()) KV6_FUZZ_CHECK(used == bytes.size());
  if (reader.cutShort()) KV6_FUZZ_CHECK(bytes.size() - used < length);
}

// Takes the bytes through the whole path of a project: load, schedule, save, and load into a
// second table. The session's project file name and version decide what loadTasks reads, so they
// are set before it is called.
void loadScheduleSave(std::string_view bytes, bool oldLayout) {
  Rig rig;
  SessionState& s = rig.session;
  s.dataDrive = "B";
  s.formatVersion = "2.0";
  s.projectFile = "B:FUZZ.KVP";
  // The version tells the loader which record layout to expect.
  s.projectVersion = oldLayout ? "1.0" : "2.0";
  s.startDate = "010186";
  s.timeScale = "D";
  s.criticalPath = "Y";
  CalendarInput calendar = defaultCalendar();
  // The schedule is computed against periodCount, which this call sets, so it has to come first.
  buildProjectCalendar(s, calendar);
  KV6_FUZZ_CHECK(rig.disk.put("B:FUZZ.KVT", bytes));
  // Gives a link task "<LINK" or ">LINK" in the input a project to find. Links to other names stay
  // unresolved.
  KV6_FUZZ_CHECK(rig.disk.put("B:LINK.KVP", kLinkedDefinition));

  auto table = std::make_unique<TaskTable>();
  const LoadReport report = loadTasks(rig.disk, s, *table);
  // Damaged content is no error for the loader: it drops what it can't use and reports that, and
  // the table must be consistent in any case.
  KV6_FUZZ_CHECK(report.error == 0);
  KV6_FUZZ_CHECK(invariantsHold(*table));
  KV6_FUZZ_CHECK(table->taskCount >= 0 && table->taskCount <= kMaxTasks);
  for (int p = 1; p <= table->taskCount; ++p)
    KV6_FUZZ_CHECK(table->displayOrder[p] <= table->highestTask);
  KV6_FUZZ_CHECK(table->highestTask <= kMaxTasks);

  const ScheduleTotals totals = computeSchedule(*table, s.periodCount);
  KV6_FUZZ_CHECK(invariantsHold(*table));
  KV6_FUZZ_CHECK(totals.projectEnd <= static_cast<float>(s.periodCount) || table->taskCount == 0);
  for (int p = 1; p <= table->taskCount; ++p) {
    // p is a place in the display order and n the task's number. They differ once tasks are listed
    // out of number order, and isCriticalForDisplay takes the number while at() takes the place.
    const int n = table->displayOrder[p];
    (void)isCriticalForDisplay(*table, n, table->at(p).earlyStartWhole + table->at(p).duration,
                               s.criticalPath);
  }

  // Saved, the project loads back as it was.
  KV6_FUZZ_CHECK(saveProject(rig.disk, s, *table, s.projectFile) == 0);
  // Saving turns an old project into release "2.0". The second load depends on this, because the
  // task file now holds the longer records.
  KV6_FUZZ_CHECK(s.projectVersion == "2.0");
  bool wrong = true;
  const ProjectDefinition saved = parseProjectDefinition(*rig.disk.find(s.projectFile), wrong);
  KV6_FUZZ_CHECK(!wrong && saved.version == "2.0");
  auto back = std::make_unique<TaskTable>();
  const LoadReport again = loadTasks(rig.disk, s, *back);
  KV6_FUZZ_CHECK(again.error == 0 && !again.endRecordMissing && !again.cutShort);
  // The first load may drop records or dependencies. The second may not, as the save wrote a table
  // that had already been through the loader.
  KV6_FUZZ_CHECK(again.droppedRecords == 0 && again.droppedDependencies == 0);
  // The save leaves LINK.KVP in place, so the same links must be found or missing as before.
  KV6_FUZZ_CHECK(again.linkFileMissing == report.linkFileMissing);
  KV6_FUZZ_CHECK(back->taskCount == table->taskCount);
  KV6_FUZZ_CHECK(back->displayOrder == table->displayOrder);
  for (int p = 1; p <= table->taskCount; ++p) KV6_FUZZ_CHECK(sameTask(back->at(p), table->at(p)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  // The bytes don't tell which layout they are in, so each input is tried as both.
  for (bool oldLayout : {false, true}) {
    walkRecords(bytes, oldLayout);
    // The decoder is also called straight on the raw input, without the reader in between. It
    // needs at least one full record, hence the length test. Longer input is passed whole.
    if (bytes.size() >= static_cast<std::size_t>(oldLayout ? kOldRecordLength : kRecordLength))
      (void)decodeTaskRecord(bytes, oldLayout);
    loadScheduleSave(bytes, oldLayout);
  }
  return 0;
}
