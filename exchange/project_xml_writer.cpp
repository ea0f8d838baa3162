// Project XML out. One table says, element by element, where each task's value comes from;
// the project header, the calendar, the resources and the assignments follow it in the order
// the format's schema lists them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <charconv>
#include <vector>

#include "common/numbers.h"
#include "common/resource_file.h"
#include "exchange/document_text.h"
#include "exchange/exchange_text.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml.h"
#include "exchange/project_xml_baselines.h"

namespace kv6::exchange {

// Turns a project and its computed schedule into the text of a Project XML document. projectXml
// builds a pugixml tree from top to bottom and saves it as UTF-8, so the order of the calls is the
// order of the elements. For each task it wraps model, clock and task in a TaskView and runs the
// functions of taskElements over it. Times are counted in periods of the project's scale; PlanTime
// turns them into instants, the helpers here into lengths. Links and assignments point at tasks
// and resources by the package's own numbers, which are therefore written as UIDs.
int durationFormatOfScale(std::string_view timeScale) {
  if (timeScale == "W") return durationformat::weeks;
  if (timeScale == "M") return durationformat::months;
  return durationformat::days;
}

std::string durationText(double seconds) {
  char text[kDurationTextRoom];
  return std::string(text, durationChars(text, seconds));
}

char* durationChars(char* first, double seconds) {
  const bool negative = seconds < 0;
  double s = std::fabs(seconds);
  const long long whole = static_cast<long long>(std::floor(s));
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const double rest = s - static_cast<double>(hours * 3600 + minutes * 60);
  char* const last = first + kDurationTextRoom;
  char* p = DocumentText::put(first, negative ? "-PT" : "PT");
  p = std::to_chars(p, last, hours).ptr;
  *p++ = 'H';
  p = std::to_chars(p, last, minutes).ptr;
  *p++ = 'M';
  if (rest == std::floor(rest))
    p = std::to_chars(p, last, static_cast<long long>(rest)).ptr;
  else
    p = decimalChars(p, rest);
  *p++ = 'S';
  return p;
}

namespace {

// The document piece by piece, so that no tree of the whole plan is ever built: the fixed
// markup as it is, numbers and dates written straight into the document, and text (the user's
// names and notes) as pugixml prints an element's text.
class XmlStream {
 public:
  explicit XmlStream(DocumentSink& sink) : out_(sink), texts_(out_) {}
  void finish() { out_.finish(); }
  void text(std::string_view fixed) { out_.append(fixed); }
  // A new piece: the previous one is gone.
  void open(std::string_view name, unsigned depth) {
    char* p = indented(depth, name.size() + 3);
    *p++ = '<';
    p = DocumentText::put(p, name);
    *p++ = '>';
    *p++ = '\n';
    out_.wrote(p);
  }
  void close(std::string_view name, unsigned depth) {
    char* p = indented(depth, name.size() + 4);
    *p++ = '<';
    *p++ = '/';
    p = DocumentText::put(p, name);
    *p++ = '>';
    *p++ = '\n';
    out_.wrote(p);
  }

  // One element on its line, "<name>value</name>", the value written in place between its tags.
  void fixed(std::string_view name, std::string_view value, unsigned depth) {
    element(name, depth, value.size(), [&](char* at) { return DocumentText::put(at, value); });
  }
  void number(std::string_view name, long long value, unsigned depth) {
    element(name, depth, 24, [&](char* at) { return std::to_chars(at, at + 24, value).ptr; });
  }
  void decimal(std::string_view name, float value, unsigned depth) {
    element(name, depth, kFloatTextRoom, [&](char* at) { return decimalChars(at, value); });
  }
  void decimal(std::string_view name, double value, unsigned depth) {
    element(name, depth, kDoubleTextRoom, [&](char* at) { return decimalChars(at, value); });
  }
  void dateTime(std::string_view name, const DateTime& t, unsigned depth) {
    element(name, depth, kIsoDateTimeLength, [&](char* at) { return isoDateTimeChars(at, t); });
  }
  void duration(std::string_view name, double seconds, unsigned depth) {
    element(name, depth, kDurationTextRoom, [&](char* at) { return durationChars(at, seconds); });
  }
  // Text of the user's, escaped by the library: printed as the text of an element is printed.
  void userText(std::string_view name, const char* value, unsigned depth) {
    char* p = indented(depth, name.size() + 2);
    *p++ = '<';
    p = DocumentText::put(p, name);
    *p++ = '>';
    out_.wrote(p);
    texts_.write(value);
    close(name, 0);
  }
  // The UTF-8 of a text of PC characters, left out when it is empty.
  void packageText(std::string_view name, std::string_view text, unsigned depth) {
    scratch_.clear();
    appendUtf8OfPackageText(scratch_, text);
    if (!scratch_.empty()) userText(name, scratch_.c_str(), depth);
  }

