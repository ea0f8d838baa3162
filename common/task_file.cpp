/*
 * Converts between the fixed-length records of a task file and the task table in memory. Loading
 * first finds which layout the bytes fit, then decodes each record into its task and repairs the
 * table; saving writes the tasks in display order and closes them with an end record. Both layouts
 * can be read, but a saved table is written in the "2.0" layout. A record holds its start as a
 * date code and a task holds it as a calendar period, so the session's calendar must be filled
 * before loading or saving.
 */
#include "common/task_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "common/calendar.h"
#include "common/mbf.h"
#include "common/messages.h"
#include "common/project_file.h"

namespace kv6 {

namespace {

// Offsets of the release "2.0" record.
namespace at {
// Each offset is the one before it plus the width of that field: ten 2-byte dependencies from 44
// end at 64, and five 4-byte quantities from 84 end at 104. Moving one changes what existing files
// decode to.
constexpr int number = 0, description = 2, duration = 32, startDate = 36, offset = 38, cost = 40,
              dependencies = 44, resourceCodes = 64, quantities = 84, finish = 104,
              reference = 108, floatCode = 114, earlyStart = 116, percent = 120;
}  // namespace at

// Offsets of the release "1.0" record (whole numbers where "2.0" has reals).
namespace old {
// Number and description stand where the newer layout has them; TaskRecordReader relies on this to
// test a record without decoding it. Quantities take 2 bytes here, so five of them from 80 end at
// 90.
constexpr int number = 0, description = 2, duration = 32, startDate = 34, offset = 36, cost = 38,
              dependencies = 40, resourceCodes = 60, quantities = 80, finish = 90,
              reference = 92;
constexpr int referenceWidth = 4;
}  // namespace old

// A real as a whole 16-bit number (rounded to nearest, held within range) for the old layout.
int16_t whole16(float value) {
  // Only a NaN differs from itself. It would pass both range tests below and reach the rounding,
  // so it becomes 0 here. Of the other values, 2.5 gives 3 and 40000 gives 32767.
  if (!(value == value)) return 0;
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lround(value));
}

// Takes the field's bytes as they stand, padding included. resourceEntryOfCode compares
// blank-padded, so a stored code with trailing blanks still finds its entry.
void codeInto(std::string& code, std::string_view bytes, int offset) {
  code.assign(bytes.substr(static_cast<std::size_t>(offset), kResourceCodeWidth));
}

// The reference field: empty when its first byte is code 0.
std::string referenceOf(std::string_view bytes, int offset, int width) {
  if (bytes[static_cast<std::size_t>(offset)] == '\0') return "";
  return getText(bytes, static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
}

}  // namespace

bool TaskRecord::isEndRecord() const { return description.starts_with(kEndMarker); }

// Any version text other than "2.0", the empty one included, selects the old layout.
int taskRecordLength(std::string_view projectVersion) {
  return projectVersion == "2.0" ? kRecordLength : kOldRecordLength;
}

// Only the last character changes: "B:HOUSE.KVP" gives "B:HOUSE.KVT". An empty name stays empty.
std::string taskFileName(std::string_view projectFile) {
  std::string name(projectFile);
  if (!name.empty()) name.back() = 'T';
  return name;
}

namespace {
// The record of the task, added at the end of `bytes` (a task file is its records one after
// another, each written where it will stay).
void appendTaskRecord(std::string& bytes, const TaskRecord& r) {
  // The start must be taken before the resize; every field offset counts from it. The resize fills
  // with zero bytes, so a byte that no field covers is always written the same.
  const std::size_t base = bytes.size();
  bytes.resize(base + kRecordLength, '\0');
  std::string& rec = bytes;
  putInt16(rec, base + at::number, r.taskNumber);
  putText(rec, base + at::description, kDescriptionWidth, r.description);
  putMbf(rec, base + at::duration, r.duration);
  putInt16(rec, base + at::startDate, r.startDate);
  putInt16(rec, base + at::offset, r.offset);
  putMbf(rec, base + at::cost, r.cost);
  for (int k = 1; k <= kDependencySlots; ++k)
    putInt16(rec, base + at::dependencies + 2 * (k - 1), r.dependencies[k]);
  for (int k = 1; k <= kResourceSlots; ++k) {
    putText(rec, base + at::resourceCodes + kResourceCodeWidth * (k - 1), kResourceCodeWidth,
            r.resourceCodes[k]);
    putMbf(rec, base + at::quantities + 4 * (k - 1), r.resourceQuantities[k]);
  }
  putMbf(rec, base + at::finish, r.finishPeriod);
  putText(rec, base + at::reference, kReferenceWidth, r.reference);
  putInt16(rec, base + at::floatCode, r.floatCode);
  putMbf(rec, base + at::earlyStart, r.earlyStart);
  putInt16(rec, base + at::percent, r.percentDone);
}
}  // namespace

std::string encodeTaskRecord(const TaskRecord& r) {
  std::string rec;
  rec.reserve(kRecordLength);
  appendTaskRecord(rec, r);
  return rec;
}

// Loses what the old layout cannot hold: float code, early start and percent complete are left
// out, and reals are rounded and limited by whole16, so a cost of 40000 is stored as 32767.
std::string encodeOldTaskRecord(const TaskRecord& r) {
  std::string rec(kOldRecordLength, '\0');
  putInt16(rec, old::number, r.taskNumber);
  putText(rec, old::description, kDescriptionWidth, r.description);
  putInt16(rec, old::duration, whole16(r.duration));
  putInt16(rec, old::startDate, r.startDate);
  putInt16(rec, old::offset, r.offset);
  putInt16(rec, old::cost, whole16(r.cost));
  for (int k = 1; k <= kDependencySlots; ++k)
    putInt16(rec, old::dependencies + 2 * (k - 1), r.dependencies[k]);
  for (int k = 1; k <= kResourceSlots; ++k) {
    putText(rec, old::resourceCodes + kResourceCodeWidth * (k - 1), kResourceCodeWidth,
            r.resourceCodes[k]);
    putInt16(rec, old::quantities + 2 * (k - 1), whole16(r.resourceQuantities[k]));
  }
  putInt16(rec, old::finish, whole16(r.finishPeriod));
  putText(rec, old::reference, old::referenceWidth, r.reference);
  return rec;
}

TaskRecord decodeTaskRecord(std::string_view bytes, bool oldLayout) {
  TaskRecord r;
  decodeTaskRecord(bytes, oldLayout, r);
  return r;
}

// Must assign every field, because loadTasks decodes into one record again and again after its
// texts have been moved out. That is why the old layout sets its absent fields to 0 instead of
// leaving them. `bytes` must hold a whole record of the layout.
void decodeTaskRecord(std::string_view bytes, bool oldLayout, TaskRecord& r) {
  if (oldLayout) {
    r.taskNumber = getInt16(bytes, old::number);
    r.description = getText(bytes, old::description, kDescriptionWidth);
    r.duration = getInt16(bytes, old::duration);
    r.startDate = getInt16(bytes, old::startDate);
    r.offset = getInt16(bytes, old::offset);
    r.cost = getInt16(bytes, old::cost);
    for (int k = 1; k <= kDependencySlots; ++k)
      r.dependencies[k] = getInt16(bytes, old::dependencies + 2 * (k - 1));
    for (int k = 1; k <= kResourceSlots; ++k) {
      codeInto(r.resourceCodes[k], bytes, old::resourceCodes + kResourceCodeWidth * (k - 1));
      r.resourceQuantities[k] = getInt16(bytes, old::quantities + 2 * (k - 1));
    }
    r.finishPeriod = getInt16(bytes, old::finish);
    r.reference = referenceOf(bytes, old::reference, old::referenceWidth);
    // No float code, early start or percent complete in this layout.
    r.floatCode = 0;
    r.earlyStart = 0;
    r.percentDone = 0;
    return;
  }
  r.taskNumber = getInt16(bytes, at::number);
  r.description = getText(bytes, at::description, kDescriptionWidth);
  r.duration = getMbf(bytes, at::duration);
  r.startDate = getInt16(bytes, at::startDate);
  r.offset = getInt16(bytes, at::offset);
  r.cost = getMbf(bytes, at::cost);
  for (int k = 1; k <= kDependencySlots; ++k)
    r.dependencies[k] = getInt16(bytes, at::dependencies + 2 * (k - 1));
  for (int k = 1; k <= kResourceSlots; ++k) {
    codeInto(r.resourceCodes[k], bytes, at::resourceCodes + kResourceCodeWidth * (k - 1));
    r.resourceQuantities[k] = getMbf(bytes, at::quantities + 4 * (k - 1));
  }
  r.finishPeriod = getMbf(bytes, at::finish);
  r.reference = referenceOf(bytes, at::reference, kReferenceWidth);
  r.floatCode = getInt16(bytes, at::floatCode);
  r.earlyStart = getMbf(bytes, at::earlyStart);
  r.percentDone = getInt16(bytes, at::percent);
}

// Repeats all fields of the last task except the description, which becomes the marker; without a
// last task the fields are the defaults of TaskRecord.
std::string encodeEndRecord(const TaskRecord* lastTask) {
  TaskRecord r;
  if (lastTask) r = *lastTask;
  r.description = std::string(kEndMarker);
  return encodeTaskRecord(r);
}

TaskRecordReader::TaskRecordReader(std::string_view bytes, bool oldLayout)
    : bytes_(bytes), length_(oldLayout ? kOldRecordLength : kRecordLength), old_(oldLayout) {}

// Steps to the next record and returns its bytes. The result is empty at the end record, at a
// partial record, at the end of the bytes or at the record limit. Three whole task records
// followed by ten stray bytes give three records, then cutShort_. Both flags are final: once one
// is set, further calls return nothing.
std::string_view TaskRecordReader::nextRecordBytes() {
  if (endFound_ || cutShort_) return {};
  const std::size_t offset = static_cast<std::size_t>(record_) * static_cast<std::size_t>(length_);
  if (offset >= bytes_.size()) return {};
  if (bytes_.size() - offset < static_cast<std::size_t>(length_)) {
    cutShort_ = true;
    return {};
  }
  // Stopping at the limit sets neither flag, so the end record counts as not found and loadTasks
  // reports the file as cut short.
  if (record_ >= kMostRecordsRead) return {};
  ++record_;
  const std::string_view record = bytes_.substr(offset, static_cast<std::size_t>(length_));
  // Only numbers a task can have count; a damaged record must not push the next new number
  // out of the table.
  const int number = getInt16(record, at::number);  // the first field in both layouts
  // This comes before the end test, so the end record's number counts too. encodeEndRecord copies
  // it from the last task, so it adds no new number.
  if (number >= 1 && number <= kMaxTasks) highest_ = std::max(highest_, number);
  // The end record: its description (at the same place in both layouts) begins with the
  // marker, as the decoded record's isEndRecord() says.
  if (record.substr(at::description, kEndMarker.size()) == kEndMarker) {
    endFound_ = true;
    return {};
  }
  return record;
}

bool TaskRecordReader::next(TaskRecord& out) {
  const std::string_view record = nextRecordBytes();
  if (record.empty()) return false;
  decodeTaskRecord(record, old_, out);
  return true;
}

bool TaskRecordReader::skip() { return !nextRecordBytes().empty(); }

// ---------------------------------------------------------------------------------------------

void TaskTable::clear() {
  // The task slots keep their old contents. A slot counts only once displayOrder names it, and
  // loadTasks overwrites the whole slot before that matters.
  taskCount = 0;
  highestTask = 0;
  displayOrder.fill(0);
  schedule = ScheduleTotals{};
}

void normaliseDependencies(Task& task) {
  // Empty slots sort as larger than any task number, so they end up last. Ten slots: an
  // insertion sort, stable, without the buffer a library sort takes.
  auto key = [](int16_t v) { return v == 0 ? INT_MAX : static_cast<int>(v); };
  // Slot 0 is unused, so sorting starts with the second slot, index 2. The slots 5, 0, 3 become 3,
  // 5, 0; equal numbers both stay.
  auto& d = task.dependencies;
  for (std::size_t i = 2; i < d.size(); ++i) {
    const int16_t v = d[i];
    std::size_t j = i;
    for (; j > 1 && key(v) < key(d[j - 1]); --j) d[j] = d[j - 1];
    d[j] = v;
  }
}

namespace {
bool validTaskNumber(int n) { return n >= 1 && n <= kTaskSlots; }
}  // namespace

bool invariantsHold(const TaskTable& table) {
  if (table.taskCount < 0 || table.taskCount > kTaskSlots) return false;
  // With a full table this reads the entry after kTaskSlots, so displayOrder must be at least that
  // long.
  if (table.displayOrder[table.taskCount + 1] != 0) return false;
  // Position 0 doubles as "not displayed", which lets one array catch both repeated entries and
  // dependencies on absent tasks.
  std::array<int, kTaskSlots + 1> positionOf{};
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    if (!validTaskNumber(n) || positionOf[n] != 0) return false;
    positionOf[n] = p;
  }
  for (int p = 1; p <= table.taskCount; ++p) {
    const Task& task = table.at(p);
    bool emptySeen = false;
    int previous = 0;
    for (int k = 1; k <= kDependencySlots; ++k) {
      const int q = task.dependencies[k];
      if (q == 0) {
        emptySeen = true;
        continue;
      }
      if (emptySeen || q < previous) return false;  // ascending, empty slots last
      if (!validTaskNumber(q) || positionOf[q] == 0 || positionOf[q] >= p) return false;
      previous = q;
    }
  }
  return true;
}

