/*
 * Sets up a disk folder, a session and scripted keys for the report print program, runs it and
 * gathers what it leaves behind. Builder functions make records with plain defaults, and the write
 * methods turn them into files on the rig's disk. The constructor supplies the message file and
 * the session defaults that writeProject later copies, while run() starts KV6P on the shared
 * context. A test therefore writes its files first, calls run(), and then reads the output files,
 * the stops reached or the screens kept at key waits.
 */
#include "tests/print/print_rig.h"

#include <fstream>

#include "common/calendar.h"
#include "common/calendar_file.h"
#include "common/colours.h"
#include "common/project_file.h"
#include "common/resource_file.h"

namespace kv6::test {

void PrintKeys::waitKeys(std::string_view text) {
  for (char c : text) waited_.push_back(Key::chr(static_cast<uint8_t>(c)));
}

// Every call counts, also one that finds nothing. Only the front entry is looked at, so keys must
// be queued in rising poll order: a key for poll 5 queued ahead of one for poll 2 holds the second
// back until poll 6.
std::optional<Key> PrintKeys::poll() {
  ++polls_;
  if (polled_.empty() || polls_ < polled_.front().first) return std::nullopt;
  const Key key = polled_.front().second;
  polled_.pop_front();
  return key;
}

Key PrintKeys::wait() {
  // The hook runs before the check for an empty queue, so the screen of the wait that runs out of
  // keys is kept too.
  if (beforeWait) beforeWait();
  if (waited_.empty()) throw NoMoreKeys();
  const Key key = waited_.front();
  waited_.pop_front();
  return key;
}

TaskRecord fixtureTask(int number, std::string description, float duration, float earlyStart,
                       int16_t floatCode) {
  TaskRecord t;
  t.taskNumber = static_cast<int16_t>(number);
  t.description = std::move(description);
  t.duration = duration;
  t.earlyStart = earlyStart;
  t.floatCode = floatCode;
  for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
  return t;
}

ReportDefinition reportWith(std::initializer_list<int> columns, std::string title) {
  ReportDefinition d;
  d.title = std::move(title);
  // Pairs with the B:FILE.KVO that singleJob writes; the two names must change together.
  d.outputProfileName = "FILE";
  for (int c : columns) d.columnItems[static_cast<std::size_t>(c)] = "X";
  return d;
}

OutputProfile fileProfile(std::string device) {
  OutputProfile p;
  p.deviceName = std::move(device);
  p.widthInColumns = "80";
  p.linesPerPage = "66";
  p.topMargin = "04";
  p.bottomMargin = "04";
  p.leftMargin = "00";
  p.useSingleSheets = "N";
  return p;
}

namespace {

// The project definition's fields of a fixture project in a session.
void projectFields(const FixtureProject& p, SessionState& s) {
  // Shared by writeProject and openProject, so that both fill the same fields. The version is not
  // among them, as each caller treats it differently.
  s.projectName = p.projectName;
  s.projectLeader = p.leader;
  s.startDate = p.startDate;
  s.calendarFile = p.calendarFile;
  s.resourceFile = p.resourceFile;
  s.timeScale = p.timeScale;
  s.criticalPath = p.criticalPath;
  s.projectLength = p.projectLength;
}

}  // namespace

void fixtureResources(SessionState& session) {
  clearResourceTable(session);
  session.resourceCodes[1] = "WELD";
  session.resourceDescriptions[1] = "Welder";
  session.resourceCosts[1] = "10";
  session.resourceCodes[2] = "PNT";
  session.resourceDescriptions[2] = "Painter";
  session.resourceCosts[2] = "5";
}

print::PrintTask heldTask(float duration, float earlyStart, int16_t floatCode, float completion) {
  print::PrintTask t;
  t.number = 1;
  t.duration = duration;
  t.earlyStart = earlyStart;
  t.floatCode = floatCode;
  t.completion = completion;
  t.startPeriod = static_cast<int16_t>(earlyStart);
  return t;
}

// Members are built in the order of their declaration, not of this list. The folder must stay
// declared ahead of disk, and disk ahead of devices and machine, because each is handed to the
// later ones. The callbacks capture this, so they stay tied to this very object.
PrintRig::PrintRig(bool environmentCommand)
    : disk(folder.path()),
      devices(environmentCommand ? SpoolDevices(disk)
                                 : SpoolDevices(disk,
                                                [this](std::string_view spool) {
                                                  spooledJobs.emplace_back(spool);
                                                  return 0;
                                                })),
      machine(display, keys, disk, clock, devices),
      ctx{session, machine, script},
      stops_({"KV6C", "KV6S", "KV6R", "KV6E", "KV6D"}) {
  // Binary mode keeps the line ends and control bytes as they are.
  std::ifstream in(dataFolder() / "MESSAGES.KV6", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  putFile("MESSAGES.KV6", bytes);
  session.formatVersion = "2.0";
  session.installationText = "TEST SITE";
  session.companyName = "ACME WORKS";
  session.displayMode = "C";
  session.dataDrive = "B";
  session.beepOn = 1;
  session.calendarStale = 1;
  setDefaultSymbols(session);
  keys.beforeWait = [this] {
    std::string rows;
    for (int r = 1; r <= kRows; ++r) rows += machine.screen.rowText(r) + "\r\n";
    waitScreens.push_back(rows);
  };
}

void PrintRig::putFile(std::string_view path, std::string_view bytes) {
  if (disk.writeFile(path, bytes) != 0) throw std::runtime_error("cannot write " + std::string(path));
}

std::string PrintRig::readFile(std::string_view path) {
  std::string bytes;
  // The status is dropped, so a missing file raises no error here; hasFile can tell it from an
  // empty one.
  disk.readFile(path, bytes);
  return bytes;
}

bool PrintRig::hasFile(std::string_view path) { return disk.exists(path) == 0; }

void PrintRig::writeProject(const FixtureProject& p) {
  // Works on a copy, so writing a project does not open it in the rig's own session.
  SessionState s = session;
  projectFields(p, s);
  s.quickPrintReport = "";
  s.percentComplete = " 0";
  std::string definition = projectFileBytes(s);
  if (p.version != "2.0") {
    // The quoted version is five characters long, quotes included. It must occur in the
    // definition, otherwise replace throws std::out_of_range.
    const std::size_t at = definition.find("\"2.0\"");
    definition.replace(at, 5, "\"" + p.version + "\"");
  }
  putFile(p.path, definition);
  std::string tasks;
  for (const TaskRecord& t : p.tasks) tasks += encodeTaskRecord(t);
  // back() on an empty vector is undefined, hence the null pointer for a project without tasks.
  tasks += encodeEndRecord(p.tasks.empty() ? nullptr : &p.tasks.back());
  putFile(taskFileName(p.path), tasks);
  // A calendar or resource file already on the disk is kept, so a test can put its own there
  // before this call.
  if (!hasFile("B:" + p.calendarFile + ".KVC"))
    putFile("B:" + p.calendarFile + ".KVC", calendarFileText(defaultCalendar(), s));
  if (!hasFile("B:" + p.resourceFile + ".KVR")) {
    SessionState r = session;
    fixtureResources(r);
    putFile("B:" + p.resourceFile + ".KVR", resourceFileText(r));
  }
}

// Writes no files and does not load the project's tasks; tests that use it build their tasks by
// hand.
void PrintRig::openProject(const FixtureProject& p) {
  session.projectFile = p.path;
  session.projectVersion = p.version;
  projectFields(p, session);
  CalendarInput input = defaultCalendar();
  rebuildProjectCalendar(session, input);
  fixtureResources(session);
}

void PrintRig::writeDefinition(std::string_view path, const ReportDefinition& d,
                               std::string_view release) {
  putFile(path, reportDefinitionText(d, release, "TEST SITE"));
}

void PrintRig::writeProfile(std::string_view path, const OutputProfile& p,
                            std::string_view release) {
  putFile(path, outputProfileText(p, release, "TEST SITE"));
}

void PrintRig::writeTransfer(const TransferFile& transfer) {
  putFile(kTransferFileName, transferFileText(transfer));
}

void PrintRig::singleJob(const FixtureProject& project, const ReportDefinition& definition,
                         const OutputProfile& profile) {
  writeProject(project);
  writeDefinition("B:REP.KVS", definition);
  writeProfile("B:FILE.KVO", profile);
  TransferFile t;
  t.projectPaths[1] = project.path;
  t.definitionPaths[1] = "B:REP.KVS";
  writeTransfer(t);
}

std::string PrintRig::run() {
  try {
    runPrograms(stops_.registry(), "KV6P", ctx);
  } catch (const NoMoreKeys&) {
    // Leaves reached as it was before this run.
    return "";
  }
  reached = stops_.reached;
  return reached.empty() ? "" : reached.back();
}

// A CR LF at the very end adds no empty line, but one in the middle does: "a", CR LF, CR LF, "b"
// gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
      out.emplace_back(text.substr(at));
      break;
    }
    out.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

std::vector<std::string> PrintRig::lines(std::string_view path) { return splitLines(readFile(path)); }

// Counts without overlap, so "aa" occurs once in "aaa". The part must not be empty, or the search
// would not advance.
int countOf(std::string_view text, std::string_view part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

}  // namespace kv6::test
