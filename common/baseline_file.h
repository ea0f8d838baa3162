#pragma once
// The baseline file of a project (NAME.KVB beside NAME.KVP and NAME.KVT): what the project's
// schedule was when the user recorded it, kept under a name so that later plans can be
// measured against it. A project holds up to 11 baselines, numbered 0-10 as the desktop tools
// and Project XML number theirs.
//
// A text data file of quoted items (one record a line):
//   line 1   "BASELINE"
//   line 2   release, installation text
//   line 3   the number of baselines (0-11)
//   then for each baseline one line
//            number (0-10), name, status date (MMDDYY), project start date (MMDDYY), time
//            scale ("D", "W" or "M"), project finish (the greatest early finish, in periods),
//            total cost, number of tasks (0-250)
//   and one line per task, in display order
//            task number (1-250), reference, description, early start, early finish (periods;
//            the first period after the task), duration (periods), direct cost, resource cost,
//            start date, finish date (MMDDYY: the first and the last period worked)
// Numbers are written in their shortest exact decimal form ("12.5", "4800").
//
// The reader checks everything and reports what it found; it never returns half a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/session.h"

namespace kv6 {

struct TaskTable;

inline constexpr int kMaxBaselines = 11;  // numbers 0-10
inline constexpr int kBaselineNameLength = 16;
inline constexpr std::string_view kBaselineTypeWord = "BASELINE";
inline constexpr std::string_view kBaselineExtension = "KVB";

struct BaselineTask {
  int number = 0;  // the task's number when the baseline was taken
  std::string reference;
  std::string description;
  double earlyStart = 1;
  double earlyFinish = 1;  // earlyStart + duration
  double duration = 0;
  double directCost = 0;
  double resourceCost = 0;
  std::string startDate;   // MMDDYY, "" when the period had no date
  std::string finishDate;  // MMDDYY

  double cost() const { return directCost + resourceCost; }
};

struct Baseline {
  int number = 0;  // 0-10
  std::string name;
  std::string statusDate;    // MMDDYY: the package's today when it was taken
  std::string projectStart;  // MMDDYY: the project's start date then
  std::string timeScale = "D";
  double projectFinish = 0;  // periods
  double totalCost = 0;
  std::vector<BaselineTask> tasks;  // in display order

  const BaselineTask* task(int number) const;
};

struct BaselineSet {
  std::vector<Baseline> baselines;  // in the file's order (the order they were taken)

  const Baseline* find(std::string_view name) const;  // names compare without regard to case
  // The first number 0-10 no baseline has; nullopt when all 11 are taken.
  std::optional<int> freeNumber() const;
};

// What the reader found.
struct BaselineRead {
  enum class Outcome {
    complete,
    wrongFile,   // not a baseline file (its first item is not "BASELINE")
    cutShort,    // the file ends before its last record
    badValue,    // a count, number, name, date or figure out of range (`detail` says which)
    extraItems,  // items after the last record
  };
  Outcome outcome = Outcome::complete;
  std::string detail;  // "baseline 2, task 14: early start" (empty when complete)
  BaselineSet set;     // empty unless complete
  bool ok() const { return outcome == Outcome::complete; }
};

// The baseline's task for each task of the plan `table`, indexed by the plan's task number
// (1-250; nullptr where the baseline has none of it). A task keeps its number while it is
// moved, sorted, changed or others are deleted, but a renumbering gives it another: a task is
// the baseline's task of its number when their reference and description agree; else the
// baseline's one task of its reference and description that no task of the plan has by number
// (a task renumbered); else, when that number is still free in the baseline, the task of its
// number (its texts were edited). A baseline task is matched to one plan task at most.
std::vector<const BaselineTask*> baselineTasksOf(const Baseline& baseline, const TaskTable& table);

// The largest period figure and cost figure a baseline file is read with (see the reader).
inline constexpr double kBaselinePeriodLimit = 1e9;
inline constexpr double kBaselineCostLimit = 1e23;

BaselineRead parseBaselineFile(std::string_view bytes);
// The file's bytes, with the session's release line ("2.0" and the installation text).
std::string baselineFileText(const BaselineSet& set, const SessionState& session);

// Sets the task's start and finish dates from its early start and finish on the session's
// calendar: the first period worked and the last (the one before the early finish; the start
// period for a milestone); "" for a period outside the calendar.
void setBaselineDates(BaselineTask& task, const SessionState& session);

// "B:HOUSE.KVP" -> "B:HOUSE.KVB" (the project's drive and name).
std::string baselineFileName(std::string_view projectFile);
// The default name of baseline number k: "BASELINE" for 0, "BASELINE1" .. "BASELINE10".
std::string defaultBaselineName(int number);
// A name a user may give: 1-16 letters, digits, "-" or "_" (taken in upper case). nullopt else.
std::optional<std::string> baselineNameOf(std::string_view text);
// A reader's finding as one line: "cut short", "not a baseline file", "bad value: ...".
std::string baselineReadText(const BaselineRead& read);

}  // namespace kv6