// Makes the table satisfy invariantsHold and returns the number of dependencies dropped; display
// entries removed are not in that count. Positions must be settled first, since the dependency
// test compares them.
int repairInvariants(TaskTable& table) {
  // Keep the usable display entries, first occurrence wins.
  std::array<int, kTaskSlots + 1> positionOf{};
  const int count = std::clamp(table.taskCount, 0, kTaskSlots);
  int kept = 0;
  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (!validTaskNumber(n) || positionOf[n] != 0) continue;
    ++kept;
    // Compacting in place works because `kept` never passes `p`: an order of 4, 9, 4 becomes 4, 9
    // and the rest is set to 0.
    table.displayOrder[kept] = static_cast<int16_t>(n);
    positionOf[n] = kept;
  }
  for (int p = kept + 1; p < static_cast<int>(table.displayOrder.size()); ++p)
    table.displayOrder[p] = 0;
  table.taskCount = kept;

  int dropped = 0;
  for (int p = 1; p <= kept; ++p) {
    Task& task = table.at(p);
    for (int k = 1; k <= kDependencySlots; ++k) {
      const int q = task.dependencies[k];
      if (q == 0) continue;
      // A task may depend only on tasks displayed above it. With the order 3, 1, task 1 may depend
      // on 3, but 3 may depend on neither 1 nor itself.
      if (!validTaskNumber(q) || positionOf[q] == 0 || positionOf[q] >= p) {
        task.dependencies[k] = 0;
        ++dropped;
      }
    }
    normaliseDependencies(task);
  }
  // A new task gets highestTask + 1, which must not be a number already in use.
  for (int p = 1; p <= kept; ++p)
    table.highestTask = std::max<int>(table.highestTask, table.displayOrder[p]);
  return dropped;
}

