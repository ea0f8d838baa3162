/*
 * Reads and writes project definition files, saves a project's files as one unit, and brings the
 * length and progress of other projects into link tasks. A save computes the totals from the task
 * table, builds all bytes in memory, runs one disk operation through the caller's runner, and
 * changes the session only after that succeeded. For a link task, the description gives the name
 * of a definition file; its items become a summary, which is then applied to the task. The item
 * order is fixed in the writer, the parser and the summary's skip counts, so these three must
 * change together.
 */
#include "common/project_file.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/baseline_file.h"
#include "common/calendar.h"
#include "common/numbers.h"

namespace kv6 {

namespace {

// The task file is always written in the "2.0" layout, and the definition's release item is
// what tells the next reader the record length.
constexpr std::string_view kWrittenRelease = "2.0";

// Length and percent come in as arguments, not from the session, so that a save can build the file
// with its new totals while the session still holds the old ones; a failed write then has nothing
// to undo.
std::string definitionBytes(const SessionState& s, std::string_view length,
                            std::string_view percent) {
  DataFileWriter w;
  w.typeWordLine(kProjectTypeWord);
  w.line({kWrittenRelease, s.installationText});
  w.line({s.projectName});
  w.line({s.projectLeader});
  w.line({s.startDate});
  w.line({s.calendarFile});
  w.line({s.resourceFile});
  w.line({s.timeScale});
  w.line({s.criticalPath});
  w.line({s.quickPrintReport});
  w.line({length});
  w.line({percent});
  return w.bytes();
}

// NaN is the one value unequal to itself and gives 0. Clamping comes before the conversion so the
// result fits 16 bits; halves round away from zero, so 49.5 gives 50.
int16_t percentOf(float value) {
  if (!(value == value)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

}  // namespace

ProjectDefinition parseProjectDefinition(std::string_view bytes, bool& wrongFile,
                                         const BellFn& bell) {
  ProjectDefinition d;
  DataFileReader r{std::string(bytes)};
  wrongFile = !r.checkTypeWord(kProjectTypeWord, bell);
  if (wrongFile) return d;
  const ReleaseLine release = r.readReleaseLine();
  d.version = release.release;
  d.installationText = release.installationText;
  d.projectName = r.next();
  d.projectLeader = r.next();
  d.startDate = r.next();
  d.calendarFile = r.next();
  d.resourceFile = r.next();
  d.timeScale = r.next();
  if (d.version == "1.0") {
    d.criticalPath = "Y";  // release "1.0" files end after the time scale
    // Checked right after the last item of this release, so the four items it does not have never
    // count as damage.
    d.cutShort = r.damaged();
    return d;
  }
  d.criticalPath = r.next();
  d.quickPrintReport = r.next();
  d.projectLength = r.next();
  d.percentComplete = r.next();
  d.cutShort = r.damaged();
  return d;
}

bool definitionUnreadable(const ProjectDefinition& d, bool wrongFile) {
  return wrongFile || d.cutShort || (d.version != "1.0" && d.version != "2.0");
}

// On a disk error nothing is parsed and wrongFile stays false with an empty definition, so callers
// must test the error first.
DefinitionRead readProjectDefinition(Disk& disk, std::string_view path, const BellFn& bell,
                                     const FileOpRunner& run) {
  DefinitionRead result;
  std::string bytes;
  result.error = runFileOp(run, fileplace::readDefinition, [&] { return disk.readFile(path, bytes); });
  if (result.error) return result;
  result.definition = parseProjectDefinition(bytes, result.wrongFile, bell);
  return result;
}

void storeProjectDefinition(const ProjectDefinition& d, SessionState& s) {
  s.projectVersion = d.version;
  s.projectName = d.projectName;
  s.projectLeader = d.projectLeader;
  s.startDate = d.startDate;
  s.calendarFile = d.calendarFile;
  s.resourceFile = d.resourceFile;
  s.timeScale = d.timeScale;
  s.criticalPath = d.criticalPath;
  s.quickPrintReport = d.quickPrintReport;
  s.projectLength = d.projectLength;
  s.percentComplete = d.percentComplete;
}

// A latest finish of 7 gives " 6"; a table still at 0 would give -1 and is held at 0.
std::string projectLengthText(const TaskTable& table) {
  float length = table.schedule.latestFinish - 1.0f;
  if (length < 0) length = 0;
  return numberText(length);
}

// Average of percent done weighted by duration, cut to a whole number: 2 periods at 50 and 6
// periods at 100 give 700 / 8 = 87.5, so " 87". Tasks are reached through the display order, whose
// entries start at 1; an entry outside the task slots is passed over.
std::string percentCompleteText(const TaskTable& table) {
  // Single precision sums, as every real in memory.
  float weighted = 0;
  float total = 0;
  const int count = std::clamp(table.taskCount, 0, kTaskSlots);
  for (int p = 1; p <= count; ++p) {
    const int n = table.displayOrder[p];
    if (n < 1 || n > kTaskSlots) continue;
    const Task& t = table.tasks[n];
    weighted += static_cast<float>(t.percentDone) * t.duration;
    total += t.duration;
  }
  // With no duration to weigh by, the division below would be 0 / 0.
  if (total == 0) return numberText(0);
  return numberText(std::floor(weighted / total));
}

std::string projectFileBytes(const SessionState& session) {
  return definitionBytes(session, session.projectLength, session.percentComplete);
}

void computeProjectTotals(const TaskTable& table, SessionState& session) {
  session.projectLength = projectLengthText(table);
  session.percentComplete = percentCompleteText(table);
}

// Unlike saveProject, this leaves definitionChanged as it is.
int writeProjectFile(Disk& disk, SessionState& session, const TaskTable& table,
                     std::string_view path, const FileOpRunner& run) {
  const std::string length = projectLengthText(table);
  const std::string percent = percentCompleteText(table);
  const std::string bytes = definitionBytes(session, length, percent);
  const std::string target(path);
  const int e = runFileOp(run, fileplace::writeDefinition,
                          [&] { return disk.replaceFiles({{target, bytes}}); });
  if (e) return e;
  session.projectLength = length;
  session.percentComplete = percent;
  session.projectVersion = std::string(kWrittenRelease);
  return 0;
}

int saveProject(Disk& disk, SessionState& session, const TaskTable& table,
                std::string_view definitionPath, const FileOpRunner& run,
                const BaselinesAtTarget& baselines) {
  const std::string length = projectLengthText(table);
  const std::string percent = percentCompleteText(table);
  const std::string definition = definitionBytes(session, length, percent);
  // All contents are built before the disk is touched, the task file from the table and the
  // session as they stand before the save.
  const std::string tasks = taskFileBytes(table, session);
  const std::string definitionTarget(definitionPath);
  const std::string taskTarget = taskFileName(definitionPath);
  const std::string baselineTarget = baselineFileName(definitionPath);
  // Every file complete in a temporary first, then moved into place: task file, baselines,
  // definition, so that a definition never stands beside baselines not its own.
  std::vector<std::pair<std::string, std::string>> files{{taskTarget, tasks}};
  std::vector<std::string> removed;
  using Action = BaselinesAtTarget::Action;
  if (baselines.action == Action::write) files.emplace_back(baselineTarget, baselines.bytes);
  if (baselines.action == Action::remove) removed.push_back(baselineTarget);
  // Added last because the order of this list is the order of the move into place.
  files.emplace_back(definitionTarget, definition);
  const int e = runFileOp(run, fileplace::saveProject, [&] {
    return removed.empty() ? disk.replaceFiles(files) : disk.replaceAndRemoveFiles(files, removed);
  });
  if (e) return e;
  session.projectLength = length;
  session.percentComplete = percent;
  session.projectVersion = std::string(kWrittenRelease);
  session.definitionChanged = 0;
  return 0;
}

namespace {

// n: the position of the first blank - 1, the whole description when that is 0 or less.
int linkedNameEnd(std::string_view description) {
  // The zero-based index of the blank already equals its position less 1: ">PLAN walls" gives 5,
  // and the name is then the 4 characters after the mark, "PLAN". A blank in first place gives 0
  // and so selects the whole description.
  const std::size_t blank = description.find(' ');
  int n = blank == std::string_view::npos ? -1 : static_cast<int>(blank);  // position - 1
  if (n <= 0) n = static_cast<int>(description.size());
  return std::min(n, kDescriptionWidth);
}

}  // namespace

// A lone mark or an empty description names no project; the test also keeps substr from starting
// past the end of an empty text, which would throw.
std::string linkedProjectName(std::string_view description) {
  const int n = linkedNameEnd(description);
  return n >= 2 ? std::string(description.substr(1, static_cast<std::size_t>(n - 1))) : "";
}

ProjectSummary readProjectSummary(Disk& disk, const SessionState& session,
                                  std::string_view description, bool wantStart,
                                  const FileOpRunner& run) {
  ProjectSummary s;
  const int n = linkedNameEnd(description);
  s.linkedName = linkedProjectName(description);
  std::string file = s.linkedName + ".KVP";
  if (file.find(':') == std::string::npos && !session.dataDrive.empty())
    file = session.dataDrive + ":" + file;

  const std::string head(description.substr(0, static_cast<std::size_t>(n)));
  // With n = 5 there is room for 24 characters: 5 + 1 + 24 = 30. With n = 30 the room is held at
  // 0, and the final substr drops the added blank.
  const int room = std::max(0, kDescriptionWidth - 1 - n);  // 29 - n
  std::string bytes;
  s.error = runFileOp(run, fileplace::openLinkedProject, [&] { return disk.readFile(file, bytes); });
  if (s.error) {
    s.description = (head + " " + std::string(static_cast<std::size_t>(room), '*'))
                        .substr(0, kDescriptionWidth);
    return s;
  }
  s.found = true;
  // Items counted across lines: 4 name, 6 start date, 12 length, 13 percent complete.
  DataFileReader r{std::move(bytes)};
  // Passes the type word, release and installation text. The later skips pass the leader (item 5)
  // and items 7 to 11. A release "1.0" file ends at item 9, so its length and percent read as ""
  // and become 0.
  r.skip(3);
  const std::string name = r.next();
  r.skip(1);
  const std::string start = r.next();
  r.skip(5);
  const std::string linkedLength = r.next();
  const std::string linkedPercent = r.next();
  if (wantStart) s.linkedStartPeriod = static_cast<int16_t>(periodOfDateCode(session, dateCodeOfText(start)));
  s.linkedLength = singleOf(numericValue(linkedLength));
  s.linkedPercent = singleOf(numericValue(linkedPercent));
  s.description = (head + " " + name.substr(0, static_cast<std::size_t>(room))).substr(0, kDescriptionWidth);
  return s;
}

// The mark is read first because the description is replaced at the end. Start and duration must
// be set before the finish that adds them: start 5, length 3 and 100 percent give finish 8. When
// the file is missing, a ">" task keeps its start period but loses its percent and finish.
bool applyLinkSummary(Task& task, const ProjectSummary& summary) {
  const bool laterLink = !task.description.empty() && task.description[0] == '>';
  task.duration = summary.found ? summary.linkedLength : 0.0f;
  if (laterLink && summary.found) task.startPeriod = summary.linkedStartPeriod;
  if (laterLink) {
    // Rounded before the comparison with 100, so a linked 99.6 counts as finished.
    task.percentDone = summary.found ? percentOf(summary.linkedPercent) : 0;
    task.finishPeriod = task.percentDone == 100 ? task.startPeriod + task.duration : 0.0f;
  }
  task.description = summary.description;
  return summary.found;
}

}  // namespace kv6
