// Project XML in. The project header, the calendar and the resources are read first (the
// calendar decides what a date and a duration are in periods); then one table says, element by
// element, what each task element becomes; links, numbering and order are settled last, and the
// files are made with the package's own writers.
#include "exchange/project_xml_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <pugixml.hpp>

#include "common/calendar_file.h"
#include "common/exit_status.h"
#include "common/numbers.h"
#include "common/project_file.h"
#include "common/resource_file.h"
#include "common/task_file.h"
#include "exchange/exchange_text.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml.h"
#include "exchange/project_xml_baselines.h"
#include "scheduler/critical_path.h"

namespace kv6::exchange {

bool parseDuration(std::string_view text, double& seconds) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  if (i >= text.size() || text[i] != 'P') return false;
  ++i;
  bool inTime = false, any = false;
  double total = 0;
  while (i < text.size()) {
    if (text[i] == 'T') {
      if (inTime) return false;
      inTime = true;
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
    if (i == start || i >= text.size()) return false;
    const double value = numericValue(text.substr(start, i - start));
    const char unit = text[i++];
    if (!inTime && unit == 'D') total += value * 86400;
    else if (inTime && unit == 'H') total += value * 3600;
    else if (inTime && unit == 'M') total += value * 60;
    else if (inTime && unit == 'S') total += value;
    else return false;  // years and months have no fixed length
    any = true;
  }
  if (!any) return false;
  seconds = negative ? -total : total;
  return true;
}

namespace {

constexpr int kBadData = exitstatus::badData;
constexpr int kNameWidth = 40, kLeaderWidth = 25, kResourceDescriptionWidth = 20,
              kResourceCostWidth = 7;

std::string localName(const char* name) {
  std::string n(name);
  const std::size_t colon = n.find(':');
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

// The child element of that local name (any namespace prefix).
pugi::xml_node child(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
  return {};
}
std::vector<pugi::xml_node> children(pugi::xml_node parent, std::string_view name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && localName(c.name()) == name) out.push_back(c);
  return out;
}
std::string textOf(pugi::xml_node parent, std::string_view name) {
  pugi::xml_node c = child(parent, name);
  return c ? std::string(c.text().get()) : std::string();
}
double numberOf(pugi::xml_node parent, std::string_view name, double fallback = 0) {
  const std::string t = textOf(parent, name);
  return t.empty() ? fallback : numericValue(t);
}
int intOf(pugi::xml_node parent, std::string_view name, int fallback = 0) {
  return static_cast<int>(std::lround(numberOf(parent, name, fallback)));
}

std::string mmddyy(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.month % 100, t.day % 100,
                (80 + ((t.year % 10) + 10) % 10) % 100);
  return text;
}

bool elapsedFormat(int f) {
  return f == durationformat::elapsedMinutes || f == durationformat::elapsedHours ||
         f == durationformat::elapsedDays || f == durationformat::elapsedWeeks ||
         f == durationformat::elapsedMonths || f == durationformat::elapsedPercent ||
         (f >= 36 && f % 2 == 0 && f <= 44);  // the "estimated" elapsed variants
}

// What one task of the file becomes, before numbering and order.
struct Link {
  int predecessorUid = 0;
  int type = linktype::finishStart;
  double lagPeriods = 0;
  bool percentLag = false;  // lagPercent of the predecessor's duration instead
  double lagPercent = 0;
};
struct Incoming {
  int uid = 0;
  int id = 0;
  int outlineLevel = 1;
  std::string label;  // "task 12 'Frame walls'" for the report lines
  Task task;
  std::vector<Link> links;
  double fileFinish = 0;  // the file's finish as a point of the schedule (to choose links)
  std::vector<std::pair<int, float>> assignments;  // resource entry, quantity
};

struct Reader {
  ImportResult& result;
  SessionState session;
  CalendarInput calendar;
  std::unique_ptr<PlanTime> time;
  // The file's own working time, which its durations and lags are counted in.
  double fileMinutesPerDay = kMinutesPerDay, fileMinutesPerWeek = 5 * kMinutesPerDay,
         fileDaysPerMonth = 20;
  int scaleFormat = durationformat::days;
  bool foldedDates = false;
  std::map<int, int> resourceOfUid;  // resource UID -> entry 1..60

  void report(std::string line) { result.reports.push_back(std::move(line)); }

