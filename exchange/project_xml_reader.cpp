// Project XML in. The bytes are checked first (size, encoding, UTF-8, how many elements), then
// the elements are counted and the plan refused before anything is built when it is larger
// than the package could ever hold. The project header and the plan's dates come next: one
// move of whole weeks takes the whole plan into the package's decade. Then the calendar and
// the resources (the calendar decides what a date and a duration are in periods), one table
// that says element by element what each task element becomes, and links, numbering and order;
// the files are made with the package's own writers. Whatever the package cannot hold is named
// once per kind, with a count.
#include "exchange/project_xml_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <queue>
#include <set>
#include <stdexcept>
#include <unordered_map>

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

bool parseDuration(std::string_view text, double& seconds, const DurationUnits& units, bool* datePart) {
  text = xmlTrimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  if (i >= text.size() || text[i] != 'P') return false;
  ++i;
  bool inTime = false, any = false, dated = false;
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
    double value = 0;
    if (i >= text.size() || !readXmlNumber(text.substr(start, i - start), value)) return false;
    const char unit = text[i++];
    if (inTime && unit == 'H') total += value * 3600;
    else if (inTime && unit == 'M') total += value * 60;
    else if (inTime && unit == 'S') total += value;
    else if (!inTime && unit == 'D') total += value * units.secondsPerDay, dated = dated || value != 0;
    else if (!inTime && unit == 'M' && (value == 0 || units.secondsPerMonth > 0))
      total += value * units.secondsPerMonth, dated = dated || value != 0;
    // Years have no length in the file's units: only none of them ("P0Y0M1DT0H0M0S") is read.
    else if (inTime || unit != 'Y' || value != 0) return false;
    any = true;
  }
  if (!any || !std::isfinite(total)) return false;
  seconds = negative ? -total : total;
  if (datePart) *datePart = dated;
  return true;
}

namespace {

constexpr int kBadData = exitstatus::badData;
constexpr int kNameWidth = 40, kLeaderWidth = 25, kResourceDescriptionWidth = 20,
              kResourceCostWidth = 7;

// What the package's fields hold (the widths of the task form: duration 6 characters, offset
// 3, cost 7, quantity 6).
constexpr double kMaxDuration = kMaxDurationPeriods, kMinOffset = -99, kMaxOffset = 999,
                 kMinCost = -999999, kMaxCost = 9999999, kMaxQuantity = 999999;

// Bounds checked before anything is built: a plan of the package never comes near them, and
// past them the work would only grow.
constexpr std::size_t kMaxTags = 1'000'000, kMaxTaskElements = 5000, kMaxLinks = 20000,
                      kMaxAssignments = 20000, kMaxResourceElements = 5000;
constexpr int kMaxOutlineLevel = 100;

// The element's name without a namespace prefix.
const char* localName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}
// Whether the file being read declares a namespace prefix ("xmlns:"): without one no element
// name can carry a prefix, and names are compared as they are. Set for each file before its
// elements are read (an import reads one file at a time).
bool prefixesDeclared = true;

bool named(pugi::xml_node n, std::string_view name) {
  if (n.type() != pugi::node_element) return false;
  const char* full = n.name();
  if (full[0] == name[0] && std::strncmp(full, name.data(), name.size()) == 0 && full[name.size()] == 0) return true;
  if (!prefixesDeclared) return false;
  const char* colon = std::strchr(full, ':');
  return colon && std::string_view(colon + 1) == name;
}

// The child element of that local name (any namespace prefix).
pugi::xml_node child(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (named(c, name)) return c;
  return {};
}
template <typename F>
void forChildren(pugi::xml_node parent, std::string_view name, F f) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (named(c, name)) f(c);
}
std::string textOf(pugi::xml_node parent, std::string_view name) {
  pugi::xml_node c = child(parent, name);
  return c ? std::string(c.text().get()) : std::string();
}
double numberOf(pugi::xml_node parent, std::string_view name, double fallback = 0) {
  const pugi::xml_node c = child(parent, name);
  const char* t = c ? c.text().get() : "";
  if (!*t) return fallback;
  const double v = numericValue(t);
  return std::isfinite(v) ? v : fallback;
}
int intOfText(const char* t, int fallback);
int intOf(pugi::xml_node parent, std::string_view name, int fallback = 0) {
  const pugi::xml_node c = child(parent, name);
  return intOfText(c ? c.child_value() : "", fallback);
}

// The elements the reader asks an index for by name, numbered: they are found through one small
// array, without comparing names. Their names, in the same order:
enum class Field : int {
  uid, id, isNull, summary, outlineLevel, active, name, start, finish, durationFormat,  // a task's
  percentComplete, constraintDate,
  predecessorUid, crossProject, type, linkLag, lagFormat,  // a link's
  taskUid, resourceUid, units, notes,                      // an assignment's
  count
};
constexpr std::array<std::string_view, static_cast<std::size_t>(Field::count)> kFieldNames = {
    "UID", "ID", "IsNull", "Summary", "OutlineLevel", "Active", "Name", "Start", "Finish", "DurationFormat",
    "PercentComplete", "ConstraintDate",
    "PredecessorUID", "CrossProject", "Type", "LinkLag", "LagFormat",
    "TaskUID", "ResourceUID", "Units", "Notes"};

// Every element name the reader looks for, each with a small number, so that a child element
// is found by its name through one array instead of a search among its siblings.
class ElementNames {
 public:
  static constexpr std::size_t kCapacity = 192;
  // One bit for each name's number: the set of names an element has among its children.
  using Set = std::array<std::uint64_t, kCapacity / 64>;
  // The number an index gives the second and later elements of one name (a name it may repeat
  // aside) in place of their name's: no name has it, and a task's reader passes them over.
  static constexpr int kRepeated = static_cast<int>(kCapacity) - 1;
  // `repeatable`: the names an element may have more than once (its links, custom values ...).
  ElementNames(const std::vector<std::string_view>& names, const std::vector<std::string_view>& repeatable) {
    slots_.fill(-1);
    for (std::string_view n : names) {
      if (n.empty() || id(n) >= 0) continue;
      if (n.find(':') != std::string_view::npos) throw std::logic_error("an element name of the reader's table has a prefix");
      if (count_ == kRepeated) throw std::logic_error("too many element names for the reader's table");
      std::size_t slot = hash(n) & kMask;
      while (slots_[slot] >= 0) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<std::int16_t>(count_);
      names_[count_++] = n;
    }
    for (std::string_view n : repeatable)
      if (const int at = id(n); at >= 0) repeatable_[static_cast<std::size_t>(at) / 64] |= std::uint64_t{1} << (at % 64);
  }
  std::string_view name(int id) const { return names_[static_cast<std::size_t>(id)]; }
  const Set& repeatable() const { return repeatable_; }
  // The name's number, or -1 for a name the reader never looks for.
  int id(std::string_view name) const {
    if (name.empty()) return -1;
    for (std::size_t slot = hash(name) & kMask;; slot = (slot + 1) & kMask) {
      const int at = slots_[slot];
      if (at < 0) return -1;
      const std::string_view s = names_[static_cast<std::size_t>(at)];
      if (s.size() == name.size() && std::memcmp(s.data(), name.data(), name.size()) == 0) return at;
    }
  }
  // The number of an element's name (`full`, as the file has it), without its namespace prefix
  // when `local`: as id(nameOf(element, local)). No name of the table has a prefix, so a name
  // found as it is has none, and the prefix is looked for only in a name not found.
  int localId(const char* full, bool local) const {
    const int whole = id(full);
    if (whole >= 0 || !local) return whole;
    const char* colon = std::strchr(full, ':');
    return colon ? id(colon + 1) : -1;
  }

 private:
  static constexpr std::size_t kSlots = 1024, kMask = kSlots - 1;
  // Length and three letters tell the names apart well enough for a table this sparse.
  static std::size_t hash(std::string_view n) {
    const auto* c = reinterpret_cast<const unsigned char*>(n.data());
    const std::size_t size = n.size();
    return (size << 5) ^ c[0] ^ (std::size_t{c[size / 2]} << 2) ^ (std::size_t{c[size - 1]} << 4);
  }
  // The slots hold the numbers of the names (-1: free) and the names are kept apart, in the
  // order of their numbers: some 5 KB, two pages of memory where slots holding the names
  // themselves took six.
  std::array<std::int16_t, kSlots> slots_;
  std::array<std::string_view, kCapacity> names_{};
  std::size_t count_ = 0;
  Set repeatable_{};
};
const ElementNames& elementNames();  // the names of the task table and the few others read

// An element's name as it is compared: without its namespace prefix when `local`.
std::string_view nameOf(pugi::xml_node c, bool local) {
  const char* full = c.name();
  if (local)
    if (const char* colon = std::strchr(full, ':')) return colon + 1;
  return full;
}

// The child elements of one element by local name, read once: a task's elements are asked for
// many times each. Each keeps the number of its name, so that what the reader does with it is
// looked up once; the names asked for most are found through one small array.
class ChildIndex {
 public:
  struct Entry {
    int id;  // in elementNames(), -1: a name the reader never looks for
    pugi::xml_node node;
  };
  ChildIndex() = default;
  // `local`: elements are found by their local name (any namespace prefix); else, as `named`
  // finds them, by the local name only in a file that declares prefixes. `memory`: where the
  // list of the elements is kept, at its exact length; `scratch`: where it is gathered first
  // (one vector for many indexes, so that its room is made once).
  ChildIndex(pugi::xml_node parent, bool local, std::pmr::memory_resource* memory, std::vector<Entry>& scratch)
      : entries_(memory) {
    gather(parent, local, scratch);
    entries_.assign(scratch.begin(), scratch.end());
  }
  // The index of another element, keeping the room already made.
  void assign(pugi::xml_node parent, bool local) {
    // An assignment has some 10 elements, a task some 20 to 60.
    if (entries_.capacity() == 0) entries_.reserve(32);
    gather(parent, local, entries_);
  }
  pugi::xml_node operator[](Field f) const {
    const std::uint32_t at = first_[static_cast<std::size_t>(f)];
    return at ? entries_[at - 1].node : pugi::xml_node();
  }
  // The name of an element of the index, as it is compared.
  std::string_view nameOf(const Entry& e) const { return exchange::nameOf(e.node, local_); }
  const std::pmr::vector<Entry>& all() const { return entries_; }
  pugi::xml_node parent() const { return parent_; }
  // Whether an element of a name the reader knows comes more than once (a name it may repeat
  // aside), and the names that do: the entries of the second and later of each have the number
  // ElementNames::kRepeated, so that only the first of each is read.
  bool anyRepeated() const { return anyRepeated_; }
  bool repeatedName(int id) const {
    return id >= 0 && (repeated_[static_cast<std::size_t>(id) / 64] >> (id % 64) & 1) != 0;
  }
  template <typename F>
  void forRepeatedNames(F f) const {
    for (std::size_t id = 0; id < ElementNames::kCapacity; ++id)
      if (repeatedName(static_cast<int>(id))) f(elementNames().name(static_cast<int>(id)));
  }

