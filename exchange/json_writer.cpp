// JSON out: one document with the project, its calendar, its resources and every task with
// what the schedule computed. The shape is shown in docs/GUIDE.md.
#include <nlohmann/json.hpp>

#include "common/numbers.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "exchange/exchange_text.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"

namespace kv6::exchange {

namespace {

using nlohmann::ordered_json;

constexpr const char* kWeekdays[8] = {"",         "Monday", "Tuesday",  "Wednesday",
                                      "Thursday", "Friday", "Saturday", "Sunday"};

std::string scaleName(std::string_view scale) {
  if (scale == "W") return "weeks";
  if (scale == "M") return "months";
  return "days";
}

ordered_json dateOrNull(const PlanTime& time, double at, bool asEnd) {
  return isoDate(time.outward(time.instantOf(at, asEnd)));
}

// "1986-11-03" of a date MMDDYY of a plan starting on `start`, as the writers give dates out;
// null for none.
ordered_json dateOfText(const PlanTime& time, const std::string& mmddyy, const std::string& start) {
  if (mmddyy.size() != 6) return nullptr;
  const DateParts d = datePartsOf(mmddyy);
  return isoDate(time.outward(DateTime{yearInPlan(mmddyy, start), d.month, d.day}));
}

// The project's baselines as its baseline file holds them (periods as the package counts them).
ordered_json baselinesJson(const ProjectModel& m, const PlanTime& time) {
  ordered_json out = ordered_json::array();
  for (const Baseline& b : m.baselines().baselines) {
    ordered_json j;
    j["number"] = b.number;
    j["name"] = b.name;
    j["statusDate"] = dateOfText(time, b.statusDate, b.projectStart);
    j["projectStart"] = dateOfText(time, b.projectStart, b.projectStart);
    j["timeScale"] = scaleName(b.timeScale);
    j["projectFinish"] = b.projectFinish;
    j["totalCost"] = b.totalCost;
    ordered_json tasks = ordered_json::array();
    for (const BaselineTask& t : b.tasks)
      tasks.push_back({{"number", t.number},
                       {"earlyStart", t.earlyStart},
                       {"earlyFinish", t.earlyFinish},
                       {"duration", t.duration},
                       {"directCost", t.directCost},
                       {"resourceCost", t.resourceCost},
                       {"startDate", dateOfText(time, t.startDate, b.projectStart)},
                       {"finishDate", dateOfText(time, t.finishDate, b.projectStart)}});
    j["tasks"] = tasks;
    out.push_back(j);
  }
  return out;
}

ordered_json taskJson(const ProjectModel& m, const PlanTime& time, int position) {
  const SessionState& s = m.session;
  const int number = m.tasks->displayOrder[position];
  const Task& t = m.tasks->task(number);
  const double finish = static_cast<double>(t.earlyStart) + t.duration;
  ordered_json j;
  j["number"] = number;
  j["position"] = position;
  j["description"] = utf8OfPackageText(trimmedRight(t.description));
  j["reference"] = utf8OfPackageText(trimmedRight(t.reference));
  j["duration"] = t.duration;
  j["offset"] = t.offset;
  j["fixedStart"] = t.startPeriod > 0 ? dateOrNull(time, t.startPeriod, false) : ordered_json();
  j["fixedStartPeriod"] = t.startPeriod;
  ordered_json predecessors = ordered_json::array();
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k)
    predecessors.push_back(t.dependencies[k]);
  j["predecessors"] = predecessors;
  ordered_json resources = ordered_json::array();
  float resourceCost = 0;
  for (int k = 1; k <= kResourceSlots; ++k) {
    const std::string code = trimmedRight(t.resourceCodes[k]);
    if (code.empty()) continue;
    const int entry = resourceEntryOfCode(s, code);
    const float rate = entry ? singleOf(numericValue(s.resourceCosts[entry])) : 0;
    const float cost = t.resourceQuantities[k] * rate * t.duration;
    resourceCost += cost;
    resources.push_back({{"code", utf8OfPackageText(code)},
                         {"quantity", t.resourceQuantities[k]},
                         {"inList", entry != 0},
                         {"cost", cost}});
  }
  j["resources"] = resources;
  j["earlyStart"] = t.earlyStart;
  j["earlyFinish"] = finish;
  j["start"] = dateOrNull(time, t.earlyStart, false);
  j["finish"] = t.duration > 0 ? dateOrNull(time, finish, true) : j["start"];
  j["floatCode"] = t.floatCode;
  j["freeFloat"] = t.floatCode >= 1 && t.floatCode <= floatcode::maxFreeFloat
                       ? ordered_json(t.floatCode)
                       : t.floatCode == floatcode::critical ? ordered_json(0) : ordered_json();
  j["critical"] = t.floatCode == floatcode::critical || t.floatCode == floatcode::endTask;
  j["endTask"] = t.floatCode == floatcode::endTask;
  j["startFixed"] = t.startFixed;
  j["cost"] = t.cost;
  j["resourceCost"] = resourceCost;
  j["totalCost"] = t.cost + resourceCost;
  j["percentComplete"] = t.percentDone;
  j["finished"] = t.finished();
  j["finishPeriod"] = t.finishPeriod;
  j["actualFinish"] = t.finished() ? dateOrNull(time, t.finishPeriod, t.duration > 0) : ordered_json();
  if (t.linkTask()) {
    std::string name = t.description.substr(1);
    j["linkedProject"] = {{"name", utf8OfPackageText(name.substr(0, name.find(' ')))},
                          {"takes", t.description[0] == '>' ? "start and progress" : "length"}};
  } else {
    j["linkedProject"] = nullptr;
  }
  return j;
}

}  // namespace