  double filePeriodMinutes() const {
    if (session.timeScale == "W") return fileMinutesPerWeek;
    if (session.timeScale == "M") return fileDaysPerMonth * fileMinutesPerDay;
    return fileMinutesPerDay;
  }
  // A date of the file: folded into the package's decade by the last digit of its year.
  bool dateOf(const std::string& text, DateTime& out) {
    if (!parseIsoDateTime(text, out)) return false;
    if (out.year < 1980 || out.year > 1989) {
      foldedDates = true;
      out = packageDate(out);
    }
    return true;
  }
  bool pointOf(const std::string& text, double& out) {
    DateTime t;
    if (!dateOf(text, t)) return false;
    out = time->pointOf(t);
    return true;
  }
  // Work minutes (or elapsed minutes, for an elapsed format) in periods.
  double periodsOfMinutes(double minutes, int format, bool& converted) {
    if (elapsedFormat(format)) {
      converted = true;
      const double workDays = minutes / 1440.0 * time->workDaysPerWeek() / 7.0;
      return workDays * fileMinutesPerDay / filePeriodMinutes();
    }
    return minutes / filePeriodMinutes();
  }
};

std::string cut(Reader& r, const std::string& utf8, std::size_t width, const std::string& what) {
  bool substituted = false;
  std::string text = packageTextOf(utf8, &substituted);
  if (substituted)
    r.report(what + ": characters the package does not have became '?'");
  if (text.size() > width) {
    r.report(what + ": cut to " + std::to_string(width) + " characters ('" +
             utf8OfPackageText(text.substr(0, width)) + "')");
    text.resize(width);
  }
  return text;
}

// --- Project header and calendar -------------------------------------------------------------

void readHeader(Reader& r, pugi::xml_node p, const ImportRequest& request) {
  SessionState& s = r.session;
  std::string title = textOf(p, "Title");
  if (title.empty()) title = textOf(p, "Name");
  s.projectName = cut(r, title, kNameWidth, "project name");
  s.projectLeader = cut(r, textOf(p, "Manager"), kLeaderWidth, "project leader");
  DateTime start{1986, 1, 1, 0, 0, 0};
  if (!r.dateOf(textOf(p, "StartDate"), start))
    r.report("project start date missing or unreadable: taken as 01/01/86");
  s.startDate = mmddyy(start);
  const int format = intOf(p, "DurationFormat", durationformat::days);
  s.timeScale = format == durationformat::weeks || format == durationformat::elapsedWeeks ? "W"
                : format == durationformat::months || format == durationformat::elapsedMonths ? "M"
                                                                                           : "D";
  r.scaleFormat = durationFormatOfScale(s.timeScale);
  r.fileMinutesPerDay = std::max(1.0, numberOf(p, "MinutesPerDay", kMinutesPerDay));
  r.fileMinutesPerWeek = std::max(1.0, numberOf(p, "MinutesPerWeek", 5 * r.fileMinutesPerDay));
  r.fileDaysPerMonth = std::max(1.0, numberOf(p, "DaysPerMonth", 20));
  s.calendarFile = request.calendarName.empty() ? "CALENDAR" : request.calendarName;
  s.resourceFile = request.resourceName.empty() ? "RESOURCE" : request.resourceName;
  s.criticalPath = "Y";
  s.quickPrintReport = "";
}

void addHoliday(Reader& r, const DateTime& day, int& count, bool& full) {
  if (count >= kHolidayCount) {
    full = true;
    return;
  }
  r.calendar.holidays[++count] = mmddyy(day);
}

void readCalendar(Reader& r, pugi::xml_node p) {
  r.calendar = defaultCalendar();
  pugi::xml_node calendars = child(p, "Calendars");
  const int wanted = intOf(p, "CalendarUID", -1);
  pugi::xml_node chosen;
  for (pugi::xml_node c : children(calendars, "Calendar")) {
    if (!chosen) chosen = c;
    if (intOf(c, "UID", -2) == wanted) {
      chosen = c;
      break;
    }
  }
  if (!chosen) {
    r.report("no calendar in the file: Monday to Friday, no holidays");
    return;
  }
  int count = 0;
  bool full = false, workingExceptions = false;
  auto holidaysFrom = [&](pugi::xml_node period) {
    DateTime from, to;
    if (!r.dateOf(textOf(period, "FromDate"), from)) return;
    if (!r.dateOf(textOf(period, "ToDate"), to)) to = from;
    for (int guard = 0; guard < 366; ++guard, from = nextDay(from)) {
      if (from.year * 10000 + from.month * 100 + from.day > to.year * 10000 + to.month * 100 + to.day)
        break;
      addHoliday(r, from, count, full);
    }
  };
  for (pugi::xml_node d : children(child(chosen, "WeekDays"), "WeekDay")) {
    const int type = intOf(d, "DayType", -1);
    const bool working = intOf(d, "DayWorking") == 1;
    if (type >= 1 && type <= 7) {
      const int weekday = type == 1 ? 7 : type - 1;
      r.calendar.workDayFlags[weekday] = working ? "W" : "N";
    } else if (type == 0) {
      if (working)
        workingExceptions = true;
      else
        holidaysFrom(child(d, "TimePeriod"));
    }
  }
  for (pugi::xml_node e : children(child(chosen, "Exceptions"), "Exception")) {
    if (intOf(e, "DayWorking") == 1) {
      workingExceptions = true;
      continue;
    }
    holidaysFrom(child(e, "TimePeriod"));
  }
  if (full) r.report("calendar: more than 28 holidays; the first 28 are kept");
  if (workingExceptions)
    r.report("calendar: extra working days (exceptions that work) are not held and were left out");
  sortHolidays(r.calendar);
}

// --- Resources ----------------------------------------------------------------------------

void readResources(Reader& r, pugi::xml_node p) {
  SessionState& s = r.session;
  clearResourceTable(s);
  int entry = 0, past = 0;
  std::set<std::string> codes;
  const double hoursPerPeriod = r.time->periodMinutes() / 60;
  for (pugi::xml_node res : children(child(p, "Resources"), "Resource")) {
    const int uid = intOf(res, "UID", -1);
    std::string name = textOf(res, "Name");
    if (intOf(res, "IsNull") == 1 || (uid == 0 && name.empty())) continue;  // placeholders
    if (entry >= kMaxResources) {
      ++past;
      continue;
    }
    std::string what = "resource " + std::to_string(uid) + " '" + name + "'";
    std::string code = textOf(res, "Code");
    if (code.empty()) code = textOf(res, "Initials");
    if (code.empty()) code = name;
    std::string packaged;
    for (char c : packageTextOf(code))
      if (c != ' ') packaged += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (packaged.size() > kResourceCodeWidth) {
      r.report(what + ": code '" + code + "' cut to four characters");
      packaged.resize(kResourceCodeWidth);
    }
    if (packaged.empty() || isOlderLayoutMarker(packaged) || codes.count(packaged)) {
      std::string fresh;
      for (int n = entry + 1; fresh.empty() || codes.count(fresh); ++n) fresh = "R" + std::to_string(n);
      r.report(what + ": code '" + packaged + "' " +
               (packaged.empty() ? "missing" : codes.count(packaged) ? "taken" : "not allowed") +
               ", given " + fresh);
      packaged = fresh;
    }
    codes.insert(packaged);
    ++entry;
    s.resourceCodes[entry] = packaged;
    s.resourceDescriptions[entry] = cut(r, name, kResourceDescriptionWidth, what + " description");
    const double rate = numberOf(res, "StandardRate") * hoursPerPeriod;
    std::string cost = rate == 0 ? "" : plainNumberText(rate);
    if (cost.size() > kResourceCostWidth) {
      cost = plainNumberText(std::round(rate));
      r.report(what + ": cost " + decimalText(rate) + " per period rounded to fit seven characters");
      if (cost.size() > kResourceCostWidth) cost = "9999999";
    }
    s.resourceCosts[entry] = cost;
    r.resourceOfUid[uid] = entry;
  }
  if (past > 0)
    r.report(std::to_string(past) + " resources past the 60th were left out, with their assignments");
}

// --- Tasks: one table of elements ------------------------------------------------------------

struct TaskElementReader {
  const char* element;
  std::function<void(Reader&, pugi::xml_node, Incoming&)> apply;
};

const std::vector<TaskElementReader>& taskElementReaders() {
  static const std::vector<TaskElementReader> table = {
      {"Name",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         in.task.description = cut(r, e.text().get(), kDescriptionWidth, in.label + " name");
         if (in.task.linkTask())
           r.report(in.label + ": the name begins with '" + in.task.description.substr(0, 1) +
                    "', so the package takes it as a link task to another project");
       }},
      {"WBS",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         in.task.reference = cut(r, e.text().get(), kReferenceWidth, in.label + " reference (WBS)");
       }},
      {"Duration",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         double seconds = 0;
         if (!parseDuration(e.text().get(), seconds)) {
           r.report(in.label + ": duration '" + std::string(e.text().get()) + "' unreadable, taken as 0");
           return;
         }
         pugi::xml_node task = e.parent();
         const int format = intOf(task, "DurationFormat", r.scaleFormat);
         bool converted = false;
         double periods = r.periodsOfMinutes(seconds / 60, format, converted);
         if (converted)
           r.report(in.label + ": elapsed duration converted to " + decimalText(static_cast<float>(periods)) +
                    " work periods");
         if (periods < 0) periods = 0;
         // The same division the writer multiplied by, so a duration comes back bit for bit.
         in.task.duration = static_cast<float>(seconds / (r.filePeriodMinutes() * 60));
         if (converted) in.task.duration = static_cast<float>(periods);
       }},
      {"Milestone",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         if (e.text().as_int() == 1 && in.task.duration != 0) {
           r.report(in.label + ": a milestone with a duration keeps its duration");
         }
       }},
      {"FixedCost",
       [](Reader&, pugi::xml_node e, Incoming& in) { in.task.cost = singleOf(numericValue(e.text().get())); }},
      {"PercentComplete",
       [](Reader&, pugi::xml_node e, Incoming& in) {
         in.task.percentDone = static_cast<int16_t>(std::clamp(e.text().as_int(), 0, 100));
       }},
      {"ActualFinish",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         double at = 0;
         if (!r.pointOf(e.text().get(), at)) return;
         if (intOf(e.parent(), "PercentComplete") < 100) {
           r.report(in.label + ": an actual finish below 100 percent complete is not held");
           return;
         }
         in.task.finishPeriod = static_cast<float>(at);
       }},
      {"ConstraintType",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         const int type = e.text().as_int();
         if (type == constrainttype::asSoonAsPossible) return;
         double at = 0;
         const bool dated = r.pointOf(textOf(e.parent(), "ConstraintDate"), at);
         if ((type == constrainttype::startNoEarlierThan || type == 2) && dated) {
           in.task.startPeriod = static_cast<int16_t>(std::floor(at));
           if (type == 2) r.report(in.label + ": 'must start on' taken as 'start no earlier than'");
           return;
         }
         static const char* names[] = {"as soon as possible", "as late as possible", "must start on",
                                       "must finish on", "start no earlier than", "start no later than",
                                       "finish no earlier than", "finish no later than"};
         r.report(in.label + ": constraint '" +
                  std::string(type >= 0 && type <= 7 ? names[type] : "unknown") +
                  "' is not held and was left out");
       }},
      {"PredecessorLink",
       [](Reader& r, pugi::xml_node e, Incoming& in) {
         if (intOf(e, "CrossProject") == 1) {
           r.report(in.label + ": a link to another project file was left out");
           return;
         }
         Link link;
         link.predecessorUid = intOf(e, "PredecessorUID", -1);
         link.type = intOf(e, "Type", linktype::finishStart);
         const int format = intOf(e, "LagFormat", r.scaleFormat);
         const double lag = numberOf(e, "LinkLag");
         if (format == durationformat::percent || format == durationformat::elapsedPercent) {
           link.percentLag = true;
           link.lagPercent = lag / 10;  // tenths of a percent of the predecessor's duration
           in.links.push_back(link);
           return;
         }
         bool converted = false;
         link.lagPeriods = r.periodsOfMinutes(lag / 10, format, converted);
         if (lag != 0 && (converted || format != r.scaleFormat))
           r.report(in.label + ": a lag in other units converted to " +
                    decimalText(static_cast<float>(link.lagPeriods)) + " periods");
         in.links.push_back(link);
       }},
  };
  return table;
}

}  // namespace