int capacity(long freeMemoryBytes) {
  // 12000 free bytes give (12000 - 2000) / 50 = 200 slots before the cap at kMaxTasks. With 1000
  // free the result is -20, held to -1 and then to 0. The first clamp keeps the value within what
  // lround can return.
  const double slots = (static_cast<double>(freeMemoryBytes) - 2000.0) / 50.0;
  const long rounded = std::lround(std::clamp(slots, -1.0, static_cast<double>(kMaxTasks) + 1.0));
  return static_cast<int>(std::clamp<long>(rounded, 0, kMaxTasks));
}

int runFileOp(const FileOpRunner& runner, int place, const std::function<int()>& op) {
  return runner ? runner(place, op) : op();
}

namespace {

// The record's texts are moved into the task.
Task taskOfRecord(TaskRecord&& r, const SessionState& session) {
  // Float code and early start are not taken from the record; they keep the defaults of Task. A
  // start date of 0 or less gives period 0, meaning no start period.
  Task t;
  t.description = std::move(r.description);
  t.reference = std::move(r.reference);
  t.duration = r.duration;
  t.offset = r.offset;
  t.startPeriod = r.startDate > 0 ? static_cast<int16_t>(periodOfDateCode(session, r.startDate)) : 0;
  t.cost = r.cost;
  t.dependencies = r.dependencies;
  t.resourceCodes = std::move(r.resourceCodes);
  t.resourceQuantities = r.resourceQuantities;
  t.finishPeriod = r.finishPeriod;
  t.percentDone = r.percentDone;
  return t;
}

}  // namespace

