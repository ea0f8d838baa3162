// Writes the seed corpus: small valid files of every kind the package reads, made with the
// package's own writers (plus the older layouts, built as older releases wrote them).
//   kv6_fuzz_seeds <corpus folder>   -> <folder>/<reader>/<name>
// The shipped files in data/ are added to the corpus by fuzz/run.sh at every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/baseline_file.h"
#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/config_file.h"
#include "common/output_profile.h"
#include "common/project_file.h"
#include "common/report_definition.h"
#include "common/resource_file.h"
#include "common/task_file.h"
#include "common/transfer_file.h"
#include "scheduler/critical_path.h"

using namespace kv6;
namespace fs = std::filesystem;

namespace {

// Set once by main before the first call of seed, which puts its folders below it.
fs::path root;

// Writes one seed to <root>/<reader>/<name>, making the folder if needed and replacing a file of
// the same name. Binary mode matters: text mode on Windows would turn each "\n" into "\r\n" and
// change the bytes the readers see.
void seed(const char* reader, const char* name, const std::string& bytes) {
  const fs::path dir = root / reader;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

SessionState baseSession() {
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "SEED";
  s.dataDrive = "B";
  s.projectFile = "B:SEED.KVP";
  s.projectVersion = "2.0";
  s.projectName = "SEED";
  s.projectLeader = "A LEADER";
  s.startDate = "010186";
  s.calendarFile = "CALENDAR";
  s.resourceFile = "RESOURCE";
  s.timeScale = "D";
  s.criticalPath = "Y";
  s.quickPrintReport = "QUICK";
  return s;
}

void configSeeds() {
  ConfigFile c;
  c.formatVersion = "2.0";
  c.installationText = "SEED";
  c.companyName = "A COMPANY";
  c.displayMode = "C";
  c.dataDrive = "B";
  // Entry 0 only fills the place, so that the index of a code is its symbol number, 1 to 9.
  const char* codes[] = {"", " 7", " 61", "219", " 42", " 1", " 2", " 3", " 4", "255"};
  for (int k = 1; k <= 9; ++k) c.symbolTexts[k] = codes[k];
  c.helpMenu = "Y";
  c.initialScreen = "T";
  seed("config", "release2", configFileText(c));
  c.formatVersion = "1.0";
  std::string older = configFileText(c);
  // The cut falls at the last quoted Y, which is the help menu item, since no other item set above
  // is "Y". Giving a later item that value would move the cut, and a help menu other than "Y"
  // would leave nothing to find and keep the whole text.
  older = older.substr(0, older.rfind("\"Y\""));  // release 1.0 files end after line 14
  seed("config", "release1", older);
}

CalendarInput seedCalendar() {
  CalendarInput c = defaultCalendar();
  c.holidays[1] = "010186";
  c.holidays[2] = "052686";
  c.holidays[3] = "070486";
  c.holidays[4] = "122586";
  sortHolidays(c);
  return c;
}

void calendarSeeds() {
  SessionState s = baseSession();
  seed("calendar", "weekdays", calendarFileText(seedCalendar(), s));
  // The extreme case for the reader: a calendar in which all seven days are marked as not worked.
  CalendarInput none = defaultCalendar();
  for (int d = 1; d <= 7; ++d) none.workDayFlags[d] = "N";
  seed("calendar", "no_work_days", calendarFileText(none, s));
}

void resourceSeeds() {
  SessionState s = baseSession();
  const char* rows[][3] = {{"CARP", "CARPENTER", "35"}, {"ELEC", "ELECTRICIAN", "42.5"},
                           {"PLMB", "PLUMBER", "40"}, {"LAB", "LABOURER", "18"}};
  // The rows count from 0 and the session's table from 1, so row 0 becomes resource 1 and row 3
  // resource 4.
  for (int i = 0; i < 4; ++i) {
    s.resourceCodes[i + 1] = rows[i][0];
    s.resourceDescriptions[i + 1] = rows[i][1];
    s.resourceCosts[i + 1] = rows[i][2];
  }
  seed("resource", "current", resourceFileText(s));
  // The older layout: a marker item after the type word, and only 30 entries.
  DataFileWriter older;
  older.typeWordLine(typeword::resource);
  older.line({"$"});
  // Only the first four entries are filled; the rest are written as empty items so that the list
  // has its full length.
  for (int i = 1; i <= kOlderFileEntries; ++i)
    older.line({s.resourceCodes[i], s.resourceDescriptions[i], s.resourceCosts[i]});
  seed("resource", "older", older.bytes());
}

// Builds six tasks whose display order, 1, 2, 4, 3, 5, 6, differs from their numbers, so code that
// confuses a row with a task number shows up. Dependencies hold task numbers, not rows.
std::unique_ptr<TaskTable> seedTable() {
  auto t = std::make_unique<TaskTable>();
  // Appends task n to the next display row and returns a reference into the table, so the caller
  // sets just the fields that differ. The third call, with n = 4, puts 4 in row 3 and raises the
  // highest task to 4; the later call with n = 3 leaves it there.
  auto add = [&](int n, const char* description, float duration) -> Task& {
    ++t->taskCount;
    t->displayOrder[t->taskCount] = static_cast<int16_t>(n);
    t->highestTask = std::max(t->highestTask, n);
    Task& task = t->tasks[n];
    task.description = description;
    task.duration = duration;
    // Unused slots hold four blanks, the same width as the padded code "LAB ".
    for (int k = 1; k <= kResourceSlots; ++k) task.resourceCodes[k] = "    ";
    return task;
  };
  Task& a = add(1, "FOUNDATION", 5);
  a.resourceCodes[1] = "LAB ";
  a.resourceQuantities[1] = 2;
  a.cost = 1200;
  a.finishPeriod = 6;
  a.percentDone = 100;
  a.reference = "F-1";
  Task& b = add(2, "FRAME", 7.5f);
  b.dependencies[1] = 1;
  b.resourceCodes[1] = "CARP";
  b.resourceQuantities[1] = 3;
  Task& c = add(4, "WIRING", 3);
  c.dependencies[1] = 2;
  c.startPeriod = 20;
  c.offset = 2;
  // A link task, known by its description, with no duration of its own.
  add(3, "<LINK", 0).dependencies[1] = 1;
  // Three predecessors, one of them the link task, so more than the first dependency slot is
  // filled.
  Task& e = add(5, "ROOF", 4);
  e.dependencies[1] = 2;
  e.dependencies[2] = 3;
  e.dependencies[3] = 4;
  add(6, "DONE", 0).dependencies[1] = 5;
  return t;
}

void projectAndTaskSeeds() {
  SessionState s = baseSession();
  CalendarInput cal = seedCalendar();
  // The order matters: the calendar gives the period count that the schedule is computed with, the
  // totals are taken from the scheduled table, and only then are the files written.
  buildProjectCalendar(s, cal);
  auto table = seedTable();
  computeSchedule(*table, s.periodCount);
  computeProjectTotals(*table, s);
  seed("project", "release2", projectFileBytes(s));
  // Release 1.0 definitions end after the time scale.
  DataFileWriter older;
  older.typeWordLine(typeword::project);
  older.line({"1.0", "SEED"});
  for (const std::string* item : {&s.projectName, &s.projectLeader, &s.startDate,
                                  &s.calendarFile, &s.resourceFile, &s.timeScale})
    older.line({*item});
  seed("project", "release1", older.bytes());

  seed("task", "release2", taskFileBytes(*table, s));
  std::string old;
  TaskRecord last;
  // Goes by display row, so the records come out in the order 1, 2, 4, 3, 5, 6. `last` is declared
  // outside the loop because the end record is made from it.
  for (int p = 1; p <= table->taskCount; ++p) {
    last = taskRecordOf(table->at(p), table->displayOrder[p], s);
    old += encodeOldTaskRecord(last);
  }
  // The end record is the final task's record with the end marker as its description, which makes
  // seven records for six tasks.
  last.description = std::string(kEndMarker);
  old += encodeOldTaskRecord(last);
  seed("task", "release1", old);
  // With no tasks there is no last record to start from, so the file is an end record alone.
  seed("task", "empty_table", encodeEndRecord(nullptr));
}

void reportSeeds() {
  OutputProfile p;
  p.deviceName = "B:OUT.TXT";
  p.formatCode = "A";
  p.printerResetCodes[1] = "27";
  p.printerResetCodes[2] = "64";
  p.printerSetupCodes[1] = "15";
  seed("output_profile", "release2", outputProfileText(p, "2.0", "SEED"));
  // The same profile as above, format code included, so the two seeds differ only by what the
  // release changes.
  seed("output_profile", "release1", outputProfileText(p, "1.0", "SEED"));

  ReportDefinition d;
  d.title = "Weekly status";
  d.outputProfileName = "B:PRINTER";
  d.textFileName = "B:NOTES.TXT";
  for (int i : {1, 2, 5, 9, 19}) d.columnItems[i] = "X";
  d.firstSortItem = "3";
  d.newPageItem = "1";
  seed("report_definition", "release2", reportDefinitionText(d, "2.0", "SEED"));
  seed("report_definition", "release1", reportDefinitionText(d, "1.0", "SEED"));

  TransferFile x;
  x.projectPaths[1] = "B:HOUSE.KVP";
  x.projectPaths[2] = "B:DECK.KVP";
  x.definitionPaths[1] = "B:WEEKLY.KVS";
  x.profilePath = "B:PRINTER.KVO";
  seed("transfer", "two_projects", transferFileText(x));
}

void scriptSeeds() {
  // Line ends are mixed on purpose of coverage: most are "\r\n", one is a bare "\n", and one
  // follows the byte 0x8d, which lies above the 127 that the script target allows for a key.
  seed("demo_script", "every_command",
       "' a comment line\r\n"
       "@0210Welcome to the tour\r\n"
       "%3\r\n"
       "C^;\r\n"
       "%0\r\n"
       "\r\n"
       "HOUSE\x8d"
       "\r\n"
       "^\r\n"
       "D%\r\n"
       "1\n"
       "^D\r\n");
}

void baselineSeeds() {
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "SEED";
  BaselineSet set;
  seed("baseline", "empty", baselineFileText(set, s));
  for (int k = 0; k < 2; ++k) {
    Baseline b;
    // The first baseline gets number 0, the default name and a finish of 12.5; the second gets
    // number 5, its own name and 13.5.
    b.number = k * 5;
    b.name = k ? "BEFORE-ROOF" : defaultBaselineName(0);
    b.statusDate = "111786";
    b.projectStart = "110386";
    b.timeScale = k ? "W" : "D";
    b.projectFinish = 12.5 + k;
    for (int n = 1; n <= 3; ++n) {
      BaselineTask t;
      t.number = n;
      t.reference = "R" + std::to_string(n);
      t.description = "Task " + std::to_string(n);
      t.earlyStart = n;
      // Task 3 has no duration, so it finishes where it starts, at 3, while task 1 runs from 1 to
      // 3.5.
      t.duration = n == 3 ? 0 : 2.5;
      t.earlyFinish = t.earlyStart + t.duration;
      t.directCost = 100 * n;
      t.resourceCost = 12.75 * n;
      t.startDate = " 10386";
      // Task 2 has an empty finish date, so the file also holds an empty item between filled ones.
      t.finishDate = n == 2 ? "" : "110586";
      // Summed from the very tasks that are stored, so the total agrees with the list.
      b.totalCost += t.cost();
      b.tasks.push_back(t);
    }
    set.baselines.push_back(b);
  }
  seed("baseline", "two_baselines", baselineFileText(set, s));
}

void messageSeeds() {
  // Lays out one record: class, blank, text, then blanks up to 80 bytes. Records have no
  // separator, so the length must be exact: the third starts at byte 160, and a shorter one would
  // shift those after it. Text beyond 78 characters is cut.
  auto record = [](char cls, const std::string& text) {
    std::string r(1, cls);
    r += ' ';
    r += text;
    r.resize(80, ' ');
    return r;
  };
  seed("messages", "three_records",
       record('E', "ERROR-001  VALUE MUST BE BETWEEN 1 AND XX") +
           record(' ', "MESSAGE-002  A NOTICE") + record('E', "ERROR-003  THE LAST ONE"));
}

}  // namespace

// Each group builds its own data and writes to its own folders, so their order is free once the
// root is set.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  root = argv[1];
  configSeeds();
  calendarSeeds();
  resourceSeeds();
  projectAndTaskSeeds();
  reportSeeds();
  scriptSeeds();
  messageSeeds();
  baselineSeeds();
  return 0;
}
