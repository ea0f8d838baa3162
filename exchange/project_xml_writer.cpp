// Project XML out. One table says, element by element, where each task's value comes from;
// the project header, the calendar, the resources and the assignments follow it in the order
// the format's schema lists them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include <pugixml.hpp>

#include "common/numbers.h"
#include "common/resource_file.h"
#include "exchange/exchange_text.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml.h"
#include "exchange/project_xml_baselines.h"

namespace kv6::exchange {

int durationFormatOfScale(std::string_view timeScale) {
  if (timeScale == "W") return durationformat::weeks;
  if (timeScale == "M") return durationformat::months;
  return durationformat::days;
}

std::string durationText(double seconds) {
  const bool negative = seconds < 0;
  double s = std::fabs(seconds);
  const long long whole = static_cast<long long>(std::floor(s));
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const double rest = s - static_cast<double>(hours * 3600 + minutes * 60);
  std::string text = negative ? "-PT" : "PT";
  text += std::to_string(hours) + "H" + std::to_string(minutes) + "M";
  if (rest == std::floor(rest))
    text += std::to_string(static_cast<long long>(rest));
  else
    text += decimalText(rest);
  return text + "S";
}

namespace {

// Everything a task's elements are made from.
struct TaskView {
  const ProjectModel& model;
  const PlanTime& time;
  int number;
  const Task& task;
  double secondsPerPeriod() const { return time.periodMinutes() * 60; }
  double start() const { return task.earlyStart; }
  double finish() const { return static_cast<double>(task.earlyStart) + task.duration; }
  bool critical() const {
    return task.floatCode == floatcode::critical || task.floatCode == floatcode::endTask;
  }
  // The task's start and finish as the file gives them, made once (several elements carry them).
  std::string startText, finishText;
};

std::string when(const PlanTime& time, double at, bool asEnd) {
  return isoDateTime(time.outward(time.instantOf(at, asEnd)));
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

TaskView viewOf(const ProjectModel& m, const PlanTime& time, int number) {
  TaskView v{m, time, number, m.tasks->task(number), {}, {}};
  v.startText = when(time, v.start(), false);
  v.finishText = v.task.duration > 0 ? when(time, v.finish(), true) : v.startText;
  return v;
}
const std::string& startOf(const TaskView& v) { return v.startText; }
const std::string& finishOf(const TaskView& v) { return v.finishText; }
std::string periodsAsDuration(const TaskView& v, double periods) {
  double seconds = periods * v.secondsPerPeriod();
  // Whole seconds whenever they read back as the same single-precision duration.
  const double rounded = std::round(seconds);
  if (static_cast<float>(rounded / v.secondsPerPeriod()) == static_cast<float>(periods))
    seconds = rounded;
  return durationText(seconds);
}
std::string tenthsOfMinutes(const TaskView& v, double periods) {
  return std::to_string(std::llround(periods * v.time.periodMinutes() * 10));
}
// Resource entry of a task's slot, 0 when the code is not in the list.
int entryOf(const TaskView& v, int slot) {
  return resourceEntryOfCode(v.model.session, v.task.resourceCodes[slot]);
}
double rateOf(const ProjectModel& m, int entry) {
  return singleOf(numericValue(m.session.resourceCosts[entry]));
}
float resourceCost(const TaskView& v) {
  float sum = 0;
  for (int k = 1; k <= kResourceSlots; ++k)
    if (int e = entryOf(v, k); e != 0)
      sum += v.task.resourceQuantities[k] * static_cast<float>(rateOf(v.model, e)) * v.task.duration;
  return sum;
}
// Work in periods of one person: the quantities assigned times the duration, or the duration
// alone for a task without resources.
double taskWork(const TaskView& v) {
  double units = 0;
  bool assigned = false;
  for (int k = 1; k <= kResourceSlots; ++k)
    if (entryOf(v, k) != 0) units += v.task.resourceQuantities[k], assigned = true;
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

// A task element: its name, and its text (nothing = the element is left out). `text`: the value
// is the user's text, which the XML library escapes; the others are numbers and dates.
struct TaskElement {
  const char* element;
  std::function<std::string(const TaskView&)> value;
  bool text = false;
};

// Task elements, in the schema's order.
const std::vector<TaskElement>& taskElements() {
  static const std::vector<TaskElement> table = {
      {"UID", [](const TaskView& v) { return std::to_string(v.number); }},
      {"ID", [](const TaskView& v) { return std::to_string(v.number); }},
      {"Name", [](const TaskView& v) { return utf8OfPackageText(trimmedRight(v.task.description)); }, true},
      {"Type", [](const TaskView&) { return std::string("1"); }},  // fixed duration
      {"IsNull", [](const TaskView&) { return std::string("0"); }},
      {"WBS", [](const TaskView& v) { return utf8OfPackageText(trimmedRight(v.task.reference)); }, true},
      {"OutlineNumber", [](const TaskView& v) { return std::to_string(v.number); }},
      {"OutlineLevel", [](const TaskView&) { return std::string("1"); }},
      {"Start", startOf},
      {"Finish", finishOf},
      {"Duration", [](const TaskView& v) { return periodsAsDuration(v, v.task.duration); }},
      {"DurationFormat",
       [](const TaskView& v) { return std::to_string(durationFormatOfScale(v.model.session.timeScale)); }},
      {"Work", [](const TaskView& v) { return periodsAsDuration(v, taskWork(v)); }},
      {"Milestone", [](const TaskView& v) { return std::string(v.task.duration == 0 ? "1" : "0"); }},
      {"Summary", [](const TaskView&) { return std::string("0"); }},
      {"Critical", [](const TaskView& v) { return std::string(v.critical() ? "1" : "0"); }},
      {"EarlyStart", startOf},
      {"EarlyFinish", finishOf},
      {"FreeSlack",
       [](const TaskView& v) {
         const int f = v.task.floatCode;
         return tenthsOfMinutes(v, f >= 1 && f <= floatcode::maxFreeFloat ? f : 0);
       }},
      {"FixedCost", [](const TaskView& v) { return decimalText(v.task.cost); }},
      {"FixedCostAccrual", [](const TaskView&) { return std::string("3"); }},  // prorated
      {"PercentComplete", [](const TaskView& v) { return std::to_string(v.task.percentDone); }},
      {"Cost", [](const TaskView& v) { return decimalText(v.task.cost + resourceCost(v)); }},
      {"ActualStart",
       [](const TaskView& v) {
         return v.task.finished() || v.task.percentDone > 0 ? startOf(v) : std::string();
       }},
      {"ActualFinish",
       [](const TaskView& v) {
         if (!v.task.finished()) return std::string();
         return v.task.duration > 0 ? when(v.time, v.task.finishPeriod, true)
                                    : when(v.time, v.task.finishPeriod, false);
       }},
      {"ConstraintType",
       [](const TaskView& v) {
         return std::to_string(constraintPoint(v.task) >= 1 ? constrainttype::startNoEarlierThan
                                                            : constrainttype::asSoonAsPossible);
       }},
      {"ConstraintDate",
       [](const TaskView& v) {
         const double at = constraintPoint(v.task);
         return at >= 1 ? when(v.time, at, false) : std::string();
       }},
      {"Notes", linkedProject, true},
  };
  return table;
}

void add(pugi::xml_node parent, const char* element, const std::string& text) {
  parent.append_child(element).text().set(text.c_str());
}

void writeCalendar(pugi::xml_node calendars, const ProjectModel& m, const PlanTime& time) {
  pugi::xml_node c = calendars.append_child("Calendar");
  add(c, "UID", "1");
  add(c, "Name", utf8OfPackageText(m.session.calendarFile));
  add(c, "IsBaseCalendar", "1");
  add(c, "BaseCalendarUID", "-1");
  pugi::xml_node days = c.append_child("WeekDays");
  // The format numbers days from Sunday (1) to Saturday (7); the package from Monday.
  for (int dayType = 1; dayType <= 7; ++dayType) {
    const int weekday = dayType == 1 ? 7 : dayType - 1;
    const bool working = m.calendar.workDayFlags[weekday] == "W";
    pugi::xml_node d = days.append_child("WeekDay");
    add(d, "DayType", std::to_string(dayType));
    add(d, "DayWorking", working ? "1" : "0");
    if (!working) continue;
    pugi::xml_node times = d.append_child("WorkingTimes");
    for (auto [from, to] : {std::pair{"08:00:00", "12:00:00"}, std::pair{"13:00:00", "17:00:00"}}) {
      pugi::xml_node t = times.append_child("WorkingTime");
      add(t, "FromTime", from);
      add(t, "ToTime", to);
    }
  }
  // Holidays as exception days; the list ends at its first empty entry, "99..." is passed over.
  for (int h = 1; h <= kHolidayCount; ++h) {
    const std::string& text = m.calendar.holidays[h];
    if (text.empty()) break;
    if (text.rfind("99", 0) == 0 || text.size() < 6) continue;
    DateParts parts = datePartsOf(text);
    DateTime day = time.outward(DateTime{time.yearOfDigit(parts.year % 10), parts.month, parts.day, 0, 0, 0});
    pugi::xml_node d = days.append_child("WeekDay");
    add(d, "DayType", "0");
    add(d, "DayWorking", "0");
    pugi::xml_node period = d.append_child("TimePeriod");
    add(period, "FromDate", isoDateTime(day));
    day.hour = 23;
    day.minute = 59;
    add(period, "ToDate", isoDateTime(day));
  }
}

// The document piece by piece, so that no tree of the whole plan is ever built: the frame's
// fixed markup as it is, and each piece (the header, a task, an assignment) made as a small
// pugixml tree, which writes and escapes it, printed at its depth.
class XmlStream {
 public:
  explicit XmlStream(std::string& out) : writer_(out) {}
  void text(std::string_view fixed) { writer_.out.append(fixed); }
  // A new piece: the previous one is gone.
  pugi::xml_node piece(const char* name) {
    doc_.remove_children();
    return doc_.append_child(name);
  }
  void emit(pugi::xml_node n, unsigned depth) {
    n.print(writer_, "  ", pugi::format_indent, pugi::encoding_utf8, depth);
  }
  void emitChildren(pugi::xml_node n, unsigned depth) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) emit(c, depth);
  }
  // An element whose value is a number or a date (nothing to escape), written as it is; one
  // whose value is text goes through the library.
  void element(const char* name, const std::string& value, unsigned depth, bool text = false) {
    if (text) {
      pugi::xml_node n = piece(name);
      n.text().set(value.c_str());
      emit(n, depth);
      return;
    }
    const std::string_view tag(name);
    line(depth, "<", tag, ">", value, "</", tag, ">\n");
  }
  void open(const char* name, unsigned depth) { line(depth, "<", name, ">\n"); }
  void close(const char* name, unsigned depth) { line(depth, "</", name, ">\n"); }

 private:
  struct Writer : pugi::xml_writer {
    explicit Writer(std::string& o) : out(o) {}
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string& out;
  };
  // The indentation and the pieces of one line, appended at once.
  template <typename... Pieces>
  void line(unsigned depth, const Pieces&... pieces) {
    static constexpr std::string_view kIndent = "                ";
    const std::size_t indent = 2 * depth;
    const std::size_t size = indent + (std::string_view(pieces).size() + ...);
    std::string& out = writer_.out;
    const std::size_t at = out.size();
    out.resize(at + size);
    char* p = out.data() + at;
    if (indent <= kIndent.size()) std::memcpy(p, kIndent.data(), indent);
    else std::memset(p, ' ', indent);
    p += indent;
    ((p = std::copy_n(std::string_view(pieces).data(), std::string_view(pieces).size(), p)), ...);
  }

  Writer writer_;
  pugi::xml_document doc_;
};

}  // namespace

std::string projectXml(const ProjectModel& m) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);
  const int format = durationFormatOfScale(s.timeScale);
  const double hoursPerPeriod = time.periodMinutes() / 60;

  std::string out;
  out.reserve(4096 + 2300 * static_cast<std::size_t>(table.taskCount));
  XmlStream xml(out);
  xml.text("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Project xmlns=\"");
  xml.text(kProjectXmlNamespace);
  xml.text("\">\n");
  pugi::xml_node p = xml.piece("Project");

  std::string fileName = s.projectFile.substr(s.projectFile.find(':') + 1);
  fileName = fileName.substr(0, fileName.find('.'));
  DateParts start = datePartsOf(s.startDate);
  const DateTime startDay = time.outward(DateTime{time.yearOfDigit(start.year % 10), start.month, start.day, 8, 0, 0});
  const DateTime today = time.outward(m.today);
  add(p, "SaveVersion", "14");
  add(p, "Name", fileName);
  add(p, "Title", utf8OfPackageText(s.projectName));
  add(p, "Manager", utf8OfPackageText(s.projectLeader));
  add(p, "ScheduleFromStart", "1");
  add(p, "StartDate", isoDateTime(startDay));
  add(p, "FinishDate", when(time, table.schedule.projectEnd, true));
  add(p, "CalendarUID", "1");
  add(p, "DefaultStartTime", "08:00:00");
  add(p, "DefaultFinishTime", "17:00:00");
  add(p, "MinutesPerDay", std::to_string(kMinutesPerDay));
  add(p, "MinutesPerWeek", std::to_string(time.workDaysPerWeek() * kMinutesPerDay));
  add(p, "DaysPerMonth", std::to_string(time.daysPerMonth()));
  add(p, "DurationFormat", std::to_string(format));
  add(p, "CurrentDate", isoDateTime(today));
  add(p, "StatusDate", isoDateTime(today));

  writeCalendar(p.append_child("Calendars"), m, time);
  xml.emitChildren(p, 1);

  xml.text("  <Tasks>\n");
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int number = table.displayOrder[pos];
    const TaskView v = viewOf(m, time, number);
    xml.open("Task", 2);
    for (const TaskElement& e : taskElements()) {
      std::string text = e.value(v);
      if (!text.empty()) xml.element(e.element, text, 3, e.text);
    }
    for (int k = 1; k <= kDependencySlots && v.task.dependencies[k] != 0; ++k) {
      xml.open("PredecessorLink", 3);
      xml.element("PredecessorUID", std::to_string(v.task.dependencies[k]), 4);
      xml.element("Type", std::to_string(linktype::finishStart), 4);
      xml.element("CrossProject", "0", 4);
      xml.element("LinkLag", tenthsOfMinutes(v, v.task.offset), 4);
      xml.element("LagFormat", std::to_string(format), 4);
      xml.close("PredecessorLink", 3);
    }
    // The task's baselines after its links, as the schema orders a task's elements.
    pugi::xml_node holder = xml.piece("Task");
    appendTaskBaselines(holder, m, time, number);
    xml.emitChildren(holder, 3);
    xml.close("Task", 2);
  }
  xml.text("  </Tasks>\n");

  // A resource's most units: the largest quantity any task gives it, at least 1.
  std::array<float, kMaxResources + 1> maxUnits;
  maxUnits.fill(1);
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const Task& t = table.task(table.displayOrder[pos]);
    for (int k = 1; k <= kResourceSlots; ++k)
      if (int e = resourceEntryOfCode(s, t.resourceCodes[k]); e != 0) maxUnits[e] = std::max(maxUnits[e], t.resourceQuantities[k]);
  }
  pugi::xml_node resources = xml.piece("Resources");
  for (int r = 1; r <= kMaxResources; ++r) {
    const std::string code = trimmedRight(s.resourceCodes[r]);
    if (code.empty()) continue;
    pugi::xml_node res = resources.append_child("Resource");
    add(res, "UID", std::to_string(r));
    add(res, "ID", std::to_string(r));
    const std::string description = trimmedRight(s.resourceDescriptions[r]);
    add(res, "Name", utf8OfPackageText(description.empty() ? code : description));
    add(res, "Type", "1");  // work
    add(res, "Initials", utf8OfPackageText(code));
    add(res, "Code", utf8OfPackageText(code));
    add(res, "MaxUnits", decimalText(maxUnits[r]));
    add(res, "StandardRate", decimalText(rateOf(m, r) / hoursPerPeriod));
    add(res, "StandardRateFormat", format == durationformat::weeks    ? "4"
                                   : format == durationformat::months ? "5"
                                                                      : "3");
  }

  xml.emit(resources, 1);

  xml.text("  <Assignments>\n");
  int uid = 0;
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int number = table.displayOrder[pos];
    const TaskView v = viewOf(m, time, number);
    for (int k = 1; k <= kResourceSlots; ++k) {
      const int entry = entryOf(v, k);
      if (entry == 0) continue;
      const float q = v.task.resourceQuantities[k];
      // In the schema's order.
      xml.open("Assignment", 2);
      xml.element("UID", std::to_string(++uid), 3);
      xml.element("TaskUID", std::to_string(number), 3);
      xml.element("ResourceUID", std::to_string(entry), 3);
      xml.element("Cost", decimalText(q * static_cast<float>(rateOf(m, entry)) * v.task.duration), 3);
      xml.element("Finish", finishOf(v), 3);
      xml.element("Start", startOf(v), 3);
      xml.element("Units", decimalText(q), 3);
      xml.element("Work", periodsAsDuration(v, static_cast<double>(q) * v.task.duration), 3);
      xml.close("Assignment", 2);
    }
  }
  xml.text("  </Assignments>\n</Project>\n");
  return out;
}

}  // namespace kv6::exchange
