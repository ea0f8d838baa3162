/*
 * Loads a project into one ProjectModel in a fixed order: the configuration gives the data drive,
 * the drive completes the definition's path, and the definition names the calendar and resource
 * files. The tasks are then loaded and scheduled, and the baseline file comes last. What stops the
 * load comes back as a LoadFailure; lesser findings go to the model's notices. A failed load
 * leaves the model partly filled, so callers must check failed() first.
 */
#include "exchange/project_model.h"

#include <algorithm>

#include "common/calendar_file.h"
#include "common/config_file.h"
#include "common/exit_status.h"
#include "common/file_chooser.h"
#include "common/field_check.h"
#include "common/messages.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "scheduler/critical_path.h"

namespace kv6::exchange {

namespace {

constexpr int kMissing = exitstatus::fileMissing;
constexpr int kBadData = exitstatus::badData;

// "ERROR-032  FILE NOT FOUND ...: B:HOUSE.KVP", from the message file when it has the text.
std::string messageFor(Disk& disk, int number, std::string_view fallback, std::string_view path) {
  return std::string(path) + ": " + messageRecordText(disk, number, fallback);
}

LoadFailure missing(Disk& disk, std::string_view path) {
  return {kMissing, missingFileText(disk, path)};
}

LoadFailure wrongKind(std::string_view path, std::string_view kind) {
  return {kBadData, std::string(path) + ": not a " + std::string(kind) + " file of the package"};
}

}  // namespace

std::string projectDefinitionPath(std::string_view name, const SessionState& session) {
  std::string problem;
  // Just the first character of the data drive counts, and an empty one means B. The reason
  // chooserPath gives for a refusal is dropped: callers see an empty path.
  const char drive = session.dataDrive.empty() ? 'B' : session.dataDrive[0];
  return chooserPath(name, "KVP", drive, problem).value_or("");
}

LoadFailure readConfiguration(Disk& disk, SessionState& session,
                              std::vector<std::string>* notices) {
  // Set before the file is looked for, so a session without a configuration still has a drive for
  // projectDefinitionPath.
  session.dataDrive = "B";
  std::string bytes;
  if (disk.readFile(kConfigFileName, bytes) != 0) return {};
  ConfigFile config;
  bool readInPart = false;
  if (!parseConfigFile(bytes, config, {}, &readInPart))
    return wrongKind(kConfigFileName, "configuration");
  if (readInPart && notices) notices->push_back(readInPartText(kConfigFileName));
  applyConfigFile(config, session);
  return {};
}

LoadFailure loadProjectModel(Disk& disk, Clock& clock, std::string_view name, ProjectModel& model) {
  SessionState& s = model.session;
  if (LoadFailure f = readConfiguration(disk, s, &model.notices); f.failed()) return f;

  const std::string path = projectDefinitionPath(name, s);
  if (path.empty()) return {kMissing, std::string(name) + ": not a file name of the package"};
  DefinitionRead definition = readProjectDefinition(disk, path);
  if (definition.error != 0) return missing(disk, path);
  if (definition.wrongFile) return wrongKind(path, "project definition");
  // A start date that is no date, a time scale or an answer the form would refuse (a file edited
  // by hand, items out of place) would date or schedule every task wrongly: refused as the
  // definition screen's fields refuse them.
  if (const std::string why = refusedDefinitionValue(disk, definition.definition.startDate, definition.definition.timeScale,
                                                     definition.definition.criticalPath);
      !why.empty())
    return {kBadData, path + ": " + why};
  storeProjectDefinition(definition.definition, s);
  s.projectFile = path;
  s.newProject = "";
  // Comes before rebuildProjectCalendar, which works from the same session; the Project XML import
  // keeps this order too.
  alignStartToScale(s);

  model.calendarPath = calendarPath(s.calendarFile, s);
  std::string bytes;
  if (disk.readFile(model.calendarPath, bytes) != 0) return missing(disk, model.calendarPath);
  model.calendar = CalendarInput{};  // as the scheduler launch reads it
  bool readInPart = false;
  if (!parseCalendarFile(bytes, model.calendar, {}, &readInPart))
    return wrongKind(model.calendarPath, "calendar");
  if (readInPart) model.notices.push_back(readInPartText(model.calendarPath));
  // The build uses up the holidays of the input it is given, so it gets a copy and model.calendar
  // stays as it was read.
  CalendarInput consumed = model.calendar;
  s.projectCalendar.fill(0);
  rebuildProjectCalendar(s, consumed);

  model.resourcePath = resourcePath(s.resourceFile, s);
  if (disk.readFile(model.resourcePath, bytes) != 0) return missing(disk, model.resourcePath);
  ResourceFileRead resources = parseResourceFile(bytes, s, ResourceReading::launch);
  if (resources.wrongFile) return wrongKind(model.resourcePath, "resource");
  // An unconverted file is refused by one of the two checks below, so this notice is for a file
  // the load goes on with.
  if (resources.readInPart && !resources.unconverted)
    model.notices.push_back(readInPartText(model.resourcePath));
  // Tested first, so that the next check can take whatever is still unconverted to be in the older
  // layout.
  if (resources.unconverted && !resources.olderLayout)
    return {kBadData, model.resourcePath + ": cut short or damaged before entry " +
                          std::to_string(kOlderFileEntries) + " is complete; not read"};
  if (resources.unconverted)
    return {kBadData, model.resourcePath +
                          ": in the older layout; load it into the resource definition and save it"};

  LoadReport report = loadTasks(disk, s, *model.tasks);
  if (report.error != 0) return missing(disk, s.missingFile.empty() ? path : s.missingFile);
  // A task file that did not check out is exported with what could be read, and said so.
  if (const std::string finding =
          taskFileFinding(disk, taskFileName(path), report, model.tasks->taskCount);
      !finding.empty())
    model.notices.push_back(finding);
  if (report.linkFileMissing)
    model.notices.push_back(messageFor(disk, 48, "LINKED PROJECT FILE NOT FOUND", path));
  // Needs the loaded tasks and the period count, which comes from the calendar built above.
  computeSchedule(*model.tasks, s.periodCount);

  model.baselinePath = baselineFileName(path);
  // The baseline file never fails the load. Not found leaves the empty set without a notice;
  // another read error is kept in baselineFileError with a notice; a file that was read is parsed,
  // and gets a notice if it does not check out.
  if (const int e = disk.readFile(model.baselinePath, bytes); e != 0 && e != err::fileNotFound) {
    model.baselineFileFound = true;
    model.baselineFileError = e;
    model.notices.push_back(model.baselinePath + ": cannot be read (" + diskErrorText(e) +
                            "); its baselines are left out");
  } else if (e == 0) {
    model.baselineFileFound = true;
    model.baselineRead = parseBaselineFile(bytes);
    if (!model.baselineRead.ok())
      model.notices.push_back(model.baselinePath + ": " + baselineReadText(model.baselineRead) +
                              "; its baselines are left out");
  }

  model.today = clock.now();
  // Uses the stored `today`, not a second clock reading, so the date and its period cannot fall on
  // different days.
  model.todayPeriod = todayPeriod(s, model.today);
  return {};
}

}  // namespace kv6::exchange