namespace {

// Tasks of the file in document order, summary and blank tasks settled.
std::vector<Incoming> readTasks(Reader& r, pugi::xml_node p) {
  std::vector<Incoming> tasks;
  int blanks = 0;
  // Open summaries by outline level: their links go to every task inside them.
  struct Summary {
    int uid;
    int level;
    std::vector<Link> links;
    std::vector<int> members;
    std::string label;
  };
  std::vector<Summary> open, closed;
  for (pugi::xml_node t : children(child(p, "Tasks"), "Task")) {
    if (intOf(t, "IsNull") == 1) {
      ++blanks;
      continue;
    }
    Incoming in;
    in.uid = intOf(t, "UID", -1);
    in.id = intOf(t, "ID", -1);
    in.outlineLevel = intOf(t, "OutlineLevel", 1);
    in.label = "task " + std::to_string(in.id) + " '" + textOf(t, "Name") + "'";
    while (!open.empty() && open.back().level >= in.outlineLevel) {
      closed.push_back(open.back());
      open.pop_back();
    }
    const bool summary = intOf(t, "Summary") == 1 || (in.uid == 0 && in.outlineLevel == 0);
    for (const TaskElementReader& reader : taskElementReaders())
      for (pugi::xml_node e : children(t, reader.element)) {
        if (summary && std::string(reader.element) != "PredecessorLink") continue;
        reader.apply(r, e, in);
      }
    // Where the file says the task ends; without a finish, its length is the best guess.
    if (!r.pointOf(textOf(t, "Finish"), in.fileFinish)) in.fileFinish = 1 + in.task.duration;
    if (summary) {
      open.push_back({in.uid, in.outlineLevel, in.links, {}, in.label});
      continue;
    }
    for (Summary& s : open) {
      s.members.push_back(in.uid);
      in.links.insert(in.links.end(), s.links.begin(), s.links.end());
    }
    tasks.push_back(std::move(in));
  }
  closed.insert(closed.end(), open.begin(), open.end());
  if (blanks > 0) r.report(std::to_string(blanks) + " blank (null) tasks were dropped");
  // A link to a summary becomes links to every task inside it.
  std::map<int, const Summary*> summaries;
  for (const Summary& s : closed) {
    summaries[s.uid] = &s;
    if (s.uid == 0 && s.links.empty()) {
      r.report("the project's summary task (task 0) was left out");
      continue;
    }
    r.report("summary " + s.label + " flattened: its " + std::to_string(s.members.size()) +
             " tasks stand on their own" + (s.links.empty() ? "" : " and take its links"));
  }
  for (Incoming& in : tasks) {
    std::vector<Link> links;
    for (const Link& l : in.links) {
      auto it = summaries.find(l.predecessorUid);
      if (it == summaries.end()) {
        links.push_back(l);
        continue;
      }
      for (int member : it->second->members) {
        Link copy = l;
        copy.predecessorUid = member;
        links.push_back(copy);
      }
    }
    in.links = std::move(links);
  }
  for (const pugi::xml_node& a : children(child(p, "Assignments"), "Assignment")) {
    const int taskUid = intOf(a, "TaskUID", -1);
    auto task = std::find_if(tasks.begin(), tasks.end(), [&](const Incoming& i) { return i.uid == taskUid; });
    auto resource = r.resourceOfUid.find(intOf(a, "ResourceUID", -65535));
    if (task == tasks.end() || resource == r.resourceOfUid.end()) {
      if (summaries.count(taskUid)) r.report("an assignment to summary task " + std::to_string(taskUid) + " was left out");
      continue;
    }
    task->assignments.push_back({resource->second, singleOf(numberOf(a, "Units", 1))});
  }
  return tasks;
}

// Periods of a link as a finish-to-start offset: the nearest the package can hold.
double finishToStartLag(Reader& r, const Incoming& successor, const Incoming& predecessor, const Link& l) {
  double lag = l.percentLag ? l.lagPercent / 100 * predecessor.task.duration : l.lagPeriods;
  if (l.percentLag && l.lagPercent != 0)
    r.report(successor.label + ": a lag of " + decimalText(l.lagPercent) + " percent converted to " +
             decimalText(static_cast<float>(lag)) + " periods");
  static const char* names[] = {"finish-to-finish", "finish-to-start", "start-to-finish", "start-to-start"};
  switch (l.type) {
    case linktype::finishStart: return lag;
    case linktype::startStart: lag -= predecessor.task.duration; break;
    case linktype::finishFinish: lag -= successor.task.duration; break;
    case linktype::startFinish: lag -= predecessor.task.duration + successor.task.duration; break;
    default: break;
  }
  r.report(successor.label + ": a " + std::string(l.type >= 0 && l.type <= 3 ? names[l.type] : "unknown") +
           " link from task " + std::to_string(predecessor.id) + " became finish-to-start with an offset of " +
           decimalText(static_cast<float>(lag)));
  return lag;
}

}  // namespace

