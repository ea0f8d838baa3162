#pragma once
// The task file of a project (NAME.KVT): fixed-length records, one per task in display order,
// followed by the end record. Release "2.0" files have 122-byte records, release "1.0" files
// 100-byte records; which one a file has is the definition file's release item
// (`projectVersion`). The scheduler always writes release "2.0".
//
// Also the task table itself (`Task`, `TaskTable`): the scheduler edits it, the print program
// reads the same fields, so the data lives here; the scheduler's table operations are in
// scheduler/task_table.h and the schedule computation in scheduler/critical_path.h.
//
// All arrays are indexed from 1; index 0 is unused.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/session.h"
#include "platform/disk.h"

namespace kv6 {

inline constexpr int kMaxTasks = 250;        // user task numbers 1..250
inline constexpr int kTaskSlots = 252;       // table room: 250 plus working room (renumbering)
inline constexpr int kDependencySlots = 10;
inline constexpr int kResourceSlots = 5;
inline constexpr int kRecordLength = 122;    // release "2.0"
inline constexpr int kOldRecordLength = 100; // release "1.0"
inline constexpr int kDescriptionWidth = 30;
inline constexpr int kReferenceWidth = 6;     // release "1.0": 4
inline constexpr int kResourceCodeWidth = 4;
inline constexpr std::string_view kEndMarker = "KV6-EOF";

// floatCode markers (computed by the critical path computation).
namespace floatcode {
inline constexpr int16_t critical = 0;
inline constexpr int16_t maxFreeFloat = 9996;
inline constexpr int16_t endTask = 9997;
inline constexpr int16_t zeroFloat = 9998;
inline constexpr int16_t noSuccessors = 9999;
}  // namespace floatcode

// One record of the task file, decoded. Texts have their trailing blanks dropped, except the
// resource codes, which keep their four characters exactly (four blanks = free slot).
struct TaskRecord {
  int16_t taskNumber = 0;
  std::string description;  // up to 30 characters
  float duration = 0;
  int16_t startDate = 0;  // fixed start as a dateCode, 0 = none
  int16_t offset = 0;
  float cost = 0;
  std::array<int16_t, kDependencySlots + 1> dependencies{};    // [1..10], 0 = empty
  std::array<std::string, kResourceSlots + 1> resourceCodes{};  // [1..5], 4 characters each
  std::array<float, kResourceSlots + 1> resourceQuantities{};  // [1..5]
  float finishPeriod = 0;  // 0 = not finished
  std::string reference;   // "" when the field's first byte is code 0
  int16_t floatCode = 0;   // release "2.0" only
  float earlyStart = 0;    // release "2.0" only
  int16_t percentDone = 0; // release "2.0" only; 0 for "1.0"

  // True when the description begins with "KV6-EOF".
  bool isEndRecord() const;
};

// 122 for release "2.0", 100 for any other release text.
int taskRecordLength(std::string_view projectVersion);
// The task file that belongs to a definition file: the last character replaced by "T".
std::string taskFileName(std::string_view projectFile);

// Byte-for-byte encoders and decoder. `bytes` passed to the decoder must hold at least the
// record length of its layout. Texts are blank-padded (and cut) to their widths; reals are
// written in the old binary real format; whole-number fields of the old layout are rounded.
std::string encodeTaskRecord(const TaskRecord& record);     // 122 bytes
std::string encodeOldTaskRecord(const TaskRecord& record);  // 100 bytes (fixtures, tests)
TaskRecord decodeTaskRecord(std::string_view bytes, bool oldLayout);
// The same into a record there is already (its texts' room is used again).
void decodeTaskRecord(std::string_view bytes, bool oldLayout, TaskRecord& out);
// The end record the writer puts after the last task: the last task's record with the
// description "KV6-EOF" blank-padded to 30 (for an empty table, an otherwise empty record).
std::string encodeEndRecord(const TaskRecord* lastTask);

// Walks the records of a task file's bytes: record 1, 2, ... Stops at the end record, at the
// end of the bytes, and at a record cut short (which is not returned).
class TaskRecordReader {
 public:
  TaskRecordReader(std::string_view bytes, bool oldLayout);
  // The next whole task record; false when there is none (see endRecordFound/cutShort).
  bool next(TaskRecord& out);
  // The same without decoding the record (for a reading that wants only where the records end).
  bool skip();
  int recordNumber() const { return record_; }       // number of the record last read
  bool endRecordFound() const { return endFound_; }  // stopped at the end record
  bool cutShort() const { return cutShort_; }        // the bytes end inside a record
  // Greatest task number seen in any record read so far, the end record included.
  int highestNumber() const { return highest_; }

