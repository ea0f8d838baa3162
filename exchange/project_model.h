#pragma once
// A project as the package holds it once the scheduler has loaded it: the definition, the
// calendar it was built from, the resource list, the task table with the computed schedule and
// today's period. Every format the package writes or reads outside its own files (Project XML,
// TaskJuggler, JSON, the charts) starts from this one model, loaded by the same readers and the
// same critical path computation as the screens, without a terminal.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/baseline_file.h"
#include "common/calendar.h"
#include "common/session.h"
#include "common/task_file.h"
#include "platform/clock.h"
#include "platform/disk.h"

namespace kv6::exchange {

struct ProjectModel {
  // The session as the scheduler would start with it: configuration (data drive, installation
  // text), the definition's fields, projectFile ("B:HOUSE.KVP"), the built project calendar
  // and the resource table.
  SessionState session;
  // The calendar file as read (work days and holidays), before a build consumed the holidays.
  CalendarInput calendar;
  std::string calendarPath;  // "B:CALENDAR.KVC"
  std::string resourcePath;  // "B:RESOURCE.KVR"
  // Scheduled: computeSchedule has run over it with the calendar's periodCount.
  std::unique_ptr<TaskTable> tasks = std::make_unique<TaskTable>();
  DateTime today;        // the package's today (already in the 1980s)
  int todayPeriod = 0;   // 0 when today is not inside the calendar
  // The move of every date the writers give out: 0 for the package's own dates (the 1980s), or
  // the whole weeks that take the plan to real dates (exportMoveDays in plan_time.h).
  long long outwardDays = 0;
  // What the load met that a reader should know (a linked project missing, records dropped).
  std::vector<std::string> notices;
  // The project's baseline file (NAME.KVB beside the pair), as its reader found it: a project
  // without one has an empty, complete set. A damaged file is named in the notices.
  std::string baselinePath;  // "B:HOUSE.KVB"
  bool baselineFileFound = false;
  int baselineFileError = 0;  // a read error other than "not there" (the file is kept out)
  BaselineRead baselineRead;
  const BaselineSet& baselines() const { return baselineRead.set; }
  // The baseline the charts draw under the task bars ("" for none); the caller sets it.
  std::string chartBaseline;
};

// Why a load failed, with the exit status the command line gives for it.
struct LoadFailure {
  int status = 0;       // 0 = loaded; else an exit status (common/exit_status.h: 1 or 3)
  std::string message;  // "ERROR-053 ... : B:HOUSE.KVP"
  bool failed() const { return status != 0; }
};

// The path of a project definition as a user names it on the command line: "B:HOUSE",
// "house", "B:HOUSE.KVP", taken as the choosers take a typed name (chooserPath). Empty when the
// name is not a project definition's name.
std::string projectDefinitionPath(std::string_view name, const SessionState& session);

// Reads CONFIG.KV6 of the current drive into the session's configuration fields (data drive,
// installation text ...). A folder without one keeps the shipped defaults (data drive B).
// Returns a failure only for a configuration that is not one (status 3). A configuration read
// only in part (cut short or damaged) adds its line to `notices`, when given.
LoadFailure readConfiguration(Disk& disk, SessionState& session,
                              std::vector<std::string>* notices = nullptr);

// Loads the project named `name` (see projectDefinitionPath) with its calendar, resources and
// task file, and schedules it; today comes from `clock`.
LoadFailure loadProjectModel(Disk& disk, Clock& clock, std::string_view name, ProjectModel& model);

}  // namespace kv6::exchange