std::string projectJson(const ProjectModel& m) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);

  ordered_json doc;
  doc["format"] = "kv6-project";
  doc["formatVersion"] = 1;

  std::string fileName = s.projectFile.substr(s.projectFile.find(':') + 1);
  DateParts start = datePartsOf(s.startDate);
  ordered_json project;
  project["file"] = fileName;
  project["name"] = utf8OfPackageText(s.projectName);
  project["leader"] = utf8OfPackageText(s.projectLeader);
  project["startDate"] = isoDate(time.outward(DateTime{time.yearOfDigit(start.year % 10), start.month, start.day}));
  project["timeScale"] = scaleName(s.timeScale);
  project["criticalPath"] = s.criticalPath == "Y";
  project["calendarFile"] = s.calendarFile;
  project["resourceFile"] = s.resourceFile;
  project["quickPrintReport"] = s.quickPrintReport;
  project["periodCount"] = s.periodCount;
  project["today"] = isoDate(time.outward(m.today));
  project["todayPeriod"] = m.todayPeriod;
  project["projectEnd"] = table.schedule.projectEnd;
  project["endPeriod"] = table.schedule.endPeriod;
  project["lengthPeriods"] = table.schedule.lengthPeriods;
  project["finishDate"] = table.taskCount > 0 ? dateOrNull(time, table.schedule.projectEnd, true)
                                              : ordered_json();
  project["tooLong"] = table.schedule.tooLong;
  project["percentComplete"] = numericValue(percentCompleteText(table));
  project["taskCount"] = table.taskCount;
  doc["project"] = project;

  ordered_json calendar;
  calendar["file"] = m.calendarPath;
  ordered_json workDays = ordered_json::array();
  for (int d = 1; d <= 7; ++d)
    if (m.calendar.workDayFlags[d] == "W") workDays.push_back(kWeekdays[d]);
  calendar["workDays"] = workDays;
  ordered_json holidays = ordered_json::array();
  for (int h = 1; h <= kHolidayCount && !m.calendar.holidays[h].empty(); ++h) {
    const std::string& text = m.calendar.holidays[h];
    if (text.rfind("99", 0) == 0 || text.size() < 6) continue;
    DateParts d = datePartsOf(text);
    holidays.push_back(isoDate(time.outward(DateTime{time.yearOfDigit(d.year % 10), d.month, d.day})));
  }
  calendar["holidays"] = holidays;
  ordered_json periods = ordered_json::array();
  for (int p = 1; p <= s.periodCount; ++p) periods.push_back(isoDate(time.outward(time.dateOfPeriod(p))));
  calendar["periodStarts"] = periods;
  doc["calendar"] = calendar;

  ordered_json resources = ordered_json::array();
  for (int r = 1; r <= kMaxResources; ++r) {
    const std::string code = trimmedRight(s.resourceCodes[r]);
    if (code.empty()) continue;
    resources.push_back({{"entry", r},
                         {"code", utf8OfPackageText(code)},
                         {"description", utf8OfPackageText(trimmedRight(s.resourceDescriptions[r]))},
                         {"cost", singleOf(numericValue(s.resourceCosts[r]))}});
  }
  doc["resources"] = resources;

  // The tasks, the bulk of the document, one at a time: each is made and written, then dropped,
  // as the whole document would print them (its text is the library's; only the indentation of
  // its lines is added, and a JSON text has no line end inside a string).
  // The baselines stand before the tasks, which the document ends with.
  doc["baselines"] = baselinesJson(m, time);
  doc["tasks"] = ordered_json::array();
  std::string out = doc.dump(2);
  if (table.taskCount == 0) return out + "\n";
  out.resize(out.size() - std::string_view("[]\n}").size());
  out.reserve(out.size() + 1100 * static_cast<std::size_t>(table.taskCount));
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    out += pos == 1 ? "[\n    " : ",\n    ";
    for (char c : taskJson(m, time, pos).dump(2)) {
      out += c;
      if (c == '\n') out += "    ";
    }
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace kv6::exchange