 private:
  // The names with the first numbers, those asked for by name (see elementNames()).
  static constexpr int kDirect = static_cast<int>(Field::count);
  std::pmr::vector<Entry> entries_;
  std::array<std::uint32_t, kDirect> first_{};  // position + 1 of the first of each such name
  pugi::xml_node parent_;
  ElementNames::Set repeated_{};                 // the names that came more than once
  bool anyRepeated_ = false;
  bool local_ = true;

  // The elements of `parent` into `out`, and the first of each name asked for by name.
  template <typename List>
  void gather(pugi::xml_node parent, bool local, List& out) {
    first_.fill(0);
    out.clear();
    parent_ = parent;
    local_ = local || prefixesDeclared;
    const ElementNames& names = elementNames();
    // The names met so far, one bit each: a fixed set on the stack, nothing made per element.
    ElementNames::Set seen{};
    repeated_ = {};
    anyRepeated_ = false;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
      // Inside an element only elements have a name (the text, comment and CDATA nodes have
      // none, and the parser refuses declarations and document types there).
      const char* name = c.name();
      if (*name == 0) continue;
      const int id = names.localId(name, local_);
      out.push_back({id, c});
      if (id < 0) continue;
      const auto at = static_cast<unsigned>(id);
      std::uint64_t& word = seen[at / 64];
      const std::uint64_t bit = std::uint64_t{1} << (at % 64);
      if (word & bit) [[unlikely]] {
        if ((names.repeatable()[at / 64] & bit) == 0) {
          repeated_[at / 64] |= bit;
          anyRepeated_ = true;
          out.back().id = ElementNames::kRepeated;
        }
        continue;
      }
      word |= bit;
      if (at < kDirect) first_[at] = static_cast<std::uint32_t>(out.size());
    }
  }
};
// An element's text (`t`, "" for none) as a whole number (`fallback` for no text and past two
// thousand million).
int intOfText(const char* t, int fallback) {
  if (!*t) return fallback;
  // One to nine digits alone, with a minus sign or not (nearly every number of the file): the
  // integer they spell, read up to the text's terminating zero without measuring it first.
  const bool negative = *t == '-';
  const char* digits = t + (negative ? 1 : 0);
  int whole = 0, n = 0;
  for (; n < 9 && digits[n] >= '0' && digits[n] <= '9'; ++n) whole = whole * 10 + (digits[n] - '0');
  if (n > 0 && digits[n] == 0) return negative ? -whole : whole;
  // The schema's booleans (Summary, Active, IsNull, DayWorking ...) are 1 and 0, or the words.
  if (const std::string_view word = xmlTrimmed(t); word == "true" || word == "false") return word == "true" ? 1 : 0;
  const double v = numericValue(t);
  if (!std::isfinite(v) || v > 2e9 || v < -2e9) return fallback;
  return static_cast<int>(std::lround(v));
}
int intOfText(pugi::xml_node c, int fallback) { return intOfText(c ? c.child_value() : "", fallback); }

// The text of a child element of an index (empty when there is none), and it as numbers.
std::string_view textView(const ChildIndex& ix, Field f) {
  pugi::xml_node c = ix[f];
  return c ? std::string_view(c.child_value()) : std::string_view();
}
int intOf(const ChildIndex& ix, Field f, int fallback = 0) { return intOfText(ix[f], fallback); }

// Keeps only the last digit of the year and puts it in the eighties: 1 January 1986 gives
// "010186", and a year ending in 3 gives 83. The added 10 keeps the digit positive even for a
// negative year.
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
  // Stays a UID of the file until importProjectXml looks it up. A UID that belongs to a summary is
  // replaced before that, in readTasks, by the UIDs of the tasks inside it.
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
  pugi::xml_node element;  // the task's element in the file
  std::string label;  // "task 12 'Frame walls'" for the report lines
  Task task;
  std::vector<Link> links;
  std::vector<std::size_t> summaries;  // indices of the summaries the task stands in
  double fileStart = -1;       // the file's start as a point of the schedule (-1: none)
  double fileFinish = 0;       // the file's finish as a point of the schedule (to choose links)
  double constraintAt = -1;    // a start-no-earlier-than point (-1: none)
  double actualStart = -1;     // the ActualStart point (-1: none)
  struct Assignment {
    int entry;             // the resource's entry
    float quantity;
    double materialUnits;  // the units of a material, or -1
    double units;          // as the file gives them
  };
  std::vector<Assignment> assignments;
};

struct Summary {
  int uid;
  int level;
  std::vector<Link> links;
  std::vector<std::size_t> members;  // task indices
  std::string label;
};

// Things of one kind that were not taken as they were: one line, with a count and the first
// few of them.
struct Tally {
  std::string kind;
  int count = 0;
  std::vector<std::string> examples;
};

// An element given twice or more where the format has one (two names of a task, two types of a
// link): the first of each counts.
constexpr const char* kRepeatedElements = "elements given more than once: the first of each was read, the others left out";

// A value of the file as a line shows it, quoted: its first 24 bytes, "..." for the rest.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kShown = 24;
  return "'" + visibleText(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}

struct Reader;
// The lines for the elements an index has more than once (`what`: the task, with "PredecessorLink"
// or "Assignment" after it for theirs). Apart from the readers, which call them seldom.
[[gnu::cold, gnu::noinline]] void tallyRepeated(Reader& r, const ChildIndex& index, const std::string& what);
[[gnu::cold, gnu::noinline]] void tallyRepeated(Reader& r, const std::string& what, std::string_view element);

struct Reader {
  ImportResult& result;
  SessionState session;
  CalendarInput calendar;
  std::unique_ptr<PlanTime> time;
  // The day numbers of the calendar's first period and of its last day (see setTime).
  long long firstDayNumber = 0, lastDayNumber = 0;
  void setTime(std::unique_ptr<PlanTime> planTime) {
    time = std::move(planTime);
    firstDayNumber = civilDayNumber(time->dateOfPeriod(1));
    lastDayNumber = civilDayNumber(time->lastDay());
  }
  // The file's own working time, which its durations and lags are counted in.
  double fileMinutesPerDay = kMinutesPerDay, fileMinutesPerWeek = 5 * kMinutesPerDay,
         fileDaysPerMonth = 20;
  int scaleFormat = durationformat::days;
  long long moveDays = 0;  // the one move of every date of the file
  std::unordered_map<int, int> resourceOfUid;  // resource UID -> entry 1..60
  std::set<int> materialEntries;               // entries of material resources
  std::vector<Tally> tallies;
  std::map<std::string, int> otherElements;  // task elements not read, by name
  int datesBefore = 0, datesAfter = 0;

  void report(std::string line) { result.reports.push_back(visibleText(line)); }
  // Lines for links converted one by one: a link of a summary is converted for each of its tasks,
  // so a file of a few links could ask for millions. Past the first kLinkLines the rest are
  // counted (reportLinksPast gives their line).
  static constexpr int kLinkLines = 200;
  int linkLines = 0;
  bool roomForLinkLine() { return ++linkLines <= kLinkLines; }
  void reportLinksPast() {
    if (linkLines > kLinkLines)
      report(std::to_string(linkLines - kLinkLines) + " more conversions of links (to finish-to-start, or of a percent lag) "
             "were made as the " + std::to_string(kLinkLines) + " lines above say, without a line each");
  }
  // A number of the plan, the text of `element` (`what` names where it is): `fallback` when
  // the element has no text, and when its text is not a number (one line for them all: the
  // package's own reading of "1,5" would be 1, of "0x10" 0).
  double numberIn(std::string_view text, std::string_view element, double fallback, const std::string& what) {
    double value = fallback;
    if (xmlTrimmed(text).empty() || readXmlNumber(text, value)) return value;
    tally("numbers that could not be read, left out", what + " " + std::string(element) + " " + excerpt(text));
    return fallback;
  }
  double numberIn(pugi::xml_node element, double fallback, const std::string& what) {
    return element ? numberIn(element.child_value(), localName(element.name()), fallback, what) : fallback;
  }
  void tally(const std::string& kind, const std::string& example = {}) {
    auto it = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& t) { return t.kind == kind; });
    if (it == tallies.end()) it = tallies.insert(tallies.end(), Tally{kind, 0, {}});
    ++it->count;
    if (!example.empty() && it->examples.size() < 3) it->examples.push_back(example);
  }
  void reportTallies() {
    for (const Tally& t : tallies) {
      std::string line = t.kind + ": " + std::to_string(t.count);
      if (!t.examples.empty()) {
        line += " (";
        for (std::size_t i = 0; i < t.examples.size(); ++i) line += (i ? ", " : "") + t.examples[i];
        line += t.count > static_cast<int>(t.examples.size()) ? ", ...)" : ")";
      }
      report(line);
    }
    tallies.clear();
  }

  double filePeriodMinutes() const {
    if (session.timeScale == "W") return fileMinutesPerWeek;
    if (session.timeScale == "M") return fileDaysPerMonth * fileMinutesPerDay;
    return fileMinutesPerDay;
  }
  // The working time of each weekday (1 = Monday .. 7 = Sunday) where the calendar gives other
  // hours than the usual 08:00-12:00 and 13:00-17:00: spans of minutes from midnight (none: the
  // usual hours, or a day off).
  std::array<std::vector<std::pair<int, int>>, 8> ownHours;
  bool anyOwnHours = false;
  // A date of the file, moved with the whole plan; on a day of the calendar's own hours, its
  // time of day is taken as its share of that day's working time (the package's day is one
  // period, whatever its hours).
  bool dateOf(std::string_view text, DateTime& out) const {
    if (!parseIsoDateTime(text, out)) return false;
    out = movedByDays(out, moveDays);
    if (anyOwnHours) toUsualHours(out);
    return true;
  }
  void toUsualHours(DateTime& t) const {
    const std::vector<std::pair<int, int>>& spans = ownHours[static_cast<std::size_t>(weekdayOfDate(t))];
    const double at = t.hour * 60 + t.minute + t.second / 60.0;
    double worked = 0, day = 0;
    for (const auto& [from, to] : spans) {
      day += to - from;
      worked += std::clamp(at, static_cast<double>(from), static_cast<double>(to)) - from;
    }
    if (day > 0) timeAfterWork(worked / day * kMinutesPerDay, t);
  }
  // A date of the plan (the text of `element`, of the task `what`) as a point of the schedule,
  // as pointOf; false when the element has no text, and when its text is not a date (one line for
  // them all).
  bool datePointIn(std::string_view text, std::string_view element, const std::string& what, double& out) {
    if (xmlTrimmed(text).empty() || pointOf(text, out)) return !xmlTrimmed(text).empty();
    tally("dates that could not be read, left out", what + " " + std::string(element) + " " + excerpt(text));
    return false;
  }
  // A date of the file as a point of the schedule; dates the calendar does not reach are
  // counted (they are taken as its first or last period).
  // `counted`: false for the dates of baselines, which the lines about the plan's own dates do
  // not count.
  bool pointOf(std::string_view text, double& out, bool counted = true) {
    DateTime t;
    if (!dateOf(text, t)) return false;
    const long long day = civilDayNumber(t);
    if (counted && day < firstDayNumber) ++datesBefore;
    if (counted && day > lastDayNumber) ++datesAfter;
    out = time->pointOf(t);
    return true;
  }
  // What a day and a month of a duration's date part ("P2D") are: the tools write hours, so a
  // day there is the file's working day (MinutesPerDay) and a month DaysPerMonth of them; in an
  // elapsed format, 24 hours and 30 days.
  DurationUnits durationUnits(int format) const {
    if (elapsedFormat(format)) return {86400, 30 * 86400};
    return {fileMinutesPerDay * 60, fileDaysPerMonth * fileMinutesPerDay * 60};
  }
  std::string datePartKind() const {
    return "durations counting days or months (as P2D) read in working days of " + decimalText(fileMinutesPerDay) +
           " minutes and months of " + decimalText(fileDaysPerMonth) + " days (elapsed: 24 hours and 30 days)";
  }
  // Work minutes (or elapsed minutes, for an elapsed format) in periods.
  double periodsOfMinutes(double minutes, int format, bool& converted) const {
    if (elapsedFormat(format)) {
      converted = true;
      const double workDays = minutes / 1440.0 * time->workDaysPerWeek() / 7.0;
      return workDays * fileMinutesPerDay / filePeriodMinutes();
    }
    return minutes / filePeriodMinutes();
  }
};

