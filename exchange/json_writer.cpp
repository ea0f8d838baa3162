// JSON out: one document with the project, its calendar, its resources and every task with
// what the schedule computed. The shape is shown in docs/GUIDE.md.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "common/numbers.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "exchange/document_text.h"
#include "exchange/exchange_text.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"

namespace kv6::exchange {

namespace {

using nlohmann::ordered_json;

// Entry 0 is a filler, because the calendar's work day flags are numbered from 1 (Monday) to 7.
constexpr const char* kWeekdays[8] = {"",         "Monday", "Tuesday",  "Wednesday",
                                      "Thursday", "Friday", "Saturday", "Sunday"};

// Any scale other than "W" and "M", an empty one included, counts as days.
std::string scaleName(std::string_view scale) {
  if (scale == "W") return "weeks";
  if (scale == "M") return "months";
  return "days";
}

ordered_json dateOrNull(const PlanTime& time, double at, bool asEnd) {
  return isoDate(time.outward(time.instantOf(at, asEnd)));
}

// The rate of every resource entry, read once from its text.
using Rates = std::array<float, kMaxResources + 1>;

// The document written as it is made, so that no tree of the whole plan is ever built: the
// punctuation and the indentation are those of the library's pretty print (two spaces a level).
// Strings (escaped) and the small parts held as documents are printed by the library's own
// serializer; whole numbers, true, false, null and the dates, which need no escaping, are
// written as the library writes them. The names of the members are this writer's own plain
// words, which need no escaping.
class JsonStream {
 public:
  explicit JsonStream(DocumentSink& sink)
      : out_(sink), values_(std::make_shared<Adapter>(out_), ' '), text_(std::string()) {}
  // The document, ended by a line break as a dump of the library is written to a file.
  void finish() {
    out_.append("\n");
    out_.finish();
  }
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name) {
    char* p = separate(out_.room(kBreak.size() + name.size() + 4));
    *p++ = '"';
    p = DocumentText::put(p, name);
    out_.wrote(DocumentText::put(p, "\": "));
    afterKey_ = true;
  }
  // A value: a document printed at the depth it stands at (a scalar as it is).
  void value(const ordered_json& v) {
    out_.wrote(separate(out_.room(kBreak.size())));
    values_.dump(v, true, false, 2, 2 * static_cast<unsigned>(depth_));
  }
  void number(long long v) {
    char* p = separate(out_.room(kBreak.size() + 24));
    out_.wrote(std::to_chars(p, p + 24, v).ptr);
  }
  // A number as the library holds it (a double): a whole number below 10^15 is printed by the
  // library as its digits and ".0" (a negative zero as "-0.0", left to the library).
  void real(double v) {
    if (!(std::fabs(v) < 1e15 && v == std::trunc(v)) || (v == 0 && std::signbit(v))) {
      value(v);
      return;
    }
    char* p = separate(out_.room(kBreak.size() + 24));
    p = std::to_chars(p, p + 22, static_cast<long long>(v)).ptr;
    out_.wrote(DocumentText::put(p, ".0"));
  }
  void literal(std::string_view text) { out_.wrote(DocumentText::put(separate(out_.room(kBreak.size() + text.size())), text)); }
  void boolean(bool v) { literal(v ? "true" : "false"); }
  void null() { literal("null"); }
  // A text already in UTF-8 (a name of the package's own, checked when it was read), escaped
  // by the library.
  void string(std::string_view text) {
    text_.get_ref<std::string&>().assign(text);
    value(text_);
  }
  // The UTF-8 of a text of PC characters, escaped by the library.
  void packageText(std::string_view text) {
    std::string& held = text_.get_ref<std::string&>();
    held.clear();
    appendUtf8OfPackageText(held, text);
    value(text_);
  }
  // "1986-11-03": digits and dashes only.
  void date(const DateTime& t) {
    char* p = separate(out_.room(kBreak.size() + kIsoDateLength + 2));
    *p++ = '"';
    p = isoDateChars(p, t);
    *p++ = '"';
    out_.wrote(p);
  }
  template <typename Value>
  void member(std::string_view name, const Value& v) {
    key(name);
    if constexpr (std::is_same_v<Value, bool>)
      boolean(v);
    else if constexpr (std::is_integral_v<Value>)
      number(v);
    else if constexpr (std::is_floating_point_v<Value>)
      real(v);
    else
      value(v);
  }

 private:
  // The library's output into the document.
  struct Adapter : nlohmann::detail::output_adapter_protocol<char> {
    explicit Adapter(DocumentText& o) : out(o) {}
    void write_character(char c) override { out.append(std::string_view(&c, 1)); }
    void write_characters(const char* s, std::size_t length) override { out.append(std::string_view(s, length)); }
    DocumentText& out;
  };
  // ",\n" and the indentation in one piece.
  static constexpr std::string_view kBreak = ",\n                                                  ";
  // Deeper than the document ever goes (it nests five levels); kBreak holds its indentation.
  static constexpr int kMostDepth = 24;
  static_assert(2 * kMostDepth + 2 <= kBreak.size());
  static constexpr std::size_t kShortBreak = 16;