 private:
  static constexpr std::string_view kIndent = "                ";
  // Room for the indentation of `depth` and `more` characters after it; returns where they go.
  char* indented(unsigned depth, std::size_t more) {
    const std::size_t indent = 2 * depth;
    char* p = out_.room(std::max(indent, kIndent.size()) + more);
    if (indent > kIndent.size()) return std::fill_n(p, indent, ' ');
    // The whole of kIndent in one copy of a fixed size; what lies past the indentation is
    // written over next.
    std::memcpy(p, kIndent.data(), kIndent.size());
    return p + indent;
  }
  // "<name>", what `value` writes (at most `room` characters) and "</name>\n".
  template <typename Value>
  void element(std::string_view name, unsigned depth, std::size_t room, const Value& value) {
    char* p = indented(depth, 2 * name.size() + 6 + room);
    *p++ = '<';
    p = DocumentText::put(p, name);
    *p++ = '>';
    p = value(p);
    *p++ = '<';
    *p++ = '/';
    p = DocumentText::put(p, name);
    *p++ = '>';
    *p++ = '\n';
    out_.wrote(p);
  }

  DocumentText out_;
  ElementTextWriter texts_;  // the user's texts, escaped by pugixml where they need it
  std::string scratch_;
};

// What a task's elements are made from. Its resource entries, start and finish are made once
// for the task (several elements and its assignments carry them).
struct TaskView {
  const ProjectModel& model;
  const PlanTime& time;
  int number;
  const Task& task;
  int durationFormat;
  std::array<int, kResourceSlots + 1> entry{};  // resource entry of each slot, 0: not in the list
  std::string_view startText, finishText;
  double secondsPerPeriod() const { return time.periodMinutes() * 60; }
  double start() const { return task.earlyStart; }
  // The cast makes the sum in double precision. Start 3 and duration 2 give 5, the point at which
  // periods 3 and 4 are over, hence asEnd in finishOf.
  double finish() const { return static_cast<double>(task.earlyStart) + task.duration; }
  bool critical() const {
    return task.floatCode == floatcode::critical || task.floatCode == floatcode::endTask;
  }
};

DateTime when(const PlanTime& time, double at, bool asEnd) {
  return time.outward(time.instantOf(at, asEnd));
}

bool hasPredecessors(const Task& t) { return t.dependencies[1] != 0; }

// The start-no-earlier-than point of a task. The package starts a task at the later of its
// predecessors' finish and its fixed start, plus its offset; the format at the later of each
// predecessor's finish plus the link's lag and the constraint date. So the lag is the offset and
// the constraint date the fixed start plus the offset; a task without predecessors, whose
// offset no link can carry, has the constraint at period 1 plus its offset. 0: none.
double constraintPoint(const Task& t) {
  if (t.startPeriod > 0) return t.startPeriod + t.offset;
  if (!hasPredecessors(t) && t.offset != 0) return 1 + t.offset;
  return 0;
}

// Seconds of a number of periods: whole seconds whenever they read back as the same
// single-precision duration.
double periodsAsSeconds(const TaskView& v, double periods) {
  double seconds = periods * v.secondsPerPeriod();
  const double rounded = std::round(seconds);
  if (static_cast<float>(rounded / v.secondsPerPeriod()) == static_cast<float>(periods))
    seconds = rounded;
  return seconds;
}
long long tenthsOfMinutes(const TaskView& v, double periods) {
  return std::llround(periods * v.time.periodMinutes() * 10);
}
double rateOf(const ProjectModel& m, int entry) {
  return singleOf(numericValue(m.session.resourceCosts[entry]));
}
// The rate of every resource entry, read once from its text.
using Rates = std::array<double, kMaxResources + 1>;
float resourceCost(const TaskView& v, const Rates& rates) {
  float sum = 0;
  for (int k = 1; k <= kResourceSlots; ++k)
    if (int e = v.entry[k]; e != 0)
      sum += v.task.resourceQuantities[k] * static_cast<float>(rates[e]) * v.task.duration;
  return sum;
}
// Work in periods of one person: the quantities assigned times the duration, or the duration
// alone for a task without resources.
double taskWork(const TaskView& v) {
  double units = 0;
  bool assigned = false;
  for (int k = 1; k <= kResourceSlots; ++k)
    if (v.entry[k] != 0) units += v.task.resourceQuantities[k], assigned = true;
  return (assigned ? units : 1.0) * v.task.duration;
}
std::string linkedProject(const TaskView& v) {
  if (!v.task.linkTask()) return "";
  std::string name = v.task.description.substr(1);
  name = name.substr(0, name.find(' '));
  return "Linked project " + name + " (" +
         std::string(v.task.description[0] == '>' ? "its start and progress" : "its length") +
         " taken from " + name + ".KVP)";
}

// One task element as it is written: its name and depth in the document.
struct Element {
  XmlStream& xml;
  const Rates& rates;
  std::string_view name;
  static constexpr unsigned depth = 3;
  void number(long long value) { xml.number(name, value, depth); }
  void fixed(std::string_view value) { xml.fixed(name, value, depth); }
  void decimal(float value) { xml.decimal(name, value, depth); }
  void dateText(std::string_view text) { xml.fixed(name, text, depth); }
  void dateTime(const DateTime& t) { xml.dateTime(name, t, depth); }
  void duration(double seconds) { xml.duration(name, seconds, depth); }
  void packageText(std::string_view text) { xml.packageText(name, text, depth); }
  void userText(const std::string& text) {
    if (!text.empty()) xml.userText(name, text.c_str(), depth);
  }
};

// A task element: its name, and what writes it (nothing written = the element is left out).
// Numbers and dates go into the document as they are; the user's text through the library.
struct TaskElement {
  std::string_view element;
  void (*write)(Element&, const TaskView&);
};

// Task elements, in the schema's order.
constexpr TaskElement kTaskElements[] = {
    {"UID", [](Element& e, const TaskView& v) { e.number(v.number); }},
    {"ID", [](Element& e, const TaskView& v) { e.number(v.number); }},
    {"Name", [](Element& e, const TaskView& v) { e.packageText(trimmedRightView(v.task.description)); }},
    {"Type", [](Element& e, const TaskView&) { e.fixed("1"); }},  // fixed duration
    {"IsNull", [](Element& e, const TaskView&) { e.fixed("0"); }},
    {"WBS", [](Element& e, const TaskView& v) { e.packageText(trimmedRightView(v.task.reference)); }},
    {"OutlineNumber", [](Element& e, const TaskView& v) { e.number(v.number); }},
    {"OutlineLevel", [](Element& e, const TaskView&) { e.fixed("1"); }},
    {"Start", [](Element& e, const TaskView& v) { e.dateText(v.startText); }},
    {"Finish", [](Element& e, const TaskView& v) { e.dateText(v.finishText); }},
    {"Duration", [](Element& e, const TaskView& v) { e.duration(periodsAsSeconds(v, v.task.duration)); }},
    {"DurationFormat", [](Element& e, const TaskView& v) { e.number(v.durationFormat); }},
    {"Work", [](Element& e, const TaskView& v) { e.duration(periodsAsSeconds(v, taskWork(v))); }},
    {"Milestone", [](Element& e, const TaskView& v) { e.fixed(v.task.duration == 0 ? "1" : "0"); }},
    {"Summary", [](Element& e, const TaskView&) { e.fixed("0"); }},
    {"Critical", [](Element& e, const TaskView& v) { e.fixed(v.critical() ? "1" : "0"); }},
    {"EarlyStart", [](Element& e, const TaskView& v) { e.dateText(v.startText); }},
    {"EarlyFinish", [](Element& e, const TaskView& v) { e.dateText(v.finishText); }},
    {"FreeSlack",
     [](Element& e, const TaskView& v) {
       const int f = v.task.floatCode;
       e.number(tenthsOfMinutes(v, f >= 1 && f <= floatcode::maxFreeFloat ? f : 0));
     }},
    {"FixedCost", [](Element& e, const TaskView& v) { e.decimal(v.task.cost); }},
    {"FixedCostAccrual", [](Element& e, const TaskView&) { e.fixed("3"); }},  // prorated
    {"PercentComplete", [](Element& e, const TaskView& v) { e.number(v.task.percentDone); }},
    {"Cost", [](Element& e, const TaskView& v) { e.decimal(v.task.cost + resourceCost(v, e.rates)); }},
    {"ActualStart",
     [](Element& e, const TaskView& v) {
       if (v.task.finished() || v.task.percentDone > 0) e.dateText(v.startText);
     }},
    {"ActualFinish",
     [](Element& e, const TaskView& v) {
       if (v.task.finished()) e.dateTime(when(v.time, v.task.finishPeriod, v.task.duration > 0));
     }},
    {"ConstraintType",
     [](Element& e, const TaskView& v) {
       e.number(constraintPoint(v.task) >= 1 ? constrainttype::startNoEarlierThan
                                             : constrainttype::asSoonAsPossible);
     }},
    {"ConstraintDate",
     [](Element& e, const TaskView& v) {
       if (const double at = constraintPoint(v.task); at >= 1) e.dateTime(when(v.time, at, false));
     }},
    {"Notes", [](Element& e, const TaskView& v) { e.userText(linkedProject(v)); }},
};

void writeCalendar(XmlStream& xml, const ProjectModel& m, const PlanTime& time) {
  xml.open("Calendars", 1);
  xml.open("Calendar", 2);
  xml.fixed("UID", "1", 3);
  xml.userText("Name", utf8OfPackageText(m.session.calendarFile).c_str(), 3);
  xml.fixed("IsBaseCalendar", "1", 3);
  xml.fixed("BaseCalendarUID", "-1", 3);
  xml.open("WeekDays", 3);
  // The format numbers days from Sunday (1) to Saturday (7); the package from Monday.
  for (int dayType = 1; dayType <= 7; ++dayType) {
    const int weekday = dayType == 1 ? 7 : dayType - 1;
    const bool working = m.calendar.workDayFlags[weekday] == "W";
    xml.open("WeekDay", 4);
    xml.number("DayType", dayType, 5);
    xml.fixed("DayWorking", working ? "1" : "0", 5);
    if (working) {
      xml.open("WorkingTimes", 5);
      for (auto [from, to] : {std::pair{"08:00:00", "12:00:00"}, std::pair{"13:00:00", "17:00:00"}}) {
        xml.open("WorkingTime", 6);
        xml.fixed("FromTime", from, 7);
        xml.fixed("ToTime", to, 7);
        xml.close("WorkingTime", 6);
      }
      xml.close("WorkingTimes", 5);
    }
    xml.close("WeekDay", 4);
  }
  // Holidays as exception days; the list ends at its first empty entry, "99..." is passed over.
  for (int h = 1; h <= kHolidayCount; ++h) {
    const std::string& text = m.calendar.holidays[h];
    if (text.empty()) break;
    if (text.rfind("99", 0) == 0 || text.size() < 6) continue;
    DateParts parts = datePartsOf(text);
    DateTime day = time.outward(DateTime{time.yearOfDigit(parts.year % 10), parts.month, parts.day, 0, 0, 0});
    xml.open("WeekDay", 4);
    xml.fixed("DayType", "0", 5);
    xml.fixed("DayWorking", "0", 5);
    xml.open("TimePeriod", 5);
    xml.dateTime("FromDate", day, 6);
    day.hour = 23;
    day.minute = 59;
    xml.dateTime("ToDate", day, 6);
    xml.close("TimePeriod", 5);
    xml.close("WeekDay", 4);
  }
  xml.close("WeekDays", 3);
  xml.close("Calendar", 2);
  xml.close("Calendars", 1);
}

// A task's <Baseline> elements. Out of line: the writer of the tasks' own elements stays as
// the compiler lays it out without them.
[[gnu::noinline]] void writeTaskBaselines(XmlStream& xml, const ProjectModel& m,
                                          const std::vector<BaselineMatch>& matches, const PlanTime& time,
                                          int number) {
  for (const TaskBaselineElement& b : taskBaselines(m, matches, time, number)) {
    xml.open("Baseline", 3);
    xml.number("Number", b.number, 4);
    xml.dateTime("Start", b.start, 4);
    xml.dateTime("Finish", b.finish, 4);
    xml.duration("Duration", b.durationSeconds, 4);
    xml.number("DurationFormat", b.durationFormat, 4);
    xml.decimal("Cost", b.cost, 4);
    xml.close("Baseline", 3);
  }
}

}  // namespace

void projectXml(const ProjectModel& m, DocumentSink& sink) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);
  const int format = durationFormatOfScale(s.timeScale);
  const double hoursPerPeriod = time.periodMinutes() / 60;

  XmlStream xml(sink);
  xml.text("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Project xmlns=\"");
  xml.text(kProjectXmlNamespace);
  xml.text("\">\n");

  std::string fileName = s.projectFile.substr(s.projectFile.find(':') + 1);
  fileName = fileName.substr(0, fileName.find('.'));
  DateParts start = datePartsOf(s.startDate);
  const DateTime startDay = time.outward(DateTime{time.yearOfDigit(start.year % 10), start.month, start.day, 8, 0, 0});
  const DateTime today = time.outward(m.today);
  xml.fixed("SaveVersion", "14", 1);
  xml.userText("Name", fileName.c_str(), 1);
  xml.userText("Title", utf8OfPackageText(s.projectName).c_str(), 1);
  xml.userText("Manager", utf8OfPackageText(s.projectLeader).c_str(), 1);
  xml.fixed("ScheduleFromStart", "1", 1);
  xml.dateTime("StartDate", startDay, 1);
  xml.dateTime("FinishDate", when(time, table.schedule.projectEnd, true), 1);
  xml.fixed("CalendarUID", "1", 1);
  xml.fixed("DefaultStartTime", "08:00:00", 1);
  xml.fixed("DefaultFinishTime", "17:00:00", 1);
  xml.number("MinutesPerDay", kMinutesPerDay, 1);
  xml.number("MinutesPerWeek", time.workDaysPerWeek() * kMinutesPerDay, 1);
  xml.number("DaysPerMonth", time.daysPerMonth(), 1);
  xml.number("DurationFormat", format, 1);
  xml.dateTime("CurrentDate", today, 1);
  xml.dateTime("StatusDate", today, 1);
  writeCalendar(xml, m, time);

  // Each task's resource entries, start and finish, made once for its elements, the
  // resources' most units and its assignments.
  Rates rates{};
  for (int r = 1; r <= kMaxResources; ++r) rates[r] = rateOf(m, r);
  // The start and finish of the task at each position, in turn.
  std::string dates(2 * kIsoDateTimeLength * static_cast<std::size_t>(table.taskCount), ' ');
  std::vector<TaskView> views;
  views.reserve(static_cast<std::size_t>(table.taskCount));
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int number = table.displayOrder[pos];
    TaskView v{m, time, number, table.task(number), format, {}, {}, {}};
    for (int k = 1; k <= kResourceSlots; ++k) v.entry[k] = resourceEntryOfCode(s, v.task.resourceCodes[k]);
    char* const start = dates.data() + 2 * kIsoDateTimeLength * views.size();
    char* const finish = isoDateTimeChars(start, when(time, v.start(), false));
    if (v.task.duration > 0)
      isoDateTimeChars(finish, when(time, v.finish(), true));
    else
      std::copy_n(start, kIsoDateTimeLength, finish);
    v.startText = std::string_view(start, kIsoDateTimeLength);
    v.finishText = std::string_view(finish, kIsoDateTimeLength);
    views.push_back(v);
  }
  const bool anyBaselines = !m.baselines().baselines.empty();
  const std::vector<BaselineMatch> matches = anyBaselines ? baselineMatchesOf(m) : std::vector<BaselineMatch>{};

  xml.text("  <Tasks>\n");
  for (const TaskView& v : views) {
    xml.open("Task", 2);
    for (const TaskElement& e : kTaskElements) {
      Element element{xml, rates, e.element};
      e.write(element, v);
    }
    for (int k = 1; k <= kDependencySlots && v.task.dependencies[k] != 0; ++k) {
      xml.open("PredecessorLink", 3);
      xml.number("PredecessorUID", v.task.dependencies[k], 4);
      xml.number("Type", linktype::finishStart, 4);
      xml.fixed("CrossProject", "0", 4);
      xml.number("LinkLag", tenthsOfMinutes(v, v.task.offset), 4);
      xml.number("LagFormat", format, 4);
      xml.close("PredecessorLink", 3);
    }
    // The task's baselines after its links, as the schema orders a task's elements.
    if (anyBaselines) writeTaskBaselines(xml, m, matches, time, v.number);
    xml.close("Task", 2);
  }
  xml.text("  </Tasks>\n");

  // A resource's most units: the largest quantity any task gives it, at least 1.
  std::array<float, kMaxResources + 1> maxUnits;
  maxUnits.fill(1);
  for (const TaskView& v : views)
    for (int k = 1; k <= kResourceSlots; ++k)
      if (int e = v.entry[k]; e != 0) maxUnits[e] = std::max(maxUnits[e], v.task.resourceQuantities[k]);
  bool anyResource = false;
  for (int r = 1; r <= kMaxResources; ++r) {
    const std::string code = trimmedRight(s.resourceCodes[r]);
    if (code.empty()) continue;
    if (!anyResource) xml.open("Resources", 1);
    anyResource = true;
    xml.open("Resource", 2);
    xml.number("UID", r, 3);
    xml.number("ID", r, 3);
    const std::string description = trimmedRight(s.resourceDescriptions[r]);
    xml.userText("Name", utf8OfPackageText(description.empty() ? code : description).c_str(), 3);
    xml.fixed("Type", "1", 3);  // work
    xml.userText("Initials", utf8OfPackageText(code).c_str(), 3);
    xml.userText("Code", utf8OfPackageText(code).c_str(), 3);
    xml.decimal("MaxUnits", maxUnits[r], 3);
    xml.decimal("StandardRate", rates[r] / hoursPerPeriod, 3);
    xml.fixed("StandardRateFormat", format == durationformat::weeks    ? "4"
                                    : format == durationformat::months ? "5"
                                                                       : "3", 3);
    xml.close("Resource", 2);
  }
  // An element without children closes itself, as the library prints it.
  if (anyResource)
    xml.close("Resources", 1);
  else
    xml.text("  <Resources />\n");

  xml.text("  <Assignments>\n");
  int uid = 0;
  for (const TaskView& v : views) {
    for (int k = 1; k <= kResourceSlots; ++k) {
      const int entry = v.entry[k];
      if (entry == 0) continue;
      const float q = v.task.resourceQuantities[k];
      // In the schema's order.
      xml.open("Assignment", 2);
      xml.number("UID", ++uid, 3);
      xml.number("TaskUID", v.number, 3);
      xml.number("ResourceUID", entry, 3);
      xml.decimal("Cost", q * static_cast<float>(rates[entry]) * v.task.duration, 3);
      xml.fixed("Finish", v.finishText, 3);
      xml.fixed("Start", v.startText, 3);
      xml.decimal("Units", q, 3);
      xml.duration("Work", periodsAsSeconds(v, static_cast<double>(q) * v.task.duration), 3);
      xml.close("Assignment", 2);
    }
  }
  xml.text("  </Assignments>\n</Project>\n");
  xml.finish();
}

std::string projectXml(const ProjectModel& m) {
  StringSink text;
  projectXml(m, text);
  return text.take();
}

}  // namespace kv6::exchange