[[gnu::cold, gnu::noinline]] void tallyDatePart(Reader& r, const std::string& what) { r.tally(r.datePartKind(), what); }

void tallyRepeated(Reader& r, const std::string& what, std::string_view element) {
  r.tally(kRepeatedElements, what + " " + std::string(element));
}
void tallyRepeated(Reader& r, const ChildIndex& index, const std::string& what) {
  index.forRepeatedNames([&](std::string_view name) { tallyRepeated(r, what, name); });
}

std::string quoted(const std::string& utf8) { return "'" + visibleText(utf8) + "'"; }

// The text in the package's characters, at most `width` of them; `what` (the label, then `more`)
// names it in the lines that say what was changed.
std::string cut(Reader& r, std::string_view utf8, std::size_t width, const std::string& what,
                std::string_view more = {}) {
  bool substituted = false;
  std::string text = packageTextOf(utf8, &substituted);
  if (substituted) r.tally("characters the package does not have, stored as '?'", what + std::string(more));
  if (text.size() > width) {
    r.report(what + std::string(more) + ": cut to " + std::to_string(width) + " characters ('" +
             utf8OfPackageText(text.substr(0, width)) + "')");
    text.resize(width);
  }
  return text;
}

// A number held within the package's limits; a value outside them gives one line that says what
// was stored.
double heldWithin(Reader& r, double value, double lo, double hi, const std::string& what,
                  std::string_view more = {}) {
  if (value >= lo && value <= hi) return value;
  const double stored = value < lo ? lo : hi;
  r.report(what + std::string(more) + " of " + plainNumberText(value, Precision::double_) + " is outside " +
           decimalText(lo) + " to " + decimalText(hi) + ": " + decimalText(stored) + " was stored");
  return stored;
}

// --- The bytes ------------------------------------------------------------------------------

// UTF-16 by its byte order mark or by the zero bytes around the first "<".
pugi::xml_encoding utf16Of(std::string_view b) {
  auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
  if (at(0) == 0xFF && at(1) == 0xFE) return pugi::encoding_utf16_le;
  if (at(0) == 0xFE && at(1) == 0xFF) return pugi::encoding_utf16_be;
  if (at(0) == '<' && at(1) == 0 && at(2) != 0x100u) return pugi::encoding_utf16_le;
  if (at(0) == 0 && at(1) == '<') return pugi::encoding_utf16_be;
  return pugi::encoding_auto;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The encoding the XML declaration names, in lower case ("" without one). Only the declaration
// is parsed, so that the whole text can then be parsed in place in the encoding it names.
std::string declaredEncoding(std::string_view bytes, unsigned options) {
  std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
  if (bytes.compare(at, 5, "<?xml") != 0) return "";
  const std::size_t end = bytes.find("?>", at);
  if (end == std::string_view::npos) return "";
  pugi::xml_document declaration;
  declaration.load_buffer(bytes.data(), end + 2, options | pugi::parse_fragment, pugi::encoding_utf8);
  const pugi::xml_node d = declaration.first_child();
  return d.type() == pugi::node_declaration ? lowered(d.attribute("encoding").value()) : "";
}

// How many times `c` occurs in `text`: sixteen bytes at a time, compared with `c` all at once
// (the compiler's vector types: one instruction each where the machine has them). Each lane of
// `hits` counts the matches at its place over at most 127 blocks, then the lanes are added up.
std::size_t countOf(std::string_view text, char c) {
  using Lanes = signed char __attribute__((vector_size(16)));
  const Lanes pattern = Lanes{} + static_cast<signed char>(c);
  std::size_t n = 0, i = 0;
  while (i + 16 <= text.size()) {
    Lanes hits{};
    for (int block = 0; block < 127 && i + 16 <= text.size(); ++block, i += 16) {
      Lanes bytes;
      std::memcpy(&bytes, text.data() + i, 16);
      hits -= bytes == pattern;  // a match is a lane of all ones (-1)
    }
    for (int lane = 0; lane < 16; ++lane) n += static_cast<std::size_t>(hits[lane]);
  }
  for (; i < text.size(); ++i) n += text[i] == c ? 1 : 0;
  return n;
}

// --- Counting before building ------------------------------------------------------------------

struct Counts {
  std::size_t taskElements = 0, tasks = 0, links = 0, assignments = 0, resources = 0;
  int deepest = 0;
  std::vector<ChildIndex> taskIndex;  // the elements of each task, in the file's order
};

// `memory`: where the indexes of the tasks keep their lists (one place for them all, released
// with the import, instead of one allocation for each task).
Counts countPlan(pugi::xml_node p, std::pmr::memory_resource* memory) {
  Counts c;
  std::vector<ChildIndex::Entry> scratch;
  forChildren(child(p, "Tasks"), "Task", [&](pugi::xml_node task) {
    ++c.taskElements;
    // Past the bound the plan is refused: the task is counted, not kept (its index is released
    // at once).
    std::optional<ChildIndex> counted;
    const ChildIndex& t = c.taskElements > kMaxTaskElements
                              ? counted.emplace(task, true, std::pmr::new_delete_resource(), scratch)
                              : c.taskIndex.emplace_back(task, true, memory, scratch);
    const bool summary = intOf(t, Field::summary) == 1 || (intOf(t, Field::uid, -1) == 0 && intOf(t, Field::outlineLevel, 1) == 0);
    if (intOf(t, Field::isNull) != 1 && !summary && intOf(t, Field::active, 1) != 0) ++c.tasks;
    c.deepest = std::max(c.deepest, intOf(t, Field::outlineLevel, 1));
    static const int link = elementNames().id("PredecessorLink");
    for (const ChildIndex::Entry& e : t.all()) c.links += e.id == link ? 1 : 0;
  });
  forChildren(child(p, "Assignments"), "Assignment", [&](pugi::xml_node) { ++c.assignments; });
  forChildren(child(p, "Resources"), "Resource", [&](pugi::xml_node) { ++c.resources; });
  return c;
}

// --- Project header, dates and calendar --------------------------------------------------------

void readHeader(Reader& r, pugi::xml_node p, const ImportRequest& request) {
  SessionState& s = r.session;
  std::string title = textOf(p, "Title");
  if (title.empty()) title = textOf(p, "Name");
  s.projectName = cut(r, title, kNameWidth, "project name");
  s.projectLeader = cut(r, textOf(p, "Manager"), kLeaderWidth, "project leader");
  const int format = intOf(p, "DurationFormat", durationformat::days);
  s.timeScale = format == durationformat::weeks || format == durationformat::elapsedWeeks ? "W"
                : format == durationformat::months || format == durationformat::elapsedMonths ? "M"
                                                                                           : "D";
  r.scaleFormat = durationFormatOfScale(s.timeScale);
  // What the file's durations are in: a value no day, week or month can have, or no number,
  // gives the usual one, with a line.
  auto working = [&](const char* element, double usual, double most) {
    const double v = r.numberIn(child(p, element), usual, "the project");
    if (v >= 1 && v <= most) return v;
    r.report(std::string("the project's ") + element + " of " + plainNumberText(v, Precision::double_) +
             " is outside 1 to " + decimalText(most) + ": " + decimalText(usual) + " was taken");
    return usual;
  };
  r.fileMinutesPerDay = working("MinutesPerDay", kMinutesPerDay, 1440);
  r.fileMinutesPerWeek = working("MinutesPerWeek", 5 * r.fileMinutesPerDay, 10080);
  r.fileDaysPerMonth = working("DaysPerMonth", 20, 31);
  s.calendarFile = request.calendarName.empty() ? "CALENDAR" : request.calendarName;
  s.resourceFile = request.resourceName.empty() ? "RESOURCE" : request.resourceName;
  s.criticalPath = "Y";
  s.quickPrintReport = "";
}

// The plan's start and its last date, as the file has them (real dates): the project's start
// date (else the earliest task start), and the latest of its finish date and the tasks' finishes.
struct PlanSpan {
  bool known = false;
  DateTime start, finish;
};

PlanSpan spanOf(pugi::xml_node p, const std::vector<ChildIndex>& taskIndex) {
  PlanSpan span;
  DateTime t;
  auto later = [](const DateTime& a, const DateTime& b) { return daysBetween(b, a) > 0; };
  bool haveStart = parseIsoDateTime(textOf(p, "StartDate"), span.start);
  bool haveFinish = parseIsoDateTime(textOf(p, "FinishDate"), span.finish);
  for (const ChildIndex& task : taskIndex) {
    if (!haveStart && parseIsoDateTime(textView(task, Field::start), t)) {
      span.start = t;
      haveStart = true;
    }
    if (parseIsoDateTime(textView(task, Field::finish), t) && (!haveFinish || later(t, span.finish))) {
      span.finish = t;
      haveFinish = true;
    }
  }
  span.known = haveStart;
  if (!haveFinish || later(span.start, span.finish)) span.finish = movedByDays(span.start, 366);
  return span;
}

void addHoliday(Reader& r, const DateTime& day, int& count, bool& full) {
  if (count >= kHolidayCount) {
    full = true;
    return;
  }
  const std::string text = mmddyy(day);
  for (int h = 1; h <= count; ++h)
    if (r.calendar.holidays[h] == text) return;
  r.calendar.holidays[++count] = text;
}

// The working times of a WeekDay as spans of minutes from midnight ("00:00:00" as a ToTime is
// the day's end), none for the usual 08:00-12:00 and 13:00-17:00 or when it gives none. A time
// that cannot be read leaves its span out, with a line.
std::vector<std::pair<int, int>> workingTimesOf(Reader& r, pugi::xml_node weekDay) {
  std::vector<std::pair<int, int>> spans;
  auto minuteOf = [](const std::string& text, int& minute) {
    DateTime t;
    const std::string_view time = xmlTrimmed(text);
    if (time.starts_with("24:00")) {
      minute = 24 * 60;
      return true;
    }
    if (!parseIsoDateTime("2000-01-01T" + std::string(time), t)) return false;
    minute = t.hour * 60 + t.minute;
    return true;
  };
  forChildren(child(weekDay, "WorkingTimes"), "WorkingTime", [&](pugi::xml_node w) {
    int from = 0, to = 0;
    const std::string fromText = textOf(w, "FromTime"), toText = textOf(w, "ToTime");
    if (!minuteOf(fromText, from) || !minuteOf(toText, to)) {
      r.tally("calendar working times that could not be read, left out", excerpt(fromText) + "-" + excerpt(toText));
      return;
    }
    if (to == 0) to = 24 * 60;
    if (to > from) spans.emplace_back(from, to);
  });
  std::sort(spans.begin(), spans.end());
  const std::vector<std::pair<int, int>> usual = {{kDayStartMinute, kLunchMinute}, {kLunchMinute + 60, kDayEndMinute}};
  if (spans == usual) spans.clear();
  return spans;
}

// One line for the work days whose hours are not the usual ones: which they are, that each still
// counts as one day, and how durations were converted where a day's hours are not the file's
// MinutesPerDay.
void reportOwnHours(Reader& r, const std::array<std::vector<std::pair<int, int>>, 8>& hours) {
  static const char* const dayNames[] = {"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  auto clock = [](int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60 % 100, minute % 60);
    return std::string(text);
  };
  std::vector<std::pair<std::string, std::string>> groups;  // (hours, the days that have them)
  std::vector<std::pair<int, std::string>> lengths;        // (minutes, the days of that length)
  for (int day = 1; day <= 7; ++day) {
    const auto& spans = hours[static_cast<std::size_t>(day)];
    if (r.calendar.workDayFlags[day] != "W" || spans.empty()) continue;
    r.ownHours[static_cast<std::size_t>(day)] = spans;
    r.anyOwnHours = true;
    std::string text;
    int minutes = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      text += (k == 0 ? "" : k + 1 == spans.size() ? " and " : ", ") + clock(spans[k].first) + "-" + clock(spans[k].second);
      minutes += spans[k].second - spans[k].first;
    }
    auto add = [&](auto& list, const auto& key) {
      auto at = std::find_if(list.begin(), list.end(), [&](const auto& g) { return g.first == key; });
      if (at == list.end()) at = list.insert(list.end(), {key, ""});
      at->second += (at->second.empty() ? "" : ", ") + std::string(dayNames[day]);
    };
    add(groups, text);
    if (minutes != r.fileMinutesPerDay) add(lengths, minutes);
  }
  if (groups.empty()) return;
  std::string line = "calendar: working hours other than 08:00-12:00 and 13:00-17:00 (";
  for (std::size_t g = 0; g < groups.size(); ++g) line += (g ? "; " : "") + groups[g].second + " " + groups[g].first;
  line += "): each working day counts as one day, a time of day as its share of that day's hours";
  if (!lengths.empty()) {
    line += "; days of other than the file's MinutesPerDay (";
    for (std::size_t g = 0; g < lengths.size(); ++g)
      line += (g ? "; " : "") + lengths[g].second + " " + decimalText(lengths[g].first / 60.0) + " hours";
    line += "): durations were converted at " + decimalText(r.fileMinutesPerDay) + " minutes to a day";
  }
  r.report(line);
}