  // What stands before a value or a key at `at` (in room of kBreak's size): nothing after a
  // key, else the comma after the one before and the line break with the indentation.
  char* separate(char* at) {
    if (afterKey_) {
      afterKey_ = false;
      return at;
    }
    if (depth_ == 0) return at;
    const std::size_t indent = 2 * static_cast<std::size_t>(depth_);
    const bool first = first_[depth_];
    first_[depth_] = false;
    const std::size_t from = first ? 1 : 0, length = indent + (first ? 1 : 2);
    // The common short break as one copy of a fixed size (the room is kBreak's size; what lies
    // past the break is written over next).
    if (length <= kShortBreak) {
      std::memcpy(at, kBreak.data() + from, kShortBreak);
      return at + length;
    }
    return DocumentText::put(at, kBreak.substr(from, length));
  }
  void open(char bracket) {
    char* p = separate(out_.room(kBreak.size() + 1));
    *p++ = bracket;
    out_.wrote(p);
    first_[++depth_] = true;
  }
  // An empty object or array closes on its line ("{}", "[]"), as the library prints it.
  void close(char bracket) {
    const bool empty = first_[depth_--];
    char* p = out_.room(kBreak.size() + 1);
    if (!empty) {
      *p++ = '\n';
      p = std::fill_n(p, 2 * static_cast<std::size_t>(depth_), ' ');
    }
    *p++ = bracket;
    out_.wrote(p);
  }

  DocumentText out_;
  nlohmann::detail::serializer<ordered_json> values_;
  ordered_json text_;  // the string being written, held once
  std::array<bool, kMostDepth + 1> first_{};  // per open level: nothing written in it yet
  int depth_ = 0;
  bool afterKey_ = false;
};

// "1986-11-03" of a date MMDDYY of a plan starting on `start`, as the writers give dates out;
// null for none.
void dateOfText(JsonStream& json, const PlanTime& time, const std::string& mmddyy, const std::string& start) {
  if (mmddyy.size() != 6) {
    json.null();
    return;
  }
  const DateParts d = datePartsOf(mmddyy);
  json.date(time.outward(DateTime{yearInPlan(mmddyy, start), d.month, d.day}));
}

// The project's baselines as its baseline file holds them (periods as the package counts them),
// written as they are read, like the tasks: no tree of them is built.
void writeBaselines(JsonStream& json, const ProjectModel& m, const PlanTime& time) {
  json.beginArray();
  for (const Baseline& b : m.baselines().baselines) {
    json.beginObject();
    json.member("number", b.number);
    json.key("name");
    json.string(b.name);
    json.key("statusDate");
    dateOfText(json, time, b.statusDate, b.projectStart);
    json.key("projectStart");
    dateOfText(json, time, b.projectStart, b.projectStart);
    json.key("timeScale");
    json.string(scaleName(b.timeScale));
    json.member("projectFinish", b.projectFinish);
    json.member("totalCost", b.totalCost);
    json.key("tasks");
    json.beginArray();
    for (const BaselineTask& t : b.tasks) {
      json.beginObject();
      json.member("number", t.number);
      json.member("earlyStart", t.earlyStart);
      json.member("earlyFinish", t.earlyFinish);
      json.member("duration", t.duration);
      json.member("directCost", t.directCost);
      json.member("resourceCost", t.resourceCost);
      json.key("startDate");
      dateOfText(json, time, t.startDate, b.projectStart);
      json.key("finishDate");
      dateOfText(json, time, t.finishDate, b.projectStart);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

void dateOrNull(JsonStream& json, const PlanTime& time, double at, bool asEnd) {
  json.date(time.outward(time.instantOf(at, asEnd)));
}

void writeTask(JsonStream& json, const ProjectModel& m, const PlanTime& time, const Rates& rates, int position) {
  const SessionState& s = m.session;
  const int number = m.tasks->displayOrder[position];
  const Task& t = m.tasks->task(number);
  const double finish = static_cast<double>(t.earlyStart) + t.duration;
  json.beginObject();
  json.member("number", number);
  json.member("position", position);
  json.key("description");
  json.packageText(trimmedRightView(t.description));
  json.key("reference");
  json.packageText(trimmedRightView(t.reference));
  json.member("duration", t.duration);
  json.member("offset", t.offset);
  json.key("fixedStart");
  if (t.startPeriod > 0)
    dateOrNull(json, time, t.startPeriod, false);
  else
    json.null();
  json.member("fixedStartPeriod", t.startPeriod);
  json.key("predecessors");
  json.beginArray();
  for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k) json.number(t.dependencies[k]);
  json.endArray();
  json.key("resources");
  json.beginArray();
  float resourceCost = 0;
  for (int k = 1; k <= kResourceSlots; ++k) {
    const std::string_view code = trimmedRightView(t.resourceCodes[k]);
    if (code.empty()) continue;
    const int entry = resourceEntryOfCode(s, code);
    const float rate = entry ? rates[entry] : 0;
    const float cost = t.resourceQuantities[k] * rate * t.duration;
    resourceCost += cost;
    json.beginObject();
    json.key("code");
    json.packageText(code);
    json.member("quantity", t.resourceQuantities[k]);
    json.member("inList", entry != 0);
    json.member("cost", cost);
    json.endObject();
  }
  json.endArray();
  json.member("earlyStart", t.earlyStart);
  json.member("earlyFinish", finish);
  const DateTime start = time.outward(time.instantOf(t.earlyStart, false));
  json.key("start");
  json.date(start);
  json.key("finish");
  if (t.duration > 0)
    dateOrNull(json, time, finish, true);
  else
    json.date(start);
  json.member("floatCode", t.floatCode);
  json.key("freeFloat");
  if (t.floatCode >= 1 && t.floatCode <= floatcode::maxFreeFloat)
    json.number(t.floatCode);
  else if (t.floatCode == floatcode::critical)
    json.number(0);
  else
    json.null();
  json.member("critical", t.floatCode == floatcode::critical || t.floatCode == floatcode::endTask);
  json.member("endTask", t.floatCode == floatcode::endTask);
  json.member("startFixed", t.startFixed);
  json.member("cost", t.cost);
  json.member("resourceCost", resourceCost);
  json.member("totalCost", t.cost + resourceCost);
  json.member("percentComplete", t.percentDone);
  json.member("finished", t.finished());
  json.member("finishPeriod", t.finishPeriod);
  json.key("actualFinish");
  if (t.finished())
    dateOrNull(json, time, t.finishPeriod, t.duration > 0);
  else
    json.null();
  json.key("linkedProject");
  if (t.linkTask()) {
    std::string name = t.description.substr(1);
    json.value({{"name", utf8OfPackageText(name.substr(0, name.find(' ')))},
                {"takes", t.description[0] == '>' ? "start and progress" : "length"}});
  } else {
    json.null();
  }
  json.endObject();
}

}  // namespace

void projectJson(const ProjectModel& m, DocumentSink& sink) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);

