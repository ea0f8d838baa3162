// TaskJuggler out: a .tjp project that tj3 schedules to the package's dates. The package's
// rules are written as TaskJuggler's:
//   - the work week as working hours 08:00-12:00 and 13:00-17:00 on the work days, 8 hours a
//     day; holidays as global leaves (day scale only: weeks and months do not skip holidays);
//   - a duration as a length in working days (weeks: work days of a week x weeks; months:
//     days per month x months);
//   - a task's offset, which the package adds after the latest predecessor and the fixed
//     start, as a gap of that length after every one of its dependencies; a task without
//     predecessors depends on a milestone at the project's start instead;
//   - a fixed start as a dependency on a milestone that starts at the fixed date;
//   - a finished task, which the package places by its finish alone, as a task with a start.
// A negative offset cannot be a gap: such a task gets its computed start instead.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/numbers.h"
#include "exchange/document_text.h"
#include "exchange/exchange_text.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"

namespace kv6::exchange {

namespace {

// "1986-11-03-08:00", TaskJuggler's form of an instant.
std::string tjInstant(const PlanTime& time, DateTime t) {
  t = time.outward(t);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d:%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100);
  return text;
}

std::string tjString(std::string_view packageText) {
  std::string text = "\"";
  appendUtf8OfPackageText(text, trimmedRightView(packageText));
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '"' || text[i] == '\\') text[i] = '\'';
  text += '"';
  return text;
}

std::string workDays(const PlanTime& time, double periods) {
  double days = periods * time.periodMinutes() / kMinutesPerDay;
  return decimalText(static_cast<float>(days)) + "d";
}

// The tasks, the bulk of the file, written piece by piece into the document.
class TjpText {
 public:
  explicit TjpText(DocumentSink& sink) : doc_(sink) {}
  TjpText& operator<<(std::string_view piece) {
    doc_.append(piece);
    return *this;
  }
  TjpText& operator<<(int number) {
    char* p = doc_.room(12);
    doc_.wrote(std::to_chars(p, p + 12, number).ptr);
    return *this;
  }
  void finish() { doc_.finish(); }

 private:
  DocumentText doc_;
};

}  // namespace

