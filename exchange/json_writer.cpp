// JSON out: one document with the project, its calendar, its resources and every task with
// what the schedule computed. The shape is shown in docs/GUIDE.md.
#include <cstring>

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

// The document written as it is made, so that no tree of the whole plan is ever built: the
// punctuation and the indentation are those of the library's pretty print (two spaces a level),
// every value's text (strings escaped, numbers, true, false, null, and the small parts held as
// documents) comes from the library's own serializer. The names of the members are this
// writer's own plain words, which need no escaping.
class JsonStream {
 public:
  explicit JsonStream(std::string& out)
      : out_(out), values_(nlohmann::detail::output_adapter<char, std::string>(out), ' ') {}
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name) {
    separate();
    afterKey_ = true;
    char text[64];
    if (name.size() + 4 > sizeof text) {
      out_.append("\"").append(name).append("\": ");
      return;
    }
    text[0] = '"';
    name.copy(text + 1, name.size());
    std::memcpy(text + 1 + name.size(), "\": ", 3);
    out_.append(text, name.size() + 4);
  }
  // A value: a scalar, or a document printed at the depth it stands at.
  void value(const ordered_json& v) {
    separate();
    values_.dump(v, true, false, 2, 2 * static_cast<unsigned>(first_.size()));
  }
  void member(std::string_view name, const ordered_json& v) {
    key(name);
    value(v);
  }

 private:
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (first_.empty()) return;
    // ",\n" and the indentation in one piece.
    static constexpr std::string_view kBreak = ",\n                                                  ";
    const std::size_t indent = 2 * first_.size();
    const bool first = first_.back();
    first_.back() = false;
    if (indent + 2 <= kBreak.size())
      out_.append(kBreak.substr(first ? 1 : 0, indent + (first ? 1 : 2)));
    else
      out_.append(first ? "\n" : ",\n").append(indent, ' ');
  }
  void open(char bracket) {
    separate();
    out_ += bracket;
    first_.push_back(true);
  }
  // An empty object or array closes on its line ("{}", "[]"), as the library prints it.
  void close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
      out_ += '\n';
      out_.append(2 * first_.size(), ' ');
    }
    out_ += bracket;
  }

  std::string& out_;
  nlohmann::detail::serializer<ordered_json> values_;
  std::vector<bool> first_;  // per open level: nothing written in it yet
  bool afterKey_ = false;
};

void writeTask(JsonStream& json, const ProjectModel& m, const PlanTime& time, int position) {
  const SessionState& s = m.session;
  const int number = m.tasks->displayOrder[position];
  const Task& t = m.tasks->task(number);
  const double finish = static_cast<double>(t.earlyStart) + t.duration;
  json.beginObject();
  json.member("number", number);
  json.member("position", position);
  json.member("description", utf8OfPackageText(trimmedRight(t.description)));
  json.member("reference", utf8OfPackageText(trimmedRight(t.reference)));
  json.member("duration", t.duration);
  json.member("offset", t.offset);
  json.member("fixedStart", t.startPeriod > 0 ? dateOrNull(time, t.startPeriod, false) : ordered_json());
  json.member("fixedStartPeriod", t.startPeriod);
  json.key("predecessors");
  json.beginArray();
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) json.value(t.dependencies[k]);
  json.endArray();
  json.key("resources");
  json.beginArray();
  float resourceCost = 0;
  for (int k = 1; k <= kResourceSlots; ++k) {
    const std::string code = trimmedRight(t.resourceCodes[k]);
    if (code.empty()) continue;
    const int entry = resourceEntryOfCode(s, code);
    const float rate = entry ? singleOf(numericValue(s.resourceCosts[entry])) : 0;
    const float cost = t.resourceQuantities[k] * rate * t.duration;
    resourceCost += cost;
    json.beginObject();
    json.member("code", utf8OfPackageText(code));
    json.member("quantity", t.resourceQuantities[k]);
    json.member("inList", entry != 0);
    json.member("cost", cost);
    json.endObject();
  }
  json.endArray();
  json.member("earlyStart", t.earlyStart);
  json.member("earlyFinish", finish);
  const ordered_json start = dateOrNull(time, t.earlyStart, false);
  json.member("start", start);
  json.member("finish", t.duration > 0 ? dateOrNull(time, finish, true) : start);
  json.member("floatCode", t.floatCode);
  json.member("freeFloat", t.floatCode >= 1 && t.floatCode <= floatcode::maxFreeFloat ? ordered_json(t.floatCode)
                           : t.floatCode == floatcode::critical                     ? ordered_json(0)
                                                                                    : ordered_json());
  json.member("critical", t.floatCode == floatcode::critical || t.floatCode == floatcode::endTask);
  json.member("endTask", t.floatCode == floatcode::endTask);
  json.member("startFixed", t.startFixed);
  json.member("cost", t.cost);
  json.member("resourceCost", resourceCost);
  json.member("totalCost", t.cost + resourceCost);
  json.member("percentComplete", t.percentDone);
  json.member("finished", t.finished());
  json.member("finishPeriod", t.finishPeriod);
  json.member("actualFinish", t.finished() ? dateOrNull(time, t.finishPeriod, t.duration > 0) : ordered_json());
  if (t.linkTask()) {
    std::string name = t.description.substr(1);
    json.member("linkedProject", {{"name", utf8OfPackageText(name.substr(0, name.find(' ')))},
                                  {"takes", t.description[0] == '>' ? "start and progress" : "length"}});
  } else {
    json.member("linkedProject", nullptr);
  }
  json.endObject();
}

}  // namespace

std::string projectJson(const ProjectModel& m) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);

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

  ordered_json resources = ordered_json::array();
  for (int r = 1; r <= kMaxResources; ++r) {
    const std::string code = trimmedRight(s.resourceCodes[r]);
    if (code.empty()) continue;
    resources.push_back({{"entry", r},
                         {"code", utf8OfPackageText(code)},
                         {"description", utf8OfPackageText(trimmedRight(s.resourceDescriptions[r]))},
                         {"cost", singleOf(numericValue(s.resourceCosts[r]))}});
  }

  // The tasks, the bulk of the document, are written one at a time as they are made; the
  // baselines stand before them.
  std::string out;
  out.reserve(4096 + 1200 * static_cast<std::size_t>(table.taskCount) + 16 * static_cast<std::size_t>(s.periodCount));
  JsonStream json(out);
  json.beginObject();
  json.member("format", "kv6-project");
  json.member("formatVersion", 1);
  json.member("project", project);
  json.member("calendar", calendar);
  json.member("resources", resources);
  json.member("baselines", baselinesJson(m, time));
  json.key("tasks");
  json.beginArray();
  for (int pos = 1; pos <= table.taskCount; ++pos) writeTask(json, m, time, pos);
  json.endArray();
  json.endObject();
  out += '\n';
  return out;
}

}  // namespace kv6::exchange