bool formCouldStore(const TaskRecord& r) {
  if (r.startDate != 0) {
    // The code 12315 splits into month 12 and day 31; its last digit is not tested. Code 0 stands
    // for no date and passes.
    const int month = r.startDate / 1000;
    const int day = (r.startDate % 1000) / 10;
    if (r.startDate < 0 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  }
  // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
  // The cost, quantity and finish tests below do the same.
  if (!(r.duration >= 0 && r.duration <= 999999)) return false;
  if (r.offset < -99 || r.offset > 999) return false;
  if (!(r.cost >= -999999 && r.cost <= 9999999)) return false;
  for (int k = 1; k <= kResourceSlots; ++k)
    if (!(r.resourceQuantities[k] >= -99999 && r.resourceQuantities[k] <= 1000)) return false;
  if (!(r.finishPeriod >= 0)) return false;
  return r.percentDone >= 0 && r.percentDone <= 100;
}

namespace {

// True when the bytes read in the given layout end with the end record at a whole record and
// nothing but whole records after it.
bool fitsLayout(std::string_view bytes, bool oldLayout) {
  const std::size_t length = oldLayout ? kOldRecordLength : kRecordLength;
  if (bytes.empty() || bytes.size() % length != 0) return false;
  TaskRecordReader reader(bytes, oldLayout);
  while (reader.skip()) {
  }
  return reader.endRecordFound();
}

}  // namespace

bool takeTaskNumber(std::array<bool, kTaskSlots + 1>& seen, int number) {
  // The range test must come first because the number indexes `seen`. A false result covers both
  // an impossible number and a repeated one; loadTasks tells them apart by testing the range
  // again.
  if (number < 1 || number > kMaxTasks || seen[static_cast<std::size_t>(number)]) return false;
  seen[static_cast<std::size_t>(number)] = true;
  return true;
}

bool inOtherLayout(std::string_view bytes, bool oldLayout) {
  // The layout asked about has priority: bytes that fit both layouts, or neither, give false.
  return !fitsLayout(bytes, oldLayout) && fitsLayout(bytes, !oldLayout);
}

std::string taskFileFinding(Disk& disk, std::string_view taskFile, const LoadReport& report,
                            int tasksRead) {
  if (!report.damaged()) return "";
  int number = msg::recordsLeftOut;
  switch (report.state) {
    case TaskFileState::cutShort:
      number = msg::taskFileCutShort;
      break;
    case TaskFileState::wrongLayout:
      number = msg::taskFileWrongLayout;
      break;
    case TaskFileState::valuesOutOfRange:
      number = msg::taskFileBadValues;
      break;
    case TaskFileState::complete:
      break;
  }
  // The package's own text when the folder has no message file.
  std::string text = messageRecordText(disk, number, addedMessageText(number));
  // The first count leaves out the repeated records, which have their own: 5 dropped with 2
  // repeated gives 3 and 2. The counts fill the marks from left to right, and a text with fewer
  // marks ignores the rest.
  const long counts[] = {number == msg::recordsLeftOut
                             ? static_cast<long>(report.droppedRecords - report.repeatedRecords)
                             : static_cast<long>(tasksRead),
                         static_cast<long>(report.repeatedRecords)};
  std::size_t from = 0;
  for (long count : counts) {
    const std::size_t mark = text.find(kCountMark, from);
    if (mark == std::string::npos) break;
    const std::string digits = std::to_string(count);
    text.replace(mark, 1, digits);
    from = mark + digits.size();
  }
  if (number == msg::recordsLeftOut) {
    text += " " + std::to_string(tasksRead) + " TASKS READ.";
  } else if (const std::size_t end = text.rfind(". "); end != std::string::npos) {
    // The screen's text goes on with where the file is kept; nothing is kept here.
    text.erase(end + 1);
  }
  return std::string(taskFile) + ": " + text;
}

LoadReport loadTasks(Disk& disk, SessionState& session, TaskTable& table, const FileOpRunner& run) {
  LoadReport report;
  table.clear();
  // The flag is used up here: a new project starts with an empty table, and the next load reads
  // its file.
  if (session.newProject == "Y") {
    session.newProject = "";
    return report;
  }
  const std::string name = taskFileName(session.projectFile);
  std::string bytes;
  const int e = runFileOp(run, fileplace::openTaskFile, [&] { return disk.readFile(name, bytes); });
  // The table was cleared above, so a failed read leaves it empty, with the file's name in the
  // session for the caller.
  if (e) {
    session.missingFile = name;
    report.error = e;
    return report;
  }

  const bool oldLayout = taskRecordLength(session.projectVersion) == kOldRecordLength;
  const std::size_t length = oldLayout ? kOldRecordLength : kRecordLength;
  // Whether the file fits the layout its definition names is told by where its records end,
  // found without decoding them (else, when it fits the other one, it is refused as in the
  // wrong layout); then each record is decoded once, into its task.
  TaskRecordReader ends(bytes, oldLayout);
  while (ends.skip()) {
  }
  const bool fits = !bytes.empty() && bytes.size() % length == 0 && ends.endRecordFound();
  // Returns before any record is decoded, so the table stays empty. A file that fits neither
  // layout goes on and is read as far as its whole records reach.
  if (!fits && fitsLayout(bytes, !oldLayout)) {
    report.state = TaskFileState::wrongLayout;
    report.endRecordMissing = true;
    return report;
  }
  TaskRecordReader reader(bytes, oldLayout);
  std::array<bool, kTaskSlots + 1> seen{};
  int count = 0;
  for (TaskRecord record; reader.next(record);) {
    const int n = record.taskNumber;
    // The first record with a number wins. A second record 7 counts as dropped and repeated; a
    // record 0 counts only as dropped.
    if (!takeTaskNumber(seen, n)) {
      ++report.droppedRecords;
      if (n >= 1 && n <= kMaxTasks) ++report.repeatedRecords;
      continue;
    }
    // Kept in the table as they are (every screen copes with them); the report says so.
    if (!formCouldStore(record)) ++report.impossibleRecords;
    ++count;
    table.displayOrder[count] = static_cast<int16_t>(n);
    Task& task = table.tasks[n];
    task = taskOfRecord(std::move(record), session);
    if (task.linkTask()) {
      const ProjectSummary summary =
          readProjectSummary(disk, session, task.description, task.description[0] == '>', run);
      if (!applyLinkSummary(task, summary)) report.linkFileMissing = true;
    }
  }
  table.taskCount = count;
  // Set before the repair, which may raise this number but never lowers it.
  table.highestTask = reader.highestNumber();
  report.endRecordMissing = !reader.endRecordFound();
  report.cutShort = reader.cutShort();
  report.droppedDependencies = repairInvariants(table);
  // A cut file outranks bad values when both are found. Dropped records alone do not change the
  // state; only their counts tell of them.
  if (report.endRecordMissing || report.cutShort || bytes.size() % length != 0)
    report.state = TaskFileState::cutShort;
  else if (report.impossibleRecords > 0 || report.droppedDependencies > 0)
    report.state = TaskFileState::valuesOutOfRange;
  return report;
}

TaskRecord taskRecordOf(const Task& task, int taskNumber, const SessionState& session) {
  TaskRecord r;
  r.taskNumber = static_cast<int16_t>(taskNumber);
  r.description = task.description;
  r.duration = task.duration;
  const int p = task.startPeriod;
  // A period outside 1 to kMaxPeriods is written as date 0, which loading turns back into period
  // 0.
  r.startDate = (p >= 1 && p <= kMaxPeriods) ? session.projectCalendar[p] : 0;
  r.offset = task.offset;
  r.cost = task.cost;
  r.dependencies = task.dependencies;
  r.resourceCodes = task.resourceCodes;
  r.resourceQuantities = task.resourceQuantities;
  r.finishPeriod = task.finishPeriod;
  r.reference = task.reference;
  r.floatCode = task.floatCode;
  r.earlyStart = task.earlyStart;
  r.percentDone = task.percentDone;
  return r;
}

std::string taskFileBytes(const TaskTable& table, const SessionState& session) {
  std::string bytes;
  const int count = std::clamp(table.taskCount, 0, kTaskSlots);
  bytes.reserve(static_cast<std::size_t>(count + 1) * kRecordLength);
  TaskRecord last;
  bool any = false;
  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (n < 1 || n > kTaskSlots) continue;
    last = taskRecordOf(table.tasks[n], n, session);
    any = true;
    appendTaskRecord(bytes, last);
  }
  // An empty table still yields one record, the end record, without which a later load would
  // report the file as cut short.
  bytes += encodeEndRecord(any ? &last : nullptr);
  return bytes;
}

int writeTaskFile(Disk& disk, SessionState& session, const TaskTable& table, std::string_view path,
                  const FileOpRunner& run) {
  // The bytes are in the "2.0" layout whatever session.projectVersion says, so the project's
  // definition must name "2.0" for loadTasks to accept them.
  const std::string bytes = taskFileBytes(table, session);
  const std::string target(path);
  const int e = runFileOp(run, fileplace::writeTasks,
                          [&] { return disk.replaceFiles({{target, bytes}}); });
  // The changed mark is cleared only after a successful write, so a failed save leaves it as it
  // was.
  if (e) return e;
  session.definitionChanged = 0;
  return 0;
}

}  // namespace kv6