void taskJuggler(const ProjectModel& m, DocumentSink& sink) {
  const SessionState& s = m.session;
  const TaskTable& table = *m.tasks;
  PlanTime time(s, m.calendar, m.outwardDays);
  static constexpr const char* kDayNames[8] = {"", "mon", "tue", "wed", "thu", "fri", "sat", "sun"};

  DateParts startParts = datePartsOf(s.startDate);
  DateTime projectStart{time.yearOfDigit(startParts.year % 10), startParts.month, startParts.day, 0, 0, 0};
  DateTime first = time.dateOfPeriod(1);
  if (first.year * 10000 + first.month * 100 + first.day <
      projectStart.year * 10000 + projectStart.month * 100 + projectStart.day)
    projectStart = first;
  // Room for everything the schedule holds, and some to spare.
  double latest = std::max<double>(table.schedule.latestFinish, 1);
  DateTime last = time.instantOf(latest + 2, false);
  long spanDays = 0;
  for (DateTime d = projectStart; (d.year * 10000 + d.month * 100 + d.day) <
                                  (last.year * 10000 + last.month * 100 + last.day) && spanDays < 20000;
       d = nextDay(d))
    ++spanDays;
  spanDays += 60;

  std::string out;
  out += "# " + std::string(s.projectFile) + " as exported by kv6c: " +
         (m.outwardDays == 0 ? std::string("dates of the 1980s as the package keeps them")
                             : "the package's dates moved by " + weeksText(m.outwardDays)) + ".\n";
  out += "project kv6 " + tjString(s.projectName) + " " + isoDate(time.outward(projectStart)) + " +" +
         std::to_string(spanDays) + "d {\n";
  out += "  timezone \"UTC\"\n";
  out += "  timingresolution 15min\n";
  out += "  dailyworkinghours 8\n";
  DateTime now = m.today;  // on the timing resolution
  now.minute -= now.minute % 15;
  out += "  now " + tjInstant(time, now) + "\n";
  std::string working, off;
  for (int d = 1; d <= 7; ++d) {
    std::string& list = time.isWorkDay(d) ? working : off;
    list += (list.empty() ? "" : ", ") + std::string(kDayNames[d]);
  }
  if (!working.empty()) out += "  workinghours " + working + " 8:00 - 12:00, 13:00 - 17:00\n";
  if (!off.empty()) out += "  workinghours " + off + " off\n";
  out += "}\n\n";

  if (s.timeScale != "W" && s.timeScale != "M") {
    for (int h = 1; h <= kHolidayCount && !m.calendar.holidays[h].empty(); ++h) {
      const std::string& text = m.calendar.holidays[h];
      if (text.rfind("99", 0) == 0 || text.size() < 6) continue;
      DateParts d = datePartsOf(text);
      out += "leaves holiday \"Holiday " + text + "\" " +
             isoDate(time.outward(DateTime{time.yearOfDigit(d.year % 10), d.month, d.day})) + "\n";
    }
    out += "\n";
  }

  for (int r = 1; r <= kMaxResources; ++r) {
    const std::string code = trimmedRight(s.resourceCodes[r]);
    if (code.empty()) continue;
    out += "resource r" + std::to_string(r) + " " + tjString(s.resourceDescriptions[r]) +
           " { rate " + decimalText(singleOf(numericValue(s.resourceCosts[r])) /
                                    static_cast<float>(time.periodMinutes() / kMinutesPerDay)) +
           " }  # " + utf8OfPackageText(code) + "\n";
  }

  out += "\naccount kv6cost \"Direct costs\"\n";
  out += "\ntask kv6start \"Project start\" {\n  start " + tjInstant(time, time.instantOf(1, false)) +
         "\n  milestone\n}\n";
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int number = table.displayOrder[pos];
    const Task& t = table.task(number);
    if (t.startPeriod > 0 && !t.finished())
      out += "task fixed" + std::to_string(number) + " \"Fixed start of task " +
             std::to_string(number) + "\" {\n  start " +
             tjInstant(time, time.instantOf(t.startPeriod, false)) + "\n  milestone\n}\n";
  }

  TjpText tasks(sink);
  tasks << out;
  for (int pos = 1; pos <= table.taskCount; ++pos) {
    const int number = table.displayOrder[pos];
    const Task& t = table.task(number);
    tasks << "task t" << number << " " << tjString(t.description) << " {\n";
    if (!trimmedRightView(t.reference).empty()) tasks << "  # reference " << utf8OfPackageText(t.reference) << "\n";
    if (t.finished() || t.offset < 0) {
      tasks << "  start " << tjInstant(time, time.instantOf(t.earlyStart, false)) << "\n";
    } else {
      const std::string gap = t.offset > 0 ? " { gaplength " + workDays(time, t.offset) + " }" : "";
      tasks << "  depends ";
      const char* separator = "";
      for (int k = 1; k <= kDependencySlots && t.dependencies[k] != 0; ++k, separator = ", ")
        tasks << separator << "t" << t.dependencies[k] << gap;
      if (t.dependencies[1] == 0) {
        tasks << "kv6start" << gap;  // a task without predecessors follows the project's start
        separator = ", ";
      }
      if (t.startPeriod > 0) tasks << separator << "fixed" << number << gap;
      tasks << "\n";
    }
    if (t.duration > 0)
      tasks << "  length " << workDays(time, t.duration) << "\n";
    else
      tasks << "  milestone\n";
    if (t.percentDone > 0 || t.finished()) tasks << "  complete " << (t.finished() ? 100 : t.percentDone) << "\n";
    if (t.cost != 0) tasks << "  chargeset kv6cost\n  charge " << decimalText(t.cost) << " onstart\n";
    tasks << "}\n";
  }
  tasks.finish();
}

std::string taskJuggler(const ProjectModel& m) {
  StringSink text;
  taskJuggler(m, text);
  return text.take();
}

}  // namespace kv6::exchange