void readCalendar(Reader& r, pugi::xml_node p, const PlanSpan& span) {
  r.calendar = defaultCalendar();
  pugi::xml_node calendars = child(p, "Calendars");
  const int wanted = intOf(p, "CalendarUID", -1);
  pugi::xml_node chosen;
  forChildren(calendars, "Calendar", [&](pugi::xml_node c) {
    if (!chosen || (intOf(c, "UID", -2) == wanted && intOf(chosen, "UID", -2) != wanted)) chosen = c;
  });
  if (!chosen) {
    r.report("no calendar in the file: Monday to Friday, no holidays");
    return;
  }
  int count = 0, unread = 0, outside = 0;
  bool full = false, workingExceptions = false;
  // Days of an exception in real dates, then moved with the plan. A yearly one gives its day in
  // each year the plan covers; other days count when they lie in the ten years from the start of
  // the plan's first year (a stored holiday keeps only the last digit of its year).
  const int firstYear = span.start.year, lastYear = std::clamp(span.finish.year, firstYear, firstYear + 9);
  const DateTime windowFrom{firstYear, 1, 1, 0, 0, 0}, windowTo{firstYear + 9, 12, 31, 0, 0, 0};
  auto holidaysFrom = [&](pugi::xml_node e, pugi::xml_node period) {
    DateTime from, to;
    if (full || !parseIsoDateTime(textOf(period, "FromDate"), from)) return;
    if (!parseIsoDateTime(textOf(period, "ToDate"), to)) to = from;
    const int type = e ? intOf(e, "Type", 1) : 1;
    const int step = std::max(1, e ? intOf(e, "Period", 1) : 1);
    if (type == 2) {  // yearly on a month and day (Month counts from 0 = January)
      const int month = intOf(e, "Month", from.month - 1) + 1, day = intOf(e, "MonthDay", from.day);
      if (month < 1 || month > 12 || day < 1 || day > 31) {
        ++unread;
        return;
      }
      for (int y = std::max(from.year, firstYear); y <= std::min(to.year, lastYear); ++y) {
        const DateTime d{y, month, day, 0, 0, 0};
        if ((y - from.year) % step == 0 && daysBetween(from, d) >= 0 && daysBetween(d, to) >= 0)
          addHoliday(r, movedByDays(d, r.moveDays), count, full);
      }
      return;
    }
    if (type != 1) {
      ++unread;
      return;
    }
    if (daysBetween(from, windowFrom) > 0) {
      ++outside;
      from = movedByDays(from, (daysBetween(from, windowFrom) + step - 1) / step * step);
    }
    if (daysBetween(windowTo, to) > 0) {
      ++outside;
      to = windowTo;
    }
    for (; daysBetween(from, to) >= 0 && !full; from = movedByDays(from, step))
      addHoliday(r, movedByDays(from, r.moveDays), count, full);
  };
  // The work week and exceptions a calendar gives itself (work weeks for part of the year are
  // only counted: the package has one work week).
  int workWeeks = 0;
  std::array<std::vector<std::pair<int, int>>, 8> hours;  // of each weekday; none: the usual
  auto readOwnDays = [&](pugi::xml_node cal) {
    forChildren(child(cal, "WeekDays"), "WeekDay", [&](pugi::xml_node d) {
      const int type = intOf(d, "DayType", -1);
      const bool working = intOf(d, "DayWorking") == 1;
      if (type >= 1 && type <= 7) {
        const int weekday = type == 1 ? 7 : type - 1;
        r.calendar.workDayFlags[weekday] = working ? "W" : "N";
        hours[static_cast<std::size_t>(weekday)] = working ? workingTimesOf(r, d) : std::vector<std::pair<int, int>>();
      } else if (type == 0) {
        if (working)
          workingExceptions = true;
        else
          holidaysFrom(pugi::xml_node(), child(d, "TimePeriod"));
      }
    });
    forChildren(child(cal, "Exceptions"), "Exception", [&](pugi::xml_node e) {
      if (intOf(e, "DayWorking") == 1) {
        workingExceptions = true;
        return;
      }
      holidaysFrom(e, child(e, "TimePeriod"));
    });
    forChildren(child(cal, "WorkWeeks"), "WorkWeek", [&](pugi::xml_node) { ++workWeeks; });
  };
  // A derived calendar has its base calendar's work week and exceptions, and its own over them:
  // the chain of bases is read from the first base on (ten at most; a base named twice ends it).
  std::vector<pugi::xml_node> chain{chosen};
  while (chain.size() < 10 && intOf(chain.back(), "IsBaseCalendar") != 1) {
    const int base = intOf(chain.back(), "BaseCalendarUID", -1);
    pugi::xml_node found;
    if (base >= 0)
      forChildren(calendars, "Calendar", [&](pugi::xml_node c) {
        if (!found && intOf(c, "UID", -2) == base) found = c;
      });
    if (!found || std::find(chain.begin(), chain.end(), found) != chain.end()) break;
    chain.push_back(found);
  }
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) readOwnDays(*c);
  reportOwnHours(r, hours);
  if (full) r.report("calendar: more than 28 holidays in the years of the plan; the first 28 are kept");
  if (workingExceptions)
    r.report("calendar: extra working days (exceptions that work) are not held and were left out");
  if (outside > 0)
    r.report("calendar: " + std::to_string(outside) +
             " exceptions reach outside the ten years from the plan's first year; those days were left out");
  if (unread > 0)
    r.report("calendar: " + std::to_string(unread) +
             " recurring exceptions (monthly, weekly or by position) are not read and were left out");
  if (workWeeks > 0)
    r.report("calendar: " + std::to_string(workWeeks) +
             " work weeks for part of the year are not held and were left out (the calendar's own work week is kept)");
  sortHolidays(r.calendar);
}

// --- Resources ----------------------------------------------------------------------------

void readResources(Reader& r, pugi::xml_node p) {
  SessionState& s = r.session;
  clearResourceTable(s);
  int entry = 0, past = 0;
  std::set<std::string> codes;
  const double hoursPerPeriod = r.time->periodMinutes() / 60;
  forChildren(child(p, "Resources"), "Resource", [&](pugi::xml_node res) {
    const int uid = intOf(res, "UID", -1);
    std::string name = textOf(res, "Name");
    if (intOf(res, "IsNull") == 1 || (uid == 0 && name.empty())) return;  // placeholders
    if (entry >= kMaxResources) {
      ++past;
      return;
    }
    std::string what = "resource " + std::to_string(uid) + " " + quoted(name);
    std::string code = textOf(res, "Code");
    if (code.empty()) code = textOf(res, "Initials");
    if (code.empty()) code = name;
    std::string packaged;
    for (char c : packageTextOf(code))
      if (c != ' ') packaged += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (packaged.size() > kResourceCodeWidth) {
      r.report(what + ": code " + quoted(code) + " cut to four characters");
      packaged.resize(kResourceCodeWidth);
    }
    if (packaged.empty() || isOlderLayoutMarker(packaged) || codes.count(packaged)) {
      std::string fresh;
      for (int n = entry + 1; fresh.empty() || codes.count(fresh); ++n) fresh = "R" + std::to_string(n);
      r.report(what + ": code '" + utf8OfPackageText(packaged) + "' " +
               (packaged.empty() ? "missing" : codes.count(packaged) ? "taken" : "not allowed") + ", given " +
               fresh);
      packaged = fresh;
    }
    codes.insert(packaged);
    ++entry;
    s.resourceCodes[entry] = packaged;
    s.resourceDescriptions[entry] = cut(r, name, kResourceDescriptionWidth, what, " description");
    // A material's rate is per unit; a work resource's per hour of work.
    const bool material = intOf(res, "Type", 1) == 0;
    if (material) r.materialEntries.insert(entry);
    double rate = r.numberIn(child(res, "StandardRate"), 0, what) * (material ? 1 : hoursPerPeriod);
    rate = heldWithin(r, rate, kMinCost, kMaxCost, what, ": a cost per period");
    std::string cost = rate == 0 ? "" : plainNumberText(rate);
    if (cost.size() > kResourceCostWidth) {
      cost = plainNumberText(std::round(rate));
      r.report(what + ": cost " + decimalText(rate) + " per period rounded to fit seven characters");
    }
    s.resourceCosts[entry] = cost;
    r.resourceOfUid[uid] = entry;
    if (numberOf(res, "CostPerUse") != 0) r.tally("resource cost per use left out", what);
    if (numberOf(res, "OvertimeRate") != 0) r.tally("resource overtime rates left out", what);
    int rates = 0;
    forChildren(child(res, "Rates"), "Rate", [&](pugi::xml_node rt) {
      if (numberOf(rt, "StandardRate") != numberOf(res, "StandardRate") || numberOf(rt, "OvertimeRate") != 0 ||
          numberOf(rt, "CostPerUse") != 0 || intOf(rt, "RatesFrom", 0) != 0 || rates > 0)
        ++rates;
    });
    if (rates > 0) r.tally("resource rate tables left out (the standard rate is kept)", what);
    if (!textOf(res, "Notes").empty()) r.tally("notes left out", what);
    forChildren(res, "ExtendedAttribute", [&](pugi::xml_node) { r.tally("custom field values (ExtendedAttribute) left out", what); });
    forChildren(res, "Baseline", [&](pugi::xml_node) { r.tally("resource baselines left out (the tasks' are kept)", what); });
  });
  if (past > 0)
    r.report(std::to_string(past) + " resources past the 60th were left out, with their assignments");
}

