#include "print/print_job.h"

#include <cctype>

#include <algorithm>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/colours.h"
#include "common/datafile.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/frame.h"
#include "common/kept_files.h"
#include "common/keyboard.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "print/detail_layout.h"
#include "print/export.h"
#include "print/pages.h"
#include "print/print_values.h"
#include "print/progress_screen.h"
#include "print/summaries.h"
#include "print/task_selection.h"

namespace kv6::print {

namespace {

constexpr int kTransferItems = 9;

BellFn bell(PrintRun& run) { return sessionBell(run.machine, run.session); }

// The bell for a file of the wrong kind; the run also keeps the file's name.
// A file the job goes on without (another kind: 62) or with only part of (72) is told of on
// the menu's message line when control is back there, once a run for each file: the job
// itself goes on as it always has. A run without screens says so on stderr instead.
void tellOnTheMenu(PrintRun& run, int message, const std::string& path) {
  if (run.unattended) return;
  for (const ScreenLine& line : run.session.menuLines)
    if (line.number == message && line.name == path) return;
  run.session.menuLines.push_back({message, {}, path});
}

BellFn wrongKindBell(PrintRun& run, std::string path) {
  return [&run, path = std::move(path)] {
    run.wrongKindFiles.push_back(path);
    tellOnTheMenu(run, msg::fileNotRead, path);
    bell(run)();
  };
}

void noteReadInPart(PrintRun& run, const std::string& path) {
  run.readInPartFiles.push_back(path);
  tellOnTheMenu(run, msg::fileReadInPart, path);
}

// Shows a notice that waits for a key before control goes back to KV6R; a run without a
// person at the keys keeps the notice's text and goes back at once.
[[noreturn]] void noticeToMenu(PrintRun& run, std::string text) {
  if (run.unattended) {
    run.notice = std::move(text);
  } else {
    readKeyboard(run.rt);
  }
  run.out.abandon();
  handOver("KV6R");
}

// Reads a whole file under the trap; a file that cannot be read goes to the error screen
// under the name it was opened with.
std::string readNeededFile(PrintRun& run, const std::string& path, int location) {
  std::string bytes;
  if (trapped(run.rt, location, [&] { return run.machine.disk.readFile(path, bytes); }) != 0) {
    run.out.abandon();
    handOverMissingFile(run.rt, path);
  }
  return bytes;
}

[[noreturn]] void transferFileNotice(PrintRun& run) {
  const std::string text = "Transfer File XFER2.KV6 Is Missing Or Incomplete";
  showStatus(run, text);
  TextScreen& screen = run.rt.screen();
  setColour(run.rt, ColourRole::Status);
  screen.writeAt(18, 15, " Press Any Key To Return To Menu ");
  noticeToMenu(run, text);
}

[[noreturn]] void notConvertedNotice(PrintRun& run, const std::string& file) {
  const std::array<std::string, 4> lines{
      " ERROR  File  " + file + "  Has Not Been Converted. ",
      "        Please Load The Project Into The Project Schedule ",
      "        Program And Then Save It In Order To Convert It ",
      "        To ADVANCED VELTRANE 6 Release 2.0. "};
  TextScreen& screen = run.rt.screen();
  screen.color(colour::brightWhite, colour::black);
  screen.clear();
  screen.writeAt(10, 10, lines[0]);
  for (int k = 1; k <= 3; ++k) screen.writeAt(11 + k, 10, lines[static_cast<std::size_t>(k)]);
  screen.writeAt(18, 15, " Press Any Key To Return To Menu ");
  // The notice as one line of words: "ERROR  File  B:X.KVP  Has Not Been Converted. Please ...".
  std::string text;
  for (const std::string& line : lines) {
    const auto first = line.find_first_not_of(' ');
    const auto last = line.find_last_not_of(' ');
    if (!text.empty()) text += ' ';
    text += line.substr(first, last - first + 1);
  }
  noticeToMenu(run, text);
}

void readCalendar(PrintRun& run) {
  SessionState& s = run.session;
  if (!projectCalendarNeedsBuild(s)) return;
  const std::string bytes = readNeededFile(run, calendarPath(s.calendarFile, s), place::readCalendar);
  CalendarInput input = defaultCalendar();
  bool readInPart = false;
  parseCalendarFile(bytes, input, wrongKindBell(run, calendarPath(s.calendarFile, s)), &readInPart);
  if (readInPart) noteReadInPart(run, calendarPath(s.calendarFile, s));
  showStatus(run, "Creating Project Calendar");
  rebuildProjectCalendar(s, input);
}

void readResources(PrintRun& run) {
  SessionState& s = run.session;
  showStatus(run, "Reading Resource File");
  const std::string bytes =
      readNeededFile(run, resourcePath(s.resourceFile, s), place::readResources);
  // Each entry is cleared before it is read; an entry the file lacks stays empty. A file in
  // the older layout is read past its marker.
  const ResourceFileRead read = parseResourceFile(bytes, s, ResourceReading::definition,
                        wrongKindBell(run, resourcePath(s.resourceFile, s)));
  if (read.readInPart) noteReadInPart(run, resourcePath(s.resourceFile, s));
  // An entry that cannot be read is an expected failure: logged, then the count starts again.
  for (int n = 0; n < read.failedReads; ++n) {
    recordFailure(run.rt, err::inputPastEnd, place::resourceEntry);
    run.rt.traceCount = 0;
  }
}

int lineSpacingBlanks(const std::string& code) {
  int blanks = 0;
  if (code > "1") ++blanks;
  if (code > "2") ++blanks;
  return blanks;
}

int wholeNumber(const std::string& text) {
  return static_cast<int>(std::clamp(numericValue(text), -30000.0, 30000.0));
}

std::string outputDevice(const PrintRun& run) {
  const std::string& device = run.job.deviceName;
  if (device.find(':') != std::string::npos || device == "PRN") return device;
  return onDataDrive(run.session, device);
}

void sendCodes(PrintRun& run, const std::array<std::string, 7>& codes) {
  for (int k = 1; k <= 6; ++k) {
    if (codes[k].empty()) continue;
    const char c = static_cast<char>(wholeNumber(codes[k]) & 0xFF);
    run.out.raw(std::string_view(&c, 1));
  }
}

void printFrames(PrintRun& run) {
  JobSettings& job = run.job;
  FrameState& f = run.frame;
  // The page-end sequence between frames and after the last ends the last page of the frame
  // before (the layout of the next frame has already counted it).
  PageEnd lastPage{0, 0};
  while (layoutFrame(run)) {
    if (f.frameNumber > 1 && !job.widthUnlimited) pageEndSequence(run, lastPage);
    if (run.plain()) {
      buildHeadingLines(run);
      printPageHeading(run);
    }
    printTaskLines(run);
    if (run.plain()) {
      printTotals(run);
      if (f.frameNumber == 1 && run.pastCalendar) printPastCalendarNote(run);
      if (job.costSummary && f.placed(kGraphColumn)) printCostSummary(run);
      if (job.resourceSummary && f.placed(kGraphColumn)) printResourceSummary(run);
      if (f.frameNumber == 1 && job.detail && f.marks[kGraphColumn] != Mark::none)
        printLegend(run);
      if (f.frameNumber == 1 && !job.definition.textFileName.empty()) printTextFile(run);
    } else {
      writeExportSummaries(run);
    }
    lastPage = {f.frameNumber, f.pageNumber};
    finishFrame(run);
    if (!run.plain()) break;
  }
  if (f.framesPrinted > 0 && !job.widthUnlimited) pageEndSequence(run, lastPage);
}

}  // namespace

std::string onDataDrive(const SessionState& session, std::string_view name) {
  if (name.find(':') != std::string_view::npos) return std::string(name);
  return std::string(1, dataDriveLetter(session)) + ":" + std::string(name);
}

// True when `item` is "" or a path that ends in "." + `extension` (any case), as the report
// menu writes every name of the transfer file.
bool emptyOrOfKind(std::string_view item, std::string_view extension) {
  if (item.empty()) return true;
  if (item.size() < extension.size() + 1 || item[item.size() - extension.size() - 1] != '.')
    return false;
  const std::string_view tail = item.substr(item.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  return true;
}

std::string withoutExtension(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

JobList readJobList(PrintRun& run) {
  JobList list;
  if (run.quickPrint()) {
    list.projects[1] = run.session.projectFile;
    list.definitions[1] = onDataDrive(run.session, run.session.quickPrintReport + ".KVS");
    return list;
  }
  showStatus(run, "Reading Transfer File");
  std::string bytes;
  if (trapped(run.rt, place::readTransfer, [&] {
        return run.machine.disk.readFile(kTransferFileName, bytes);
      }) != 0)
    transferFileNotice(run);
  DataFileReader in{bytes};
  std::array<std::string, kTransferItems + 1> items{};
  for (int k = 1; k <= kTransferItems; ++k) items[k] = in.next();
  // A file that is not the one the report menu wrote (cut, items run together, more items,
  // names of other kinds, another file under its name) names nothing to print.
  bool whole = !in.damaged() && in.atEnd() && emptyOrOfKind(items[kTransferItems], "KVO");
  for (int k = 1; k <= kTransferSlots; ++k)
    whole = whole && emptyOrOfKind(items[k], "KVP") && emptyOrOfKind(items[k + kTransferSlots], "KVS");
  if (!whole) transferFileNotice(run);
  for (int k = 1; k <= kTransferSlots; ++k) {
    list.projects[k] = items[k];
    list.definitions[k] = items[k + kTransferSlots];
  }
  list.profile = items[kTransferItems];
  return list;
}

void readProjectFiles(PrintRun& run) {
  SessionState& s = run.session;
  showStatus(run, "Reading Project Description");
  const DefinitionRead read =
      readProjectDefinition(run.machine.disk, s.projectFile,
                            wrongKindBell(run, s.projectFile), trappedRunner(run.rt));
  if (read.error != 0) {
    run.out.abandon();
    handOverMissingFile(run.rt, s.projectFile);
  }
  if (!read.wrongFile) {
    if (read.definition.version == "1.0") notConvertedNotice(run, s.projectFile);
    // The file's quick print report is read but not kept: the run's own stays.
    const std::string quickPrint = s.quickPrintReport;
    storeProjectDefinition(read.definition, s);
    s.quickPrintReport = quickPrint;
    alignStartToScale(s);  // a monthly project starts on the 1st
  }
  readCalendar(run);
  readResources(run);
}

void deriveJobSettings(PrintRun& run) {
  JobSettings& job = run.job;
  const ReportDefinition& def = job.definition;
  const OutputProfile& prof = job.profile;
  job.widthUnlimited = numericValue(prof.widthInColumns) == 999;
  job.leftMargin = wholeNumber(prof.leftMargin);
  if (job.leftMargin <= 0) job.leftMargin = 1;
  job.lineWidth = (job.widthUnlimited ? 2500 : wholeNumber(prof.widthInColumns)) - job.leftMargin;
  job.linesPerPage = wholeNumber(prof.linesPerPage);
  job.topMargin = std::max(wholeNumber(prof.topMargin), 0);
  job.bottomMargin = std::max(wholeNumber(prof.bottomMargin), 0);
  job.singleSheets = prof.useSingleSheets == "Y";
  job.deviceName = prof.deviceName;
  setOutputKind(job, prof.formatCode);

  job.detail = def.printDetailRecords == "Y";
  job.costSummary = def.printCostSummary == "Y";
  job.resourceSummary = def.printResourceSummary == "Y";
  const std::array<const std::string*, kSortItems + 1> sortTexts{
      nullptr, &def.firstSortItem, &def.secondSortItem, &def.thirdSortItem};
  bool anySort = false;
  for (int k = 1; k <= kSortItems; ++k) {
    job.sortItems[k] = sortItemOf(*sortTexts[k]);
    anySort = anySort || !sortTexts[k]->empty();
  }
  job.sorted = job.detail && anySort;
  for (int k = 1; k <= kSortItems; ++k)
    job.sortNames[k] = job.sorted ? std::string(itemName(job.sortItems[k])) : "";
  job.newPageItem = newPageItemOf(def.newPageItem);
  job.lineSpacingBlanks = lineSpacingBlanks(def.lineSpacingCode);
  job.fromTask = wholeNumber(def.fromTaskNumber);
  job.toTask = wholeNumber(def.toTaskNumber);
  job.criticalOnly = def.criticalTasksOnly == "Y";
  job.openOnly = def.openTasksOnly == "Y";

  for (int c = 1; c <= kColumnCount; ++c)
    run.frame.marks[c] = def.columnItems[c] == "X" ? Mark::pending : Mark::none;
  // The summaries are printed under the time graph.
  if (job.costSummary || job.resourceSummary) run.frame.marks[kGraphColumn] = Mark::pending;
}

PrintTask printTaskOf(const TaskRecord& record, const SessionState& s) {
  PrintTask t;
  t.number = record.taskNumber;
  t.reference = record.reference;
  t.description = record.description;
  t.duration = record.duration;
  t.earlyStart = record.earlyStart;
  t.scheduledStart =
      record.startDate > 0 ? static_cast<int16_t>(periodOfDateCode(s, record.startDate)) : 0;
  t.offset = record.offset;
  t.cost = record.cost;
  t.dependencies = record.dependencies;
  t.resourceCodes = record.resourceCodes;
  t.resourceQuantities = record.resourceQuantities;
  t.completion = record.finishPeriod;
  t.floatCode = record.floatCode;
  t.percentDone = record.percentDone;
  const double whole = std::clamp(wholePart(t.earlyStart), -30000.0, 30000.0);
  // Not capped at the calendar's last period: a start past it would be printed as that
  // period's date and its bar drawn there.
  t.startPeriod = static_cast<int16_t>(whole);
  return t;
}

// A task file that does not check out, as the scheduler's loader finds it, is kept as found
// and told of on the report menu's message line in the scheduler's words. The commands
// without screens only say what they found (they never write), and a quick print comes from
// the scheduler, which has kept and told of it already.
void keepDamagedTaskFile(PrintRun& run) {
  if (run.unattended || run.quickPrint()) return;
  SessionState loaded = run.session;
  loaded.newProject = "";
  auto table = std::make_unique<TaskTable>();
  const LoadReport report = loadTasks(run.machine.disk, loaded, *table);
  if (!report.damaged()) return;
  const KeptPair kept = keepProjectAsFound(run.machine.disk, run.session.projectFile);
  for (ScreenLine& line : damagedTaskFileLines(report, table->taskCount, kept, run.session.projectFile))
    run.session.menuLines.push_back(std::move(line));
}

void loadPrintTasks(PrintRun& run) {
  SessionState& s = run.session;
  const std::string path = taskFileName(s.projectFile);
  const std::string bytes = readNeededFile(run, path, place::readTasks);
  // Once a run, however many reports are made of the project.
  const bool readBefore =
      std::find(run.taskFilesRead.begin(), run.taskFilesRead.end(), path) != run.taskFilesRead.end();
  run.taskFilesRead.push_back(path);
  if (!readBefore) keepDamagedTaskFile(run);
  const bool oldLayout = taskRecordLength(s.projectVersion) != kRecordLength;
  TaskRecordReader reader(bytes, oldLayout);
  TaskList& list = *run.tasks;
  list.count = 0;
  long longest = 0;
  TaskRecord record;
  // A file in the other record layout than its definition names holds no task that can be
  // read (its records would be cut across their boundaries), as the scheduler opens it.
  const bool readable = !inOtherLayout(bytes, oldLayout);
  // Records that are no task of the file (numbered outside 1-250, or a number again) are left
  // out as the scheduler leaves them out.
  std::array<bool, kTaskSlots + 1> seen{};
  while (readable && list.count < kMaxTasks && reader.next(record)) {
    if (!takeTaskNumber(seen, record.taskNumber)) continue;
    PrintTask& t = list.tasks[static_cast<std::size_t>(++list.count)];
    t = printTaskOf(record, s);
    addTaskCosts(run, t);
    longest = std::max(longest, roundNearest(static_cast<float>(t.startPeriod) + t.duration));
  }
  run.projectLength = std::max(numericValue(s.projectLength), static_cast<double>(longest));
  run.pastCalendar = false;
  for (int i = 1; i <= list.count; ++i) {
    PrintTask& t = list.tasks[static_cast<std::size_t>(i)];
    run.pastCalendar = run.pastCalendar || beyondCalendar(t, s);
    t.status = 'N';
    const double end = static_cast<float>(t.startPeriod) + t.duration;
    if (t.floatCode == floatcode::critical || t.floatCode == floatcode::endTask ||
        end == run.projectLength)
      t.status = 'C';
    if (t.finished()) t.status = 'F';
  }
}

void printOneJob(PrintRun& run, const std::string& definitionPath,
                 const std::string& profilePath) {
  SessionState& s = run.session;
  run.jobTime = run.machine.clock.now();
  if (run.previousJobOnScreen) drawProgressScreen(run);
  run.previousJobOnScreen = false;

  // Nothing carries over from the previous job.
  run.job = JobSettings{};
  run.frame = FrameState{};
  run.tasks->count = 0;
  run.costs = CostTable{};
  run.printOrder.fill(0);
  run.projectLength = 0;

  JobSettings& job = run.job;
  const std::string definitionBytes = readNeededFile(run, definitionPath, place::readDefinition);
  bool definitionInPart = false;
  if (!parseReportDefinition(definitionBytes, job.definition, &definitionInPart))
    wrongKindBell(run, definitionPath)();
  if (definitionInPart) noteReadInPart(run, definitionPath);
  if (job.definition.outputProfileName.empty()) job.definition.outputProfileName = "SCREEN";
  const std::string profileFile =
      profilePath.empty() ? onDataDrive(s, job.definition.outputProfileName + ".KVO") : profilePath;
  job.definitionFile = definitionPath;
  job.profileFile = profileFile;
  showStatus(run, "Reading Output Profile File");
  const std::string profileBytes = readNeededFile(run, profileFile, place::readProfile);
  bool profileInPart = false;
  if (!parseOutputProfile(profileBytes, job.profile, &profileInPart)) wrongKindBell(run, profileFile)();
  if (profileInPart) noteReadInPart(run, profileFile);
  deriveJobSettings(run);
  if (run.beforeOutput) run.beforeOutput(run);

  const std::string device = outputDevice(run);
  // What a report file held before this job comes back when the job is given up after a disk
  // error; for format "S" that is before the delete.
  run.out.rememberFileBefore(device);
  if (job.formatCode == "S" && !run.outputDeleted) {
    run.outputDeleted = true;
    TrapOptions expected;
    expected.expected = true;
    trapped(run.rt, place::deleteOutput, [&] { return run.machine.disk.remove(device); },
            expected);
  }

  if (!job.widthUnlimited) {
    showStatus(run, "Reading Project Tasks");
    loadPrintTasks(run);
  } else {
    run.projectLength = numericValue(s.projectLength);
  }
  showStatus(run, "Computing Todays Period Number");
  job.todayPeriod = todayPeriod(s, run.machine.clock.now());
  if (!job.widthUnlimited) buildPrintOrder(run);

  job.projectName = withoutExtension(s.projectFile);
  job.reportName = withoutExtension(definitionPath);
  job.profileName = withoutExtension(profileFile);
  if (!job.widthUnlimited)
    showStatus(run, "PRINTING: Project " + job.projectName + ", Report " + job.reportName +
                        ", Output Profile " + job.profileName + " ");
  run.frame.firstPeriod = periodOfDate(s, s.startDate);

  // Printer and disk trouble is retried at its message; an output that cannot be made at all
  // (a device name the disk cannot take) is named on the error screen like the other files.
  if (run.out.open(device, job.formatCode == "S", place::openOutput) != 0)
    handOverMissingFile(run.rt, device);
  if (run.onScreen()) {
    // The report starts on a clear screen rather than over the progress screen.
    run.rt.screen().color(colour::white, colour::black);
    run.rt.screen().clear();
  }
  if (run.plain()) {
    sendCodes(run, job.profile.printerResetCodes);
    sendCodes(run, job.profile.printerSetupCodes);
  }
  printFrames(run);
  if (run.plain()) sendCodes(run, job.profile.printerResetCodes);
  run.previousJobOnScreen = run.onScreen();
  run.out.close();
}

void handBack(PrintRun& run) {
  run.out.close();
  if (!run.quickPrint()) handOver("KV6R");
  run.session.definitionChanged = 0;
  handOver("KV6S");
}

PrintRun::PrintRun(Context& ctx)
    : rt(ctx, ProgramId::KV6P),
      session(ctx.session),
      machine(ctx.machine),
      tasks(std::make_unique<TaskList>()),
      out(rt) {
  out.onEscape = [this] { interruptionPrompt(*this); };
}

bool PrintRun::onScreen() const { return deviceKindOf(job.deviceName) == DeviceKind::Screen; }

namespace {

// The bare name of a project path: "B:HOUSE.KVP" and "house" both give "HOUSE".
std::string projectNameOf(std::string_view path) {
  if (auto colon = path.find(':'); colon != std::string_view::npos) path.remove_prefix(colon + 1);
  std::string name(path.substr(0, path.find('.')));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

bool sessionHoldsProject(const SessionState& session, std::string_view openProject,
                         std::string_view jobProject) {
  if (!session.quickPrintReport.empty()) return true;
  if (!session.demoMode() || session.projectVersion.empty()) return false;
  return projectNameOf(openProject) == projectNameOf(jobProject);
}

void runPrint(PrintRun& run) {
  startProgram(run.rt);
  drawProgressScreen(run);
  printJobList(run, readJobList(run));
}

void runPrint(PrintRun& run, const JobList& list) {
  startProgram(run.rt);
  drawProgressScreen(run);
  printJobList(run, list);
}

void printJobList(PrintRun& run, const JobList& list) {
  // A quick print and the demonstration print the project the session holds. A demonstration
  // that prints a project it has not opened in this session reads that project's files, as an
  // ordinary run does; the session's empty or other definition would misread its tasks.
  const std::string openProject = run.session.projectFile;
  for (int p = 1; p <= kTransferSlots; ++p) {
    if (list.projects[p].empty()) continue;
    const bool held = sessionHoldsProject(run.session, openProject, list.projects[p]);
    run.session.projectFile = list.projects[p];
    alignStartToScale(run.session);  // a monthly project starts on the 1st
    if (!held) readProjectFiles(run);
    for (int r = 1; r <= kTransferSlots; ++r) {
      if (list.definitions[r].empty()) continue;
      printOneJob(run, list.definitions[r], list.profile);
    }
  }
  handBack(run);
}

}  // namespace kv6::print