  // The names of files (read from the project's definition, in PC characters like its other
  // texts) in UTF-8 too: the library refuses a string that is not UTF-8.
  std::string fileName = s.projectFile.substr(s.projectFile.find(':') + 1);
  DateParts start = datePartsOf(s.startDate);
  ordered_json project;
  project["file"] = utf8OfPackageText(fileName);
  project["name"] = utf8OfPackageText(s.projectName);
  project["leader"] = utf8OfPackageText(s.projectLeader);
  project["startDate"] = isoDate(time.outward(DateTime{time.yearOfDigit(start.year % 10), start.month, start.day}));
  project["timeScale"] = scaleName(s.timeScale);
  project["criticalPath"] = s.criticalPath == "Y";
  project["calendarFile"] = utf8OfPackageText(s.calendarFile);
  project["resourceFile"] = utf8OfPackageText(s.resourceFile);
  project["quickPrintReport"] = utf8OfPackageText(s.quickPrintReport);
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
  calendar["file"] = utf8OfPackageText(m.calendarPath);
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
  Rates rates{};
  for (int r = 1; r <= kMaxResources; ++r) rates[r] = singleOf(numericValue(s.resourceCosts[r]));
  JsonStream json(sink);
  json.beginObject();
  json.member("format", "kv6-project");
  json.member("formatVersion", 1);
  json.member("project", project);
  // The calendar's members as they are held, then the first day of every period.
  json.key("calendar");
  json.beginObject();
  for (const auto& [name, value] : calendar.items()) json.member(name, value);
  json.key("periodStarts");
  json.beginArray();
  for (int p = 1; p <= s.periodCount; ++p) json.date(time.outward(time.dateOfPeriod(p)));
  json.endArray();
  json.endObject();
  json.member("resources", resources);
  json.key("baselines");
  writeBaselines(json, m, time);
  json.key("tasks");
  json.beginArray();
  for (int pos = 1; pos <= table.taskCount; ++pos) writeTask(json, m, time, rates, pos);
  json.endArray();
  json.endObject();
  json.finish();
}

std::string projectJson(const ProjectModel& m) {
  StringSink text;
  projectJson(m, text);
  return text.take();
}

}  // namespace kv6::exchange