// --- Tasks: one table of elements ------------------------------------------------------------

// The elements of a link that are read, and which of them an element's name (as compared) is:
// its place in kLinkFields, -1 for none. Each name is compared whole only when its first
// letter matches (the names of kFieldNames are string literals, so each ends in a zero).
constexpr std::array<Field, 5> kLinkFields = {Field::crossProject, Field::predecessorUid, Field::type,
                                              Field::lagFormat, Field::linkLag};
int linkFieldOf(const char* name) {
  // The first letter, and for the two that begin with L the second, leave one name to compare.
  std::size_t k = 0;
  switch (name[0]) {
    case 'C': k = 0; break;
    case 'P': k = 1; break;
    case 'T': k = 2; break;
    case 'L': k = name[1] == 'a' ? 3 : 4; break;
    default: return -1;
  }
  const std::string_view field = kFieldNames[static_cast<std::size_t>(kLinkFields[k])];
  return std::strcmp(name, field.data()) == 0 ? static_cast<int>(k) : -1;
}

struct TaskElementReader {
  const char* element;
  // The element, the task it is in, and what the task becomes.
  void (*apply)(Reader&, pugi::xml_node, const ChildIndex&, Incoming&);
};

const std::vector<TaskElementReader>& taskElementReaders() {
  static const std::vector<TaskElementReader> table = {
      {"Name",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         in.task.description = cut(r, e.child_value(), kDescriptionWidth, in.label, " name");
         // The task file ends at the first record whose description begins with its end mark:
         // stored as it is, this task and every task after it would be lost at the next load.
         if (in.task.description.starts_with(kEndMarker)) {
           in.task.description[3] = '_';
           r.report(in.label + ": the name begins with KV6-EOF, the task file's end mark: stored as '" +
                    utf8OfPackageText(in.task.description) + "'");
         }
         if (in.task.linkTask())
           r.report(in.label + ": the name begins with '" + in.task.description.substr(0, 1) +
                    "', so the package takes it as a link task to another project");
       }},
      {"WBS",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         in.task.reference = cut(r, e.child_value(), kReferenceWidth, in.label, " reference (WBS)");
       }},
      {"Duration",
       [](Reader& r, pugi::xml_node e, const ChildIndex& task, Incoming& in) {
         double seconds = 0;
         const int format = intOf(task, Field::durationFormat, r.scaleFormat);
         bool dated = false;
         if (!parseDuration(e.text().get(), seconds, r.durationUnits(format), &dated)) {
           r.tally("unreadable durations stored as 0", in.label + " " + excerpt(e.text().get()));
           return;
         }
         if (dated) tallyDatePart(r, in.label + " " + excerpt(e.text().get()));
         if (seconds < 0) {
           r.tally("negative durations stored as 0", in.label);
           return;
         }
         bool converted = false;
         const double periods = r.periodsOfMinutes(seconds / 60, format, converted);
         if (periods > kMaxDuration) {
           r.result.status = kBadData;
           r.result.message = visibleText(in.label) + ": a duration of " + decimalText(periods) +
                              " periods is more than the package holds (999999)";
           return;
         }
         if (converted)
           r.report(in.label + ": elapsed duration converted to " + decimalText(static_cast<float>(periods)) +
                    " work periods");
         // The same division the writer multiplied by, so a duration comes back bit for bit.
         in.task.duration = converted ? static_cast<float>(periods)
                                      : static_cast<float>(seconds / (r.filePeriodMinutes() * 60));
       }},
      {"Milestone",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         if (intOfText(e.child_value(), 0) == 1 && in.task.duration != 0)
           r.report(in.label + ": a milestone with a duration keeps its duration");
       }},
      {"FixedCost",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         in.task.cost = singleOf(heldWithin(r, r.numberIn(e, 0, in.label), kMinCost, kMaxCost, in.label, ": a fixed cost"));
       }},
      {"PercentComplete",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         in.task.percentDone = static_cast<int16_t>(
             std::lround(heldWithin(r, r.numberIn(e, 0, in.label), 0, 100, in.label, ": a percent complete")));
       }},
      {"ActualStart",
       [](Reader& r, pugi::xml_node e, const ChildIndex&, Incoming& in) {
         double at = 0;
         if (r.datePointIn(e.child_value(), "ActualStart", in.label, at)) in.actualStart = at;
       }},
      {"ActualFinish",
       [](Reader& r, pugi::xml_node e, const ChildIndex& task, Incoming& in) {
         double at = 0;
         if (!r.datePointIn(e.child_value(), "ActualFinish", in.label, at)) return;
         if (intOf(task, Field::percentComplete) < 100) {
           r.tally("actual finishes below 100 percent complete left out", in.label);
           return;
         }
         in.task.finishPeriod = static_cast<float>(std::max(at, 1.0));
       }},
      {"ConstraintType",
       [](Reader& r, pugi::xml_node e, const ChildIndex& task, Incoming& in) {
         const int type = e.text().as_int();
         if (type == constrainttype::asSoonAsPossible) return;
         double at = 0;
         const bool dated = r.datePointIn(textView(task, Field::constraintDate), "ConstraintDate", in.label, at);
         if (type == constrainttype::startNoEarlierThan || type == 2) {
           if (!dated) {
             r.tally("start constraints without a date left out", in.label);
             return;
           }
           in.constraintAt = at;
           if (type == 2) r.tally("'must start on' taken as 'start no earlier than'", in.label);
           return;
         }
         static const char* names[] = {"as soon as possible", "as late as possible", "must start on",
                                       "must finish on", "start no earlier than", "start no later than",
                                       "finish no earlier than", "finish no later than"};
         r.tally(std::string("constraints '") + (type >= 0 && type <= 7 ? names[type] : "unknown") +
                     "' left out (not held)",
                 in.label);
       }},
      {"PredecessorLink",
       [](Reader& r, pugi::xml_node element, const ChildIndex&, Incoming& in) {
         // One pass over the link's elements, the first of each name counting: the text of
         // each, "" for none (in the order of kLinkFields).
         std::array<const char*, kLinkFields.size()> text;
         text.fill("");
         std::array<bool, kLinkFields.size()> found{};
         for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
           // The name as it is, then (in a file that declares prefixes) without its prefix;
           // no link field's name has one. Only elements have names here (see ChildIndex).
           const char* full = c.name();
           if (*full == 0) continue;
           int slot = linkFieldOf(full);
           if (slot < 0 && prefixesDeclared)
             if (const char* colon = std::strchr(full, ':')) slot = linkFieldOf(colon + 1);
           if (slot < 0) continue;
           if (found[slot]) {
             tallyRepeated(r, in.label + " PredecessorLink", kFieldNames[static_cast<std::size_t>(kLinkFields[slot])]);
             continue;
           }
           text[slot] = c.child_value(), found[slot] = true;
         }
         if (intOfText(text[0], 0) == 1) {
           r.tally("links to other project files left out", in.label);
           return;
         }
         Link link;
         link.predecessorUid = intOfText(text[1], -1);
         link.type = intOfText(text[2], linktype::finishStart);
         const int format = intOfText(text[3], r.scaleFormat);
         const double lag = r.numberIn(text[4], "LinkLag", 0, in.label);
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

// Task elements the package has no field for but that carry nothing of the user's own: values
// the other tool computes (the package computes its own), identities and display settings.
constexpr std::string_view kPassedOverTaskElements[] = {
    "UID", "ID", "IsNull", "Summary", "OutlineLevel", "Active", "Manual", "Notes", "CalendarUID",
    "ExtendedAttribute", "Baseline", "DurationFormat", "ConstraintDate", "Start", "Finish",
    "Type", "CreateDate", "GUID", "WBSLevel", "OutlineNumber", "Work", "Stop", "Resume",
    "ResumeValid", "EffortDriven", "Recurring", "OverAllocated", "Estimated", "Critical",
    "IsSubproject", "IsSubprojectReadOnly", "ExternalTask", "EarlyStart", "EarlyFinish",
    "LateStart", "LateFinish", "StartVariance", "FinishVariance", "WorkVariance", "FreeSlack",
    "TotalSlack", "StartSlack", "FinishSlack", "FixedCostAccrual", "PercentWorkComplete", "Cost",
    "OvertimeCost", "OvertimeWork", "ActualDuration", "ActualCost", "ActualOvertimeCost",
    "ActualWork", "ActualOvertimeWork", "RegularWork", "RemainingDuration", "RemainingCost",
    "RemainingWork", "RemainingOvertimeCost", "RemainingOvertimeWork", "ACWP", "CV", "BCWS",
    "BCWP", "SV", "VAC", "LevelAssignments", "LevelingCanSplit", "IgnoreResourceCalendar",
    "HideBar", "Rollup", "EarnedValueMethod", "IsPublished", "CommitmentType", "ManualStart",
    "ManualFinish", "ManualDuration", "TimephasedData", "DurationText", "StartText",
    "FinishText", "IsMarked", "IgnoreWarnings", "SplitParts", "FreeformDurationFormat",
    "PhysicalPercentComplete", "LevelingDelayFormat", "StartOnNewDay", "FinishOnNewDay",
    "CalculateFromPredecessors",
};

// Values a tool writes when the user set nothing.
bool defaultValue(std::string_view element, std::string_view text) {
  if (text.empty() || text == "0" || text == "-1") return true;
  if (element == "Priority") return text == "500";
  return false;
}

// What a task element is to the reader: one of the table's (its index), one the package has no
// place for (each kind named in its own line), one passed over, or another.
enum : int { kNested = -1, kNotes = -2, kCalendar = -3, kManual = -4, kCustom = -5, kBaseline = -6,
             kPassedOver = -7, kOther = -8, kRepeat = -9 };
// The kind of each name of elementNames(), by its number.
const std::vector<int>& taskElementKinds();

const ElementNames& elementNames() {
  static const ElementNames names = [] {
    // First the names asked for by name, so that they are found through the indexes' array.
    std::vector<std::string_view> all(kFieldNames.begin(), kFieldNames.end());
    for (const TaskElementReader& reader : taskElementReaders()) all.push_back(reader.element);
    for (std::string_view n : kPassedOverTaskElements) all.push_back(n);
    // Read in links, assignments and tasks besides the task table's.
    all.push_back("Task");
    // A task's links, custom values, baselines, nested tasks and timephased data come many to
    // a task (and an assignment's custom values, baselines and timephased data).
    return ElementNames(all, {"PredecessorLink", "ExtendedAttribute", "Baseline", "TimephasedData", "Task"});
  }();
  return names;
}

const std::vector<int>& taskElementKinds() {
  static const std::vector<int> kinds = [] {
    std::vector<int> k(ElementNames::kCapacity, kOther);
    auto set = [&](std::string_view name, int kind) { k[static_cast<std::size_t>(elementNames().id(name))] = kind; };
    for (std::string_view n : kPassedOverTaskElements) set(n, kPassedOver);
    for (std::size_t i = 0; i < taskElementReaders().size(); ++i) set(taskElementReaders()[i].element, static_cast<int>(i));
    set("Task", kNested), set("Notes", kNotes), set("CalendarUID", kCalendar), set("Manual", kManual);
    set("ExtendedAttribute", kCustom), set("Baseline", kBaseline);
    k[static_cast<std::size_t>(ElementNames::kRepeated)] = kRepeat;  // named in a line of their own
    return k;
  }();
  return kinds;
}

void readTaskElements(Reader& r, const ChildIndex& t, Incoming& in, bool summary) {
  const std::vector<int>& kinds = taskElementKinds();
  const std::vector<TaskElementReader>& readers = taskElementReaders();
  static const int link = elementNames().id("PredecessorLink");
  // Of an element the task has more than once only the first is read (the others are entries
  // of the number kRepeated), as the index gives the first of each name to every other question
  // about the task.
  if (t.anyRepeated()) tallyRepeated(r, t, in.label);
  for (const ChildIndex::Entry& entry : t.all()) {
    const int id = entry.id;
    const pugi::xml_node e = entry.node;
    const int kind = id < 0 ? kOther : kinds[static_cast<std::size_t>(id)];
    if (kind >= 0) {
      if (!summary || id == link) readers[static_cast<std::size_t>(kind)].apply(r, e, t, in);
      continue;
    }
    if (summary) continue;
    switch (kind) {
      case kNested: r.tally("tasks nested inside other tasks left out", in.label); break;
      case kNotes:
        if (*e.text().get()) r.tally("notes left out", in.label);
        break;
      case kCalendar:
        if (e.text().as_int(-1) != -1)
          r.tally("own task calendars left out (the tasks follow the project's calendar)", in.label);
        break;
      case kManual:
        if (intOfText(e.child_value(), 0) == 1) r.tally("manually scheduled tasks scheduled by their links", in.label);
        break;
      case kCustom: r.tally("custom field values (ExtendedAttribute) left out", in.label); break;
      case kBaseline: break;  // read with the plan's baselines once the tasks are numbered
      case kRepeat: break;    // named in a line of their own (see tallyRepeated)
      case kOther:
        if (const std::string_view name = t.nameOf(entry); !defaultValue(name, e.text().get()))
          ++r.otherElements[visibleText(name)];
        break;
      default: break;
    }
  }
}

}  // namespace