 private:
  std::string_view bytes_;
  int length_;
  bool old_;
  int record_ = 0;
  bool endFound_ = false;
  bool cutShort_ = false;
  int highest_ = 0;
  // The bytes of the next task record, and the reader moved past it; empty when there is none.
  std::string_view nextRecordBytes();
};

// ---------------------------------------------------------------------------------------------
// The task table.

struct Task {
  std::string description;  // up to 30 characters; "<" or ">" first makes a link task
  std::string reference;    // up to 6 characters
  float duration = 0;       // periods, fractions allowed; 0 = milestone
  int16_t offset = 0;       // periods added to the computed early start
  int16_t startPeriod = 0;  // period of the fixed start date, 0 = none
  float cost = 0;
  std::array<int16_t, kDependencySlots + 1> dependencies{};    // [1..10], 0 = empty slot
  std::array<std::string, kResourceSlots + 1> resourceCodes{};  // [1..5], blank-padded to 4
  std::array<float, kResourceSlots + 1> resourceQuantities{};  // [1..5]
  float finishPeriod = 0;  // 0 = not finished; else the period just after the last worked
  int16_t percentDone = 0;

  // Computed by computeSchedule.
  float earlyStart = 0;
  int16_t earlyStartWhole = 0;
  int16_t floatCode = 0;
  bool startFixed = false;

  bool finished() const { return finishPeriod != 0; }
  bool linkTask() const {
    return !description.empty() && (description[0] == '<' || description[0] == '>');
  }
};

// Project results of the last schedule computation.
struct ScheduleTotals {
  float projectEnd = 0;    // greatest early finish, each limited to periodCount
  float latestFinish = 0;  // greatest early finish without the limit
  int endPeriod = 0;       // projectEnd rounded up to a whole period
  int lengthPeriods = 0;   // latestFinish rounded up to a whole period
  bool tooLong = false;    // some early finish exceeded periodCount
};

// Invariants (kept by every operation of scheduler/task_table.h and by loadTasks):
//  1. every nonzero dependency of the task at position p names a task at a position below p;
//  2. dependencies are ascending with the empty slots last;
//  3. displayOrder[taskCount + 1] is 0; displayOrder holds task numbers 1..kTaskSlots.
// A task number not in displayOrder keeps its old fields; nothing reads them.
// The table is large (about 100 KB): keep it on the heap (std::make_unique<TaskTable>()).
struct TaskTable {
  std::array<Task, kTaskSlots + 1> tasks{};              // [1..252], by task number
  // [1..taskCount], then 0; two spare slots past kTaskSlots for openGapAfter's working room.
  std::array<int16_t, kTaskSlots + 3> displayOrder{};
  int taskCount = 0;
  int highestTask = 0;  // highest task number handed out; a new task gets highestTask + 1
  ScheduleTotals schedule;