ImportResult importProjectXml(std::string_view bytes, const ImportRequest& request,
                              const SessionState& configuration) {
  ImportResult result;
  auto refuse = [&](std::string message) {
    result.status = kBadData;
    result.message = std::move(message);
    result.files.clear();
    return result;
  };
  if (bytes.size() > kMaxProjectXmlBytes)
    return refuse("too large for a plan (" + std::to_string(bytes.size()) + " bytes; at most " +
                  std::to_string(kMaxProjectXmlBytes / (1024 * 1024)) + " MB are read)");

  pugi::xml_document doc;
  // parse_doctype keeps a document type declaration as a node so that it can be refused: an
  // entity could only be declared there. pugixml itself never expands or fetches entities.
  const unsigned options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
  if (!parsed)
    return refuse("not well-formed XML: " + std::string(parsed.description()) + " at byte " +
                  std::to_string(parsed.offset));
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype)
      return refuse("a document type declaration (DOCTYPE) is not accepted: Project XML has none, "
                    "and entities are never expanded");
  pugi::xml_node p = doc.document_element();
  if (!p || localName(p.name()) != "Project")
    return refuse(std::string("not Project XML: the root element is <") + (p ? p.name() : "") +
                  ">, not <Project>");

  Reader r{result, {}, {}, {}};
  SessionState& s = r.session;
  s.dataDrive = configuration.dataDrive.empty() ? "B" : configuration.dataDrive;
  s.formatVersion = configuration.formatVersion.empty() ? "2.0" : configuration.formatVersion;
  s.installationText = configuration.installationText;
  s.projectFile = request.projectPath;
  s.projectVersion = "2.0";
  readHeader(r, p, request);
  readCalendar(r, p);
  alignStartToScale(s);
  CalendarInput consumed = r.calendar;
  rebuildProjectCalendar(s, consumed);
  r.time = std::make_unique<PlanTime>(s, r.calendar);
  readResources(r, p);

  std::vector<Incoming> tasks = readTasks(r, p);
  if (static_cast<int>(tasks.size()) > kMaxTasks)
    return refuse(std::to_string(tasks.size()) + " tasks: the package holds at most " +
                  std::to_string(kMaxTasks) + " in a project");

  // Numbers: the file's IDs when they fit, else 1, 2, 3 ... in the file's order.
  std::set<int> ids;
  bool idsFit = true;
  for (const Incoming& in : tasks) idsFit = idsFit && in.id >= 1 && in.id <= kMaxTasks && ids.insert(in.id).second;
  std::map<int, std::size_t> indexOfUid;
  std::vector<int> numberOf(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    numberOf[i] = idsFit ? tasks[i].id : static_cast<int>(i + 1);
    indexOfUid[tasks[i].uid] = i;
  }
  if (!idsFit && !tasks.empty())
    r.report("task IDs outside 1-250 or repeated: the tasks were numbered 1 to " + std::to_string(tasks.size()) +
             " in the file's order");

  // Links: finish-to-start offsets, ten at most, one offset per task.
  std::vector<std::vector<std::size_t>> predecessors(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    Incoming& in = tasks[i];
    std::vector<std::pair<std::size_t, double>> links;
    for (const Link& l : in.links) {
      auto it = indexOfUid.find(l.predecessorUid);
      if (it == indexOfUid.end() || it->second == i) {
        r.report(in.label + ": a link to task UID " + std::to_string(l.predecessorUid) +
                 " (not in the plan) was left out");
        continue;
      }
      if (std::any_of(links.begin(), links.end(), [&](auto& x) { return x.first == it->second; })) continue;
      links.push_back({it->second, finishToStartLag(r, in, tasks[it->second], l)});
    }
    if (links.size() > kDependencySlots) {
      // The ten that finish last decide the start; the others are left out.
      std::stable_sort(links.begin(), links.end(), [&](auto& a, auto& b) {
        return tasks[a.first].fileFinish + a.second > tasks[b.first].fileFinish + b.second;
      });
      r.report(in.label + ": " + std::to_string(links.size()) +
               " predecessors; the ten that finish last were kept");
      links.resize(kDependencySlots);
    }
    if (!links.empty()) {
      double offset = links.front().second;
      bool differ = false;
      for (auto& l : links) {
        differ = differ || l.second != offset;
        offset = std::max(offset, l.second);
      }
      const double whole = std::round(offset);
      if (differ)
        r.report(in.label + ": its links have different lags; the task takes the largest, " +
                 decimalText(static_cast<float>(whole)) + " periods, as its offset");
      else if (std::fabs(whole - offset) > 1e-6)
        r.report(in.label + ": an offset of " + decimalText(static_cast<float>(offset)) +
                 " periods rounded to " + decimalText(static_cast<float>(whole)));
      in.task.offset = static_cast<int16_t>(std::clamp(whole, -32767.0, 32767.0));
    }
    for (auto& l : links) predecessors[i].push_back(l.first);
    // Resources: five slots.
    if (in.assignments.size() > kResourceSlots) {
      r.report(in.label + ": " + std::to_string(in.assignments.size()) +
               " resources assigned; the first five were kept");
      in.assignments.resize(kResourceSlots);
    }
    for (std::size_t k = 0; k < in.assignments.size(); ++k) {
      std::string code = s.resourceCodes[in.assignments[k].first];
      code.resize(kResourceCodeWidth, ' ');
      in.task.resourceCodes[k + 1] = code;
      in.task.resourceQuantities[k + 1] = in.assignments[k].second;
    }
    for (std::size_t k = in.assignments.size() + 1; k <= kResourceSlots; ++k)
      in.task.resourceCodes[k] = std::string(kResourceCodeWidth, ' ');
  }

  // Order: the file's, with every task moved after its predecessors.
  std::vector<std::size_t> order;
  std::vector<bool> placed(tasks.size(), false);
  while (order.size() < tasks.size()) {
    bool progress = false;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      if (placed[i]) continue;
      if (!std::all_of(predecessors[i].begin(), predecessors[i].end(), [&](std::size_t q) { return placed[q]; }))
        continue;
      placed[i] = true;
      order.push_back(i);
      progress = true;
      break;  // start again from the top: the file's order wins wherever it can
    }
    if (!progress) return refuse("the links of the plan go round in a circle; the package cannot schedule it");
  }
  for (std::size_t k = 0; k < order.size(); ++k)
    if (order[k] != k) {
      r.report("tasks were moved so that every task stands after its predecessors");
      break;
    }

  auto table = std::make_unique<TaskTable>();
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    const std::size_t i = order[pos];
    Task& t = table->task(numberOf[i]);
    t = tasks[i].task;
    for (std::size_t k = 0; k < predecessors[i].size(); ++k)
      t.dependencies[k + 1] = static_cast<int16_t>(numberOf[predecessors[i][k]]);
    normaliseDependencies(t);
    table->displayOrder[pos + 1] = static_cast<int16_t>(numberOf[i]);
    table->highestTask = std::max(table->highestTask, numberOf[i]);
  }
  table->taskCount = static_cast<int>(order.size());
  computeSchedule(*table, s.periodCount);
  if (r.foldedDates)
    r.report("dates outside 1980-1989 were taken into that decade by the last digit of their year");
  if (request.calendarName.empty())
    r.report("the plan's calendar was not written (give --calendar NAME); the project names CALENDAR");
  if (request.resourceName.empty())
    r.report("the plan's resources were not written (give --resources NAME); the project names RESOURCE");

  computeProjectTotals(*table, s);
  if (!request.calendarName.empty()) {
    CalendarInput sorted = r.calendar;
    sortHolidays(sorted);
    result.files.push_back({calendarPath(request.calendarName, s), calendarFileText(sorted, s)});
  }
  if (!request.resourceName.empty())
    result.files.push_back({resourcePath(request.resourceName, s), resourceFileText(s)});
  result.files.push_back({taskFileName(request.projectPath), taskFileBytes(*table, s)});
  std::map<int, int> numberOfUid;
  for (std::size_t i = 0; i < tasks.size(); ++i) numberOfUid[tasks[i].uid] = numberOf[i];
  addImportedBaselines(p, numberOfUid, *table, *r.time, r.filePeriodMinutes(), s, request.projectPath,
                       result);
  result.files.push_back({request.projectPath, projectFileBytes(s)});
  return result;
}

}  // namespace kv6::exchange