namespace {

// Tasks of the file in document order, summary and blank tasks settled.
std::vector<Incoming> readTasks(Reader& r, const std::vector<ChildIndex>& taskIndex, std::vector<Summary>& summaries) {
  std::vector<Incoming> tasks;
  tasks.reserve(taskIndex.size());
  std::vector<std::size_t> open;  // indices into summaries, by outline level
  static const int link = elementNames().id("PredecessorLink");
  for (const ChildIndex& t : taskIndex) {
    if (r.result.status != 0) break;
    Incoming in;
    in.links.reserve(static_cast<std::size_t>(
        std::count_if(t.all().begin(), t.all().end(), [](const ChildIndex::Entry& e) { return e.id == link; })));
    in.element = t.parent();
    in.uid = intOf(t, Field::uid, -1);
    in.id = intOf(t, Field::id, -1);
    in.outlineLevel = intOf(t, Field::outlineLevel, 1);
    in.label = "task ";
    in.label += std::to_string(in.id);
    in.label += " '";
    in.label += visibleText(textView(t, Field::name));
    in.label += '\'';
    if (intOf(t, Field::isNull) == 1) {
      r.tally("blank (null) tasks left out");
      continue;
    }
    while (!open.empty() && summaries[open.back()].level >= in.outlineLevel) open.pop_back();
    const bool summary = intOf(t, Field::summary) == 1 || (in.uid == 0 && in.outlineLevel == 0);
    if (!summary && intOf(t, Field::active, 1) == 0) {
      r.tally("inactive tasks left out", in.label);
      continue;
    }
    readTaskElements(r, t, in, summary);
    // Where the file says the task starts and ends; without a finish, its length is the best guess.
    if (!summary && !r.pointOf(textView(t, Field::start), in.fileStart)) in.fileStart = -1;
    if (!r.pointOf(textView(t, Field::finish), in.fileFinish)) in.fileFinish = 1 + in.task.duration;
    if (summary) {
      summaries.push_back({in.uid, in.outlineLevel, in.links, {}, in.label});
      open.push_back(summaries.size() - 1);
      continue;
    }
    for (std::size_t s : open) summaries[s].members.push_back(tasks.size());
    in.summaries = open;
    tasks.push_back(std::move(in));
  }
  return tasks;
}

// Periods of a link as a finish-to-start offset: the nearest the package can hold.
double finishToStartLag(Reader& r, const Incoming& successor, const Incoming& predecessor, const Link& l) {
  double lag = l.percentLag ? l.lagPercent / 100 * predecessor.task.duration : l.lagPeriods;
  if (l.percentLag && l.lagPercent != 0 && r.roomForLinkLine())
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
  if (r.roomForLinkLine())
    r.report(successor.label + ": a " + std::string(l.type >= 0 && l.type <= 3 ? names[l.type] : "unknown") +
           " link from task " + std::to_string(predecessor.id) + " became finish-to-start with an offset of " +
           decimalText(static_cast<float>(lag)));
  return lag;
}

// The room linksOf works in, made once for all the tasks.
struct LinkScratch {
  std::vector<Link> gathered;                       // the task's links and its summaries', one of each kind
  std::vector<bool> own;                            // for each of them: one of the task's own links
  std::unordered_map<long long, std::size_t> kept;  // (predecessor UID, kind) -> its place in gathered
};

// Every link of a task as (predecessor index, link): its own and those of the summaries it
// stands in, a link to a summary going to each task inside it. Of the links to one task or
// summary of one kind (its type, and whether its lag is a percent), the one with the largest lag
// counts: the other tool starts the task after the latest of them. A predecessor can still come
// twice, by links of different kinds (the caller keeps the larger offset). Work: the links looked
// at plus, for each summary reached, its members once for each kind of link to it (ten at most).
// `out`: emptied, then filled (one vector for every task, so that its room is made once).
void linksOf(Reader& r, std::size_t i, const std::vector<Incoming>& tasks, const std::vector<Summary>& summaries,
             const std::pmr::unordered_map<int, std::size_t>& taskOfUid,
             const std::pmr::unordered_map<int, std::size_t>& summaryOfUid, LinkScratch& scratch,
             std::vector<std::pair<std::size_t, Link>>& out) {
  out.clear();
  scratch.gathered.clear();
  scratch.own.clear();
  scratch.kept.clear();
  const Incoming& in = tasks[i];
  auto gather = [&](const Link& l, bool own) {
    // Types outside 0-3 are taken as finish-to-start (see finishToStartLag): one kind.
    const int kind = (l.type >= 0 && l.type <= 3 ? l.type : 4) * 2 + (l.percentLag ? 1 : 0);
    const long long key = static_cast<long long>(l.predecessorUid) * 16 + kind;
    const auto [at, fresh] = scratch.kept.try_emplace(key, scratch.gathered.size());
    if (fresh) {
      scratch.gathered.push_back(l);
      scratch.own.push_back(own);
      return;
    }
    if (own) scratch.own[at->second] = true;
    Link& kept = scratch.gathered[at->second];
    if ((l.percentLag ? l.lagPercent : l.lagPeriods) > (kept.percentLag ? kept.lagPercent : kept.lagPeriods)) kept = l;
  };
  for (const Link& l : in.links) gather(l, true);
  for (std::size_t s : in.summaries)
    for (const Link& l : summaries[s].links) gather(l, false);
  for (std::size_t g = 0; g < scratch.gathered.size(); ++g) {
    const Link& l = scratch.gathered[g];
    if (auto t = taskOfUid.find(l.predecessorUid); t != taskOfUid.end()) {
      if (t->second == i)
        r.tally("links of a task to itself left out", in.label);
      else
        out.push_back({t->second, l});
      continue;
    }
    auto s = summaryOfUid.find(l.predecessorUid);
    if (s == summaryOfUid.end()) {
      // A summary's link to no task is named once, with the summary (see importChecked).
      if (scratch.own[g])
        r.tally("links to tasks not in the plan left out", in.label + " to UID " + std::to_string(l.predecessorUid));
      continue;
    }
    for (std::size_t m : summaries[s->second].members)
      if (m != i) out.push_back({m, l});
  }
}

// A second assignment of a resource to a task: its units go to the slot of the first.
[[gnu::cold, gnu::noinline]] void addUnits(Reader& r, const Incoming& in, Incoming::Assignment& held, double units) {
  r.tally("resources assigned to one task more than once: one slot with their units added up",
          in.label + " " + quoted(utf8OfPackageText(r.session.resourceCodes[held.entry])));
  held.units = heldWithin(r, held.units + units, 0, kMaxQuantity, in.label, ": a resource's units added up");
  held.quantity = singleOf(held.units);
  if (held.materialUnits >= 0) held.materialUnits = held.units;
}

// The baselines of the plan's tasks, read as strictly as the rest of the plan (the lines for
// what cannot be read are the reader's own). `numberOf`: each task's number in the plan.
[[gnu::noinline]] ImportedBaselines readBaselines(Reader& r, const std::vector<Incoming>& tasks,
                                                  const std::vector<int>& numberOf, const TaskTable& table) {
  std::vector<ImportedTask> imported;
  imported.reserve(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) imported.push_back({tasks[i].element, numberOf[i], tasks[i].label});
  BaselineValueReaders read;
  read.number = [&](pugi::xml_node e, double fallback, const std::string& what) { return r.numberIn(e, fallback, what); };
  read.point = [&](std::string_view text, double& point) { return r.pointOf(text, point, false); };
  read.duration = [&](std::string_view text, int format, const std::string& what, double& seconds) {
    bool dated = false;
    if (!parseDuration(text, seconds, r.durationUnits(format), &dated)) return false;
    if (dated) r.tally(r.datePartKind(), what + " Duration " + excerpt(text));
    return true;
  };
  return readImportedBaselines(imported, table, r.filePeriodMinutes(), r.session, read);
}

// `buffer`: the file's bytes, which the parser may use as its own (they are changed).
ImportResult importChecked(std::span<char> buffer, const ImportRequest& request, const SessionState& configuration) {
  const std::string_view original(buffer.data(), buffer.size());
  ImportResult result;
  auto refuse = [&](std::string message) {
    result.status = kBadData;
    result.message = visibleText(message);
    result.files.clear();
    result.reports.clear();
    return result;
  };
  if (original.size() > kMaxProjectXmlBytes)
    return refuse("too large for a plan (" + std::to_string(original.size()) + " bytes; at most " +
                  std::to_string(kMaxProjectXmlBytes / (1024 * 1024)) + " MB are read)");
  // Each tag takes at least one byte, so a text no longer than the bound cannot pass it and is
  // not counted.
  const std::size_t marks = original.size() <= kMaxTags ? 0 : countOf(original, '<');
  if (marks > kMaxTags)
    return refuse(std::to_string(marks) + " tags: at most " + std::to_string(kMaxTags) +
                  " are read, far more than any plan of 250 tasks has");

  // What is looked for in the text itself is found before the text is parsed in place.
  const bool baselinesNamed = original.find("Baseline") != std::string_view::npos;
  prefixesDeclared = original.find("xmlns:") != std::string_view::npos;

  // The encoding: UTF-16 is converted, UTF-8 is checked strictly, Latin-1 converted; any other
  // is refused.
  std::vector<std::string> early;
  std::string repaired;
  pugi::xml_document doc;
  // parse_doctype keeps a document type declaration as a node so that it can be refused: an
  // entity could only be declared there. pugixml itself never expands or fetches entities.
  // parse_embed_pcdata keeps an element's text in the element itself: half the nodes, as Project XML has
  // no mixed content.
  const unsigned options =
      (pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration | pugi::parse_embed_pcdata) & ~pugi::parse_pi;
  pugi::xml_parse_result parsed;
  pugi::xml_encoding encoding = utf16Of(original);
  if (encoding != pugi::encoding_auto) {
    early.push_back(std::string("the file is UTF-16 (") +
                    (encoding == pugi::encoding_utf16_le ? "little" : "big") + "-endian); it was read converted to UTF-8");
    parsed = doc.load_buffer(original.data(), original.size(), options, encoding);
    prefixesDeclared = true;  // converted texts: not searched, prefixes looked for
  } else {
    encoding = pugi::encoding_utf8;
    const std::string declared = declaredEncoding(original, options);
    if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1") {
      parsed = doc.load_buffer(original.data(), original.size(), options, pugi::encoding_latin1);
      early.push_back("the file is ISO-8859-1 (Latin-1); it was read converted to UTF-8");
    } else if (!declared.empty() && declared != "utf-8" && declared != "utf8" && declared != "us-ascii" &&
               declared != "ascii") {
      return refuse("the file's encoding '" + declared + "' is not read; save the plan as UTF-8");
    } else if (Utf8Check check = checkUtf8(original); check.bad > 0) {
      checkUtf8(original, &repaired);
      early.push_back(std::to_string(check.bad) + " byte sequences that are not UTF-8 (the first at byte " +
                      std::to_string(check.firstBad) +
                      ") were each replaced by the replacement character, stored as '?'");
      parsed = doc.load_buffer_inplace(repaired.data(), repaired.size(), options, pugi::encoding_utf8);
    } else {
      // The text as it came is the parser's buffer: no copy of it is made. A text without an
      // '&' has no references to replace, and one without a carriage return no line ends to
      // change: the parser is then spared looking for them in every text (the tree is the same;
      // nearly every plan of another tool is such a text).
      unsigned plain = options;
      if (original.find('&') == std::string_view::npos) plain &= ~pugi::parse_escapes;
      if (original.find('\r') == std::string_view::npos) plain &= ~pugi::parse_eol;
      parsed = doc.load_buffer_inplace(buffer.data(), buffer.size(), plain, pugi::encoding_utf8);
    }
  }
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed)
    return refuse("not well-formed XML: " + std::string(parsed.description()) + " at byte " +
                  std::to_string(parsed.offset));
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype)
      return refuse("a document type declaration (DOCTYPE) is not accepted: Project XML has none, "
                    "and entities are never expanded");
  pugi::xml_node p = doc.document_element();
  if (!p || std::strcmp(localName(p.name()), "Project") != 0) {
    std::string message = std::string("not Project XML: the root element is <") + (p ? p.name() : "") +
                          ">, not <Project>";
    if (p && p.find_node([](pugi::xml_node n) { return named(n, "Project"); }))
      message += " (a <Project> inside it was not read: give the plan as a file of its own)";
    return refuse(message);
  }

  // Counted and refused before anything is built.
  // The task indexes are released together once the tasks are read; the tables of UIDs
  // together at the end of the import.
  std::pmr::monotonic_buffer_resource indexes, arena;
  Counts counts = countPlan(p, &indexes);
  if (counts.tasks > static_cast<std::size_t>(kMaxTasks))
    return refuse(std::to_string(counts.tasks) + " tasks: the package holds at most " + std::to_string(kMaxTasks) +
                  " in a project");
  if (counts.taskElements > kMaxTaskElements)
    return refuse(std::to_string(counts.taskElements) + " task elements (summary and blank tasks with them): at most " +
                  std::to_string(kMaxTaskElements) + " are read");
  if (counts.links > kMaxLinks)
    return refuse(std::to_string(counts.links) + " links: at most " + std::to_string(kMaxLinks) + " are read");
  if (counts.assignments > kMaxAssignments)
    return refuse(std::to_string(counts.assignments) + " assignments: at most " + std::to_string(kMaxAssignments) +
                  " are read");
  if (counts.resources > kMaxResourceElements)
    return refuse(std::to_string(counts.resources) + " resources: at most " + std::to_string(kMaxResourceElements) +
                  " are read");
  if (counts.deepest > kMaxOutlineLevel)
    return refuse("tasks nested " + std::to_string(counts.deepest) + " levels deep: at most " +
                  std::to_string(kMaxOutlineLevel) + " are read");

  Reader r{result, {}, {}, {}};
  for (std::string& line : early) r.report(std::move(line));
  SessionState& s = r.session;
  s.dataDrive = configuration.dataDrive.empty() ? "B" : configuration.dataDrive;
  s.formatVersion = configuration.formatVersion.empty() ? "2.0" : configuration.formatVersion;
  s.installationText = configuration.installationText;
  s.projectFile = request.projectPath;
  s.projectVersion = "2.0";
  readHeader(r, p, request);

  // One move of whole weeks for the whole plan, from its start into the package's decade.
  PlanSpan span = spanOf(p, counts.taskIndex);
  if (!span.known) {
    r.report("project start date missing or unreadable: taken as 01/01/86");
    span.start = DateTime{1986, 1, 1, 0, 0, 0};
    span.finish = movedByDays(span.start, 366);
  }
  r.moveDays = importMoveDays(span.start);
  const DateTime start = movedByDays(span.start, r.moveDays);
  if (r.moveDays != 0)
    r.report("the plan's dates were moved by " + weeksText(r.moveDays) + " into the package's years, so every weekday stays (" +
             isoDate(span.start) + " is now " + isoDate(start) + ")");
  s.startDate = mmddyy(start);
  readCalendar(r, p, span);
  alignStartToScale(s);
  CalendarInput consumed = r.calendar;
  rebuildProjectCalendar(s, consumed);
  r.setTime(std::make_unique<PlanTime>(s, r.calendar));
  readResources(r, p);

  std::vector<Summary> summaries;
  std::vector<Incoming> tasks = readTasks(r, counts.taskIndex, summaries);
  // Their room is handed back before the files are made, which take it again: the import's
  // memory stays within the large pages made for it (see readHostFile).
  std::vector<ChildIndex>().swap(counts.taskIndex);
  indexes.release();
  if (result.status != 0) return refuse(result.message);
  if (static_cast<int>(tasks.size()) > kMaxTasks)
    return refuse(std::to_string(tasks.size()) + " tasks: the package holds at most " + std::to_string(kMaxTasks) +
                  " in a project");
  std::pmr::unordered_map<int, std::size_t> taskOfUid(&arena), summaryOfUid(&arena);
  // A UID is one task's: the links and assignments that name it reach the first task that has
  // it, and each later one is named (it stands alone, as the file cannot say which it meant).
  constexpr const char* kRepeatedUid =
      "tasks with the UID of a task before them: links and assignments to it reach the first";
  for (std::size_t i = 0; i < tasks.size(); ++i)
    if (!taskOfUid.emplace(tasks[i].uid, i).second && tasks[i].uid >= 0)
      r.tally(kRepeatedUid, tasks[i].label + " (UID " + std::to_string(tasks[i].uid) + ")");
  for (std::size_t k = 0; k < summaries.size(); ++k) {
    if ((!summaryOfUid.emplace(summaries[k].uid, k).second || taskOfUid.count(summaries[k].uid) > 0) &&
        summaries[k].uid >= 0)
      r.tally(kRepeatedUid, summaries[k].label + " (UID " + std::to_string(summaries[k].uid) + ")");
    if (summaries[k].uid == 0 && summaries[k].links.empty()) {
      r.report("the project's summary task (task 0) was left out");
      continue;
    }
    r.tally("summary tasks flattened (their tasks stand on their own and take their links)", summaries[k].label);
  }
  // A summary's links to no task of the plan, once each (not once for each task inside it).
  for (const Summary& summary : summaries)
    for (const Link& l : summary.links)
      if (!taskOfUid.count(l.predecessorUid) && !summaryOfUid.count(l.predecessorUid))
        r.tally("links to tasks not in the plan left out", summary.label + " to UID " + std::to_string(l.predecessorUid));

  // Assignments, by UID.
  ChildIndex assignmentElements;
  forChildren(child(p, "Assignments"), "Assignment", [&](pugi::xml_node assignment) {
    assignmentElements.assign(assignment, false);  // each of its elements looked up once
    const ChildIndex& a = assignmentElements;
    const int taskUid = intOf(a, Field::taskUid, -1);
    const int resourceUid = intOf(a, Field::resourceUid, -65535);
    auto task = taskOfUid.find(taskUid);
    auto resource = r.resourceOfUid.find(resourceUid);
    if (task == taskOfUid.end() || resource == r.resourceOfUid.end()) {
      // The format's marker of a task without resources: nothing to hold.
      if (resourceUid == -65535 && task != taskOfUid.end()) return;
      if (summaryOfUid.count(taskUid))
        r.tally("assignments to summary tasks left out", summaries[summaryOfUid[taskUid]].label);
      else
        r.tally("assignments to tasks or resources not in the plan left out");
      return;
    }
    Incoming& in = tasks[task->second];
    if (a.anyRepeated()) tallyRepeated(r, a, in.label + " Assignment");
    double units = r.numberIn(a[Field::units], 1, in.label);
    units = heldWithin(r, units, 0, kMaxQuantity, in.label, ": an assignment's units");
    const bool material = r.materialEntries.count(resource->second) > 0;
    // A resource assigned to the task again: one slot, holding what both assignments use.
    const auto again = std::find_if(in.assignments.begin(), in.assignments.end(),
                                    [&](const Incoming::Assignment& held) { return held.entry == resource->second; });
    if (again != in.assignments.end())
      addUnits(r, in, *again, units);
    else
      in.assignments.push_back({resource->second, singleOf(units), material ? units : -1.0, units});
    static const int custom = elementNames().id("ExtendedAttribute"), baseline = elementNames().id("Baseline");
    for (const ChildIndex::Entry& e : a.all())
      if (e.id == custom) r.tally("custom field values (ExtendedAttribute) left out", in.label);
    for (const ChildIndex::Entry& e : a.all())
      if (e.id == baseline) r.tally("assignment baselines left out (the tasks' are kept)", in.label);
    if (!textView(a, Field::notes).empty()) r.tally("notes left out", in.label);
  });
  int customFields = 0;
  forChildren(child(p, "ExtendedAttributes"), "ExtendedAttribute", [&](pugi::xml_node) { ++customFields; });
  if (customFields > 0)
    r.report(std::to_string(customFields) + " custom field definitions (ExtendedAttributes) were left out");

  // Numbers: the file's IDs when they fit, else 1, 2, 3 ... in the file's order.
  std::vector<bool> idTaken(static_cast<std::size_t>(kMaxTasks) + 1);
  bool idsFit = true;
  for (const Incoming& in : tasks) {
    idsFit = idsFit && in.id >= 1 && in.id <= kMaxTasks && !idTaken[static_cast<std::size_t>(in.id)];
    if (!idsFit) break;
    idTaken[static_cast<std::size_t>(in.id)] = true;
  }
  std::vector<int> numberOf(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) numberOf[i] = idsFit ? tasks[i].id : static_cast<int>(i + 1);
  if (!idsFit && !tasks.empty())
    r.report("task IDs outside 1-250 or repeated: the tasks were numbered 1 to " + std::to_string(tasks.size()) +
             " in the file's order");

  // Links: finish-to-start offsets, ten at most, one offset per task. The offset is the lag;
  // a start-no-earlier-than date becomes the fixed start less the offset, so that the
  // package's "the later of the predecessors and the fixed start, plus the offset" lands where
  // the other tool put the task (the later of each predecessor plus its lag, and the date).
  std::vector<std::vector<std::size_t>> predecessors(tasks.size());
  LinkScratch linkScratch;
  std::vector<std::pair<std::size_t, Link>> taskLinks;
  std::vector<std::pair<std::size_t, double>> links;  // emptied for each task
  // For each predecessor, the task it was last placed for (+ 1) and its place in `links`: a
  // predecessor reached by several links counts once, with the largest offset.
  std::vector<std::size_t> placedFor(tasks.size(), 0), placedAt(tasks.size(), 0);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    Incoming& in = tasks[i];
    links.clear();
    linksOf(r, i, tasks, summaries, taskOfUid, summaryOfUid, linkScratch, taskLinks);
    for (auto& [q, l] : taskLinks) {
      const double lag = finishToStartLag(r, in, tasks[q], l);
      if (placedFor[q] == i + 1) {
        double& kept = links[placedAt[q]].second;
        kept = std::max(kept, lag);
        continue;
      }
      placedFor[q] = i + 1, placedAt[q] = links.size();
      links.push_back({q, lag});
    }
    if (links.size() > kDependencySlots) {
      // The ten that finish last decide the start; the others are left out.
      std::stable_sort(links.begin(), links.end(), [&](auto& a, auto& b) {
        return tasks[a.first].fileFinish + a.second > tasks[b.first].fileFinish + b.second;
      });
      r.report(in.label + ": " + std::to_string(links.size()) + " predecessors; the ten that finish last were kept");
      links.resize(kDependencySlots);
    }
    double offset = 0;
    if (!links.empty()) {
      offset = links.front().second;
      bool differ = false;
      for (auto& l : links) {
        differ = differ || l.second != offset;
        offset = std::max(offset, l.second);
      }
      double whole = std::round(offset);
      if (differ)
        r.report(in.label + ": its links have different lags; the task takes the largest, " +
                 decimalText(static_cast<float>(whole)) + " periods, as its offset");
      else if (std::fabs(whole - offset) > 1e-6 && whole >= kMinOffset && whole <= kMaxOffset)
        r.report(in.label + ": an offset of " + decimalText(static_cast<float>(offset)) + " periods rounded to " +
                 decimalText(static_cast<float>(whole)));
      whole = heldWithin(r, whole, kMinOffset, kMaxOffset, in.label, ": an offset");
      in.task.offset = static_cast<int16_t>(whole);
    }
    if (in.constraintAt > 0) {
      const int fixed = static_cast<int>(std::floor(in.constraintAt)) - in.task.offset;
      // At or before period 1 the date never binds: the predecessors plus the lag are later.
      if (fixed >= 1) in.task.startPeriod = static_cast<int16_t>(std::min(fixed, static_cast<int>(s.periodCount)));
    }
    predecessors[i].reserve(links.size());
    for (auto& l : links) predecessors[i].push_back(l.first);
    // Resources: five slots. A material is costed per unit: its quantity is the units spread
    // over the task's periods, as the package multiplies by the duration.
    if (in.assignments.size() > kResourceSlots) {
      r.report(in.label + ": " + std::to_string(in.assignments.size()) + " resources assigned; the first five were kept");
      in.assignments.resize(kResourceSlots);
    }
    for (std::size_t k = 0; k < in.assignments.size(); ++k) {
      if (in.assignments[k].materialUnits >= 0) {
        if (in.task.duration > 0) {
          in.assignments[k].quantity = singleOf(in.assignments[k].materialUnits / in.task.duration);
          r.tally("material assignments costed per unit (quantity = units / duration)", in.label);
        } else {
          r.tally("material assignments to milestones: their cost left out (a milestone has no periods)", in.label);
        }
      }
      std::string code = s.resourceCodes[in.assignments[k].entry];
      code.resize(kResourceCodeWidth, ' ');
      in.task.resourceCodes[k + 1] = code;
      in.task.resourceQuantities[k + 1] = in.assignments[k].quantity;
    }
    for (std::size_t k = in.assignments.size() + 1; k <= kResourceSlots; ++k)
      in.task.resourceCodes[k] = std::string(kResourceCodeWidth, ' ');
  }

  r.reportLinksPast();

  // Order: the file's, with every task moved after its predecessors (Kahn's method, the
  // smallest file position first, so the file's order wins wherever it can).
  std::vector<std::size_t> order;
  order.reserve(tasks.size());
  {
    // The successors of task q are successors[firstSuccessor[q]] up to firstSuccessor[q + 1],
    // in the order of the tasks: one array for all of them.
    std::vector<int> waiting(tasks.size(), 0);
    std::vector<std::size_t> firstSuccessor(tasks.size() + 1, 0);
    for (std::size_t i = 0; i < tasks.size(); ++i)
      for (std::size_t q : predecessors[i]) ++waiting[i], ++firstSuccessor[q + 1];
    for (std::size_t q = 0; q < tasks.size(); ++q) firstSuccessor[q + 1] += firstSuccessor[q];
    std::vector<std::size_t> successors(firstSuccessor.back()), filled(firstSuccessor.begin(), firstSuccessor.end() - 1);
    for (std::size_t i = 0; i < tasks.size(); ++i)
      for (std::size_t q : predecessors[i]) successors[filled[q]++] = i;
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;  // smallest first
    for (std::size_t i = 0; i < tasks.size(); ++i)
      if (waiting[i] == 0) ready.push(i);
    while (!ready.empty()) {
      const std::size_t i = ready.top();
      ready.pop();
      order.push_back(i);
      for (std::size_t k = firstSuccessor[i]; k < firstSuccessor[i + 1]; ++k)
        if (const std::size_t n = successors[k]; --waiting[n] == 0) ready.push(n);
    }
    if (order.size() < tasks.size())
      return refuse("the links of the plan go round in a circle; the package cannot schedule it");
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

  // Actual starts. A finished task starts at its finish less its duration; a started one is held
  // at its actual start by a fixed start (less its offset) where its links do not start it there.
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    const Incoming& in = tasks[order[pos]];
    Task& t = table->task(numberOf[order[pos]]);
    if (in.actualStart < 0) continue;
    if (t.finished()) {
      if (std::fabs(t.earlyStart - in.actualStart) > 1e-3)
        r.tally("ActualStart not used: a finished task starts at its actual finish less its duration", in.label);
      continue;
    }
    if (t.percentDone <= 0) {
      r.tally("ActualStart of tasks not started (0 percent complete) left out", in.label);
      continue;
    }
    if (std::fabs(t.earlyStart - in.actualStart) <= 1e-3) continue;
    const int fixed = static_cast<int>(std::floor(in.actualStart + 1e-6)) - t.offset;
    if (fixed >= 1 && fixed <= s.periodCount && fixed != t.startPeriod) {
      t.startPeriod = static_cast<int16_t>(fixed);
      computeSchedule(*table, s.periodCount);
    }
  }
  // Where the package starts a task elsewhere than the file did, the line says so.
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    const Incoming& in = tasks[order[pos]];
    const Task& t = table->task(numberOf[order[pos]]);
    const double fileStart = in.actualStart >= 0 && t.percentDone > 0 && !t.finished() ? in.actualStart : in.fileStart;
    if (fileStart < 0 || std::fabs(t.earlyStart - fileStart) <= 1e-3) continue;
    r.tally("tasks the package starts elsewhere than the file", in.label + " at " +
                                                                    isoDateTime(r.time->instantOf(t.earlyStart, false)));
  }

  // A task's baselines, read as strictly as the rest of the plan. A UTF-8 file whose text
  // never names a Baseline has none to read: the look through every task's elements for them
  // is spared.
  ImportedBaselines baselines;
  const bool baselinesRead = encoding != pugi::encoding_utf8 || baselinesNamed;
  if (baselinesRead) baselines = readBaselines(r, tasks, numberOf, *table);

  if (!r.otherElements.empty()) {
    std::string line = "other task elements left out:";
    bool first = true;
    for (auto& [name, n] : r.otherElements) {
      line += (first ? " " : ", ") + name + " (" + std::to_string(n) + ")";
      first = false;
    }
    r.report(line);
  }
  if (r.datesBefore > 0)
    r.report(std::to_string(r.datesBefore) + " dates before the plan's first period were taken as period 1");
  if (r.datesAfter > 0)
    r.report(std::to_string(r.datesAfter) + " dates after the calendar's last day (" + isoDate(r.time->lastDay()) +
             ") were taken as its end");
  r.reportTallies();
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
  if (baselinesRead) addImportedBaselines(std::move(baselines), p, *table, r.moveDays, s, request.projectPath, result);
  result.files.push_back({request.projectPath, projectFileBytes(s)});
  return result;
}

}  // namespace

pugi::xml_node childElement(pugi::xml_node parent, std::string_view name) { return child(parent, name); }
std::string childText(pugi::xml_node parent, std::string_view name) { return textOf(parent, name); }
bool elementNamed(pugi::xml_node n, std::string_view name) { return named(n, name); }

ImportResult importProjectXml(std::string_view bytes, const ImportRequest& request,
                              const SessionState& configuration) {
  return importProjectXml(std::string(bytes), request, configuration);
}

ImportResult importProjectXml(std::string&& bytes, const ImportRequest& request, const SessionState& configuration) {
  return importProjectXmlInPlace(bytes, request, configuration);
}

ImportResult importProjectXmlInPlace(std::span<char> bytes, const ImportRequest& request,
                                     const SessionState& configuration) {
  try {
    return importChecked(bytes, request, configuration);
  } catch (const std::bad_alloc&) {
    ImportResult result;
    result.status = kBadData;
    result.message = "not enough memory to read the plan; nothing was written";
    return result;
  }
}

}  // namespace kv6::exchange