  Task& task(int number) { return tasks[number]; }
  const Task& task(int number) const { return tasks[number]; }
  // The task at a display position 1..taskCount.
  Task& at(int position) { return tasks[displayOrder[position]]; }
  const Task& at(int position) const { return tasks[displayOrder[position]]; }
  void clear();  // empty table: taskCount and highestTask 0, display order cleared
};

// Sorts a task's ten dependency slots ascending with the empty slots last (empty slots are
// treated as larger than any task number). Duplicates stay.
void normaliseDependencies(Task& task);

// True when every invariant of the table holds.
bool invariantsHold(const TaskTable& table);

// Makes a damaged table valid: drops display entries outside 1..kTaskSlots and repeated
// entries, drops dependencies that do not name a task standing before their task, normalises
// every task's dependencies, sets the 0 after the last entry and raises highestTask to the
// highest number in the table. Returns the number of dependencies dropped.
int repairInvariants(TaskTable& table);

// The greatest task number the session may use, from the free memory in bytes:
// (free - 2000) / 50 rounded to the nearest whole number, limited to 0..250.
int capacity(long freeMemoryBytes);

// Runs one file operation (a function returning 0 or the run-time error number) and returns
// its result. The scheduler passes its error trap (see trappedRunner in common/project_file.h),
// which records the failure, may show 35/38 and set saveFailed, and may hand over at the 21st
// failure; without a runner the operation simply runs.
using FileOpRunner = std::function<int(int place, const std::function<int()>& op)>;
// Runs op through runner when there is one.
int runFileOp(const FileOpRunner& runner, int place, const std::function<int()>& op);

// Places of the file operations (go to the error log as the failing operation).
namespace fileplace {
inline constexpr int openTaskFile = 2101;
inline constexpr int openLinkedProject = 2102;
inline constexpr int saveProject = 2103;
inline constexpr int writeDefinition = 2104;
inline constexpr int writeTasks = 2105;
inline constexpr int readDefinition = 2106;
inline constexpr int keepAsFound = 2107;     // the copy of a task file that did not check out
inline constexpr int keepUnsaved = 2108;     // the recovery pair at an ending by a signal
inline constexpr int readBaselines = 2109;   // the project's baselines, for a save under another name
}  // namespace fileplace

// True when a record holds only values the task and finish forms can store: a fixed start
// that is 0 or a date (month 1-12, day 1-31), a duration of 0..999999, an offset of -99..999,
// a cost of -999999..9999999, quantities of -99999..1000, a finish period of 0 or more and a
// percent complete of 0..100. Task numbers and dependencies are judged by the loader.
bool formCouldStore(const TaskRecord& record);

// What a task file was found to be as it was read (the reader's report; the program decides
// what the user is told).
enum class TaskFileState {
  complete,          // whole records up to the end record (records after it are allowed)
  cutShort,          // no end record, or the file ends inside a record
  wrongLayout,       // the file fits the other record length, not the one its definition names
  valuesOutOfRange,  // values no form could have stored (loaded as they are), or dependencies
                     // no form could have stored (dropped)
};

// A task file this long without an end record is not read further: no project can have
// more records (250 tasks, the end record, and what an older, longer file left after it).
inline constexpr int kMostRecordsRead = 4096;

// What loadTasks met, beyond what it put into the table.
struct LoadReport {
  int error = 0;                 // 0, or the error of opening the task file (missingFile set)
  bool linkFileMissing = false;  // some link task's project was missing: show message 48 once
  bool endRecordMissing = false; // the file ended without an end record
  bool cutShort = false;         // the file ended inside a record
  int droppedRecords = 0;        // records with numbers outside 1..250 or repeated
  int repeatedRecords = 0;       // of those, records whose number an earlier record had
  int droppedDependencies = 0;   // dependencies on tasks missing or not standing before
  int impossibleRecords = 0;     // records with values no form could have stored (loaded)
  TaskFileState state = TaskFileState::complete;
  // True when the file did not check out (any state but complete, or records left out): it
  // must be kept as found before anything can replace it.
  bool damaged() const { return state != TaskFileState::complete || droppedRecords > 0; }
};

// True when a record numbered `number` is a task of its file: a number 1-250 that no earlier
// record of the file had. Marks it in `seen` (all false before the first record).
bool takeTaskNumber(std::array<bool, kTaskSlots + 1>& seen, int number);

// True when the bytes do not fit the layout their definition names but fit the other one
// (a 100-byte file beside a release "2.0" definition, or the other way round): read in the
// named layout its records would be cut across their boundaries.
bool inOtherLayout(std::string_view bytes, bool oldLayout);

// For the commands without screens (kv6c print, kv6c export), which never save and so keep
// nothing: what a load found in a task file that did not check out, in the words of the
// scheduler's messages without the kept copy's name, and how many tasks were read:
// "B:HOUSE.KVT: WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ." ("" when it checked out).
std::string taskFileFinding(Disk& disk, std::string_view taskFile, const LoadReport& report,
                            int tasksRead);

// Reads the task file of session.projectFile into the table (release by
// session.projectVersion), replacing what the table held. With newProject "Y": clears the flag
// and loads nothing. A task file that cannot be read: session.missingFile := its name, the
// runner sees the error, and the report carries it; the caller hands over to "kv6e".
// Link tasks take their values from their projects' definition files (readProjectSummary).
// Unusable records and dependencies of a damaged file are dropped so the invariants hold.
// A file in the wrong layout (see TaskFileState) gives no tasks at all: its records would be
// read across their boundaries.
LoadReport loadTasks(Disk& disk, SessionState& session, TaskTable& table,
                     const FileOpRunner& run = {});

// The whole task file as the scheduler writes it: every task in display order as a release
// "2.0" record (start date = the calendar's dateCode of the start period, float code and early
// start from the last computation), then the end record.
std::string taskFileBytes(const TaskTable& table, const SessionState& session);
// A record for one task (taskNumber given).
TaskRecord taskRecordOf(const Task& task, int taskNumber, const SessionState& session);

// Writes the task file alone to `path` (replacing it as a whole; a failure leaves the old file).
// On success sets session.definitionChanged to 0. Returns 0 or the error number. A save of a project should use saveProject (common/project_file.h), which
// replaces the definition and the task file together.
int writeTaskFile(Disk& disk, SessionState& session, const TaskTable& table, std::string_view path,
                  const FileOpRunner& run = {});

}  // namespace kv6
