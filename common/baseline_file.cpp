/*
 * Reads, checks and writes the file of a project's baselines, and pairs the tasks of a baseline
 * with those of the current plan. Reading goes through a Reader that remembers the first fault, so
 * the parsing functions can read several items in a row and test for failure afterwards.
 * baselineFileText must write items in exactly the order in which readBaseline and readTask take
 * them. A set reaches the caller only when the file was read whole and without a fault.
 */
#include "common/baseline_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "common/calendar.h"
#include "common/datafile.h"
#include "common/task_file.h"

namespace kv6 {

namespace {

// Figures no schedule and no cost of the package reaches: a value beyond them is damage, not a
// plan. 250 tasks of 999999 periods one after the other, each with an offset of 999, end before
// 2.6e8; a task's cost is at most its direct cost and five resources of quantity 1000 at a cost
// of 9999999 for 999999 periods (5e19), 250 of them 1.25e22.
constexpr double kPeriodLimit = kBaselinePeriodLimit;
// Costs and most period figures are accepted from minus the limit up to the limit; a task's
// duration starts at 0.
constexpr double kCostLimit = kBaselineCostLimit;

// Changes only a to z and does not depend on the locale, so names compare the same on every
// machine.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameName(std::string_view a, std::string_view b) {
  // Equal lengths are needed before the loop, which indexes both texts with the same i.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string numberText(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// The whole text must be a number: "12x" stops short of `last` and is refused, as is an empty
// text. from_chars also accepts "inf" and "nan", and a NaN would slip past both limit comparisons,
// hence the isfinite test.
std::optional<double> numberOf(std::string_view text, double low, double high) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A fraction is refused, not rounded: for "2.5" from_chars stops at the point, so `end` is not
// `last`. A number too large for int comes back as an error in `ec`.
std::optional<int> wholeOf(std::string_view text, int low, int high) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || value < low || value > high) return std::nullopt;
  return value;
}

// MMDDYY or "" (a period the calendar gave no date).
bool dateText(std::string_view text, bool emptyAllowed) {
  if (text.empty()) return emptyAllowed;
  // The length is settled first because the lines below index the text directly.
  if (text.size() != 6) return false;
  for (char c : text)
    if (c != ' ' && (c < '0' || c > '9')) return false;
  // The month may be written with a leading blank: " 50187" gives month 0 + 5 = 5 and day 01.
  const int month = (text[0] == ' ' ? 0 : (text[0] - '0') * 10) + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// `width` is an upper limit, not an exact length. Line ends are refused because they separate the
// lines of the file.
bool textItem(std::string_view text, std::size_t width) {
  if (text.size() > width) return false;
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// What an item is, for the message when it is wrong ("B:HOUSE.KVB, baseline 1: name"): made
// into a text only then, not for every item read.
struct Label {
  // Both constructors are implicit on purpose, so that calls can pass a plain literal or {where,
  // "name"}.
  Label(const char* whole) : field(whole) {}
  Label(const std::string& at, const char* name) : where(&at), field(name) {}
  std::string text() const { return where ? *where + ": " + field : std::string(field); }

  // Points to the caller's string without owning it; a Label must not outlive the call it is made
  // for. Null when `field` alone is the name.
  const std::string* where = nullptr;
  const char* field;
};

// Reads the items of the file in order and stops at the first fault, naming it.
class Reader {
 public:
  // The bytes are copied into the item reader, so the caller's buffer need not outlive this
  // object.
  explicit Reader(std::string_view bytes) : items_(std::string(bytes)) {}

  bool typeWord() { return items_.checkTypeWord(kBaselineTypeWord, BellFn{}); }
  void skipReleaseLine() { items_.readReleaseLine(); }
  bool failed() const { return outcome_ != BaselineRead::Outcome::complete; }

  std::string item(const Label& what) {
    std::string text = items_.next();
    // Running short shows only after next() has been tried, so the item named here is the first
    // one missing.
    if (items_.ranShort() && !failed()) fail(BaselineRead::Outcome::cutShort, what.text());
    return text;
  }
  // Returns 0 after any fault, so a count that could not be read makes the caller's loop run zero
  // times. Check failed() before giving the value a meaning, since 0 can also be a valid figure.
  int whole(const Label& what, int low, int high) {
    const std::string text = item(what);
    if (failed()) return 0;
    std::optional<int> v = wholeOf(text, low, high);
    if (!v) fail(BaselineRead::Outcome::badValue, what.text());
    return v.value_or(0);
  }
  double number(const Label& what, double low, double high) {
    const std::string text = item(what);
    if (failed()) return 0;
    std::optional<double> v = numberOf(text, low, high);
    if (!v) fail(BaselineRead::Outcome::badValue, what.text());
    return v.value_or(0);
  }
  std::string text(const Label& what, std::size_t width) {
    std::string t = item(what);
    if (!failed() && !textItem(t, width)) fail(BaselineRead::Outcome::badValue, what.text());
    return t;
  }
  std::string date(const Label& what, bool emptyAllowed) {
    std::string t = item(what);
    if (!failed() && !dateText(t, emptyAllowed)) fail(BaselineRead::Outcome::badValue, what.text());
    return t;
  }
  void fail(BaselineRead::Outcome outcome, const std::string& what) {
    // The first fault wins. Later reads may fail as a consequence of it, and their names would
    // hide the real place of the damage.
    if (failed()) return;
    outcome_ = outcome;
    detail_ = what;
  }
  bool atEnd() const { return items_.atEnd(); }
  BaselineRead::Outcome outcome() const { return outcome_; }
  const std::string& detail() const { return detail_; }

 private:
  DataFileReader items_;
  BaselineRead::Outcome outcome_ = BaselineRead::Outcome::complete;
  std::string detail_;
};

// Has no failure test between the items: after a fault the rest give harmless values and the first
// fault stays recorded. The caller must test failed() before it keeps the task.
void readTask(Reader& r, const std::string& where, BaselineTask& t) {
  t.number = r.whole({where, "task number"}, 1, 250);
  t.reference = r.text({where, "reference"}, 6);
  t.description = r.text({where, "description"}, 30);
  t.earlyStart = r.number({where, "early start"}, -kPeriodLimit, kPeriodLimit);
  t.earlyFinish = r.number({where, "early finish"}, -kPeriodLimit, kPeriodLimit);
  t.duration = r.number({where, "duration"}, 0, kPeriodLimit);
  t.directCost = r.number({where, "direct cost"}, -kCostLimit, kCostLimit);
  t.resourceCost = r.number({where, "resource cost"}, -kCostLimit, kCostLimit);
  t.startDate = r.date({where, "start date"}, true);
  t.finishDate = r.date({where, "finish date"}, true);
}

void readBaseline(Reader& r, const std::string& where, Baseline& b) {
  // The same range from which freeNumber hands out numbers.
  b.number = r.whole({where, "number"}, 0, kMaxBaselines - 1);
  const std::string name = r.item({where, "name"});
  if (r.failed()) return;
  std::optional<std::string> checked = baselineNameOf(name);
  // The stored name must already be in the form baselineNameOf produces. "before" would be turned
  // into "BEFORE", differs from it, and so counts as damage.
  if (!checked || *checked != name) return r.fail(BaselineRead::Outcome::badValue, where + ": name");
  b.name = name;
  b.statusDate = r.date({where, "status date"}, false);
  b.projectStart = r.date({where, "project start"}, false);
  b.timeScale = r.item({where, "time scale"});
  if (!r.failed() && b.timeScale != "D" && b.timeScale != "W" && b.timeScale != "M")
    return r.fail(BaselineRead::Outcome::badValue, where + ": time scale");
  b.projectFinish = r.number({where, "project finish"}, -kPeriodLimit, kPeriodLimit);
  b.totalCost = r.number({where, "total cost"}, -kCostLimit, kCostLimit);
  const int count = r.whole({where, "task count"}, 0, 250);
  // Task numbers must be unique within a baseline, because baselineTasksOf files the tasks by
  // number and a repeat would hide the earlier one.
  std::set<int> numbers;
  for (int i = 1; i <= count && !r.failed(); ++i) {
    BaselineTask t;
    const std::string at = where + ", task line " + std::to_string(i);
    readTask(r, at, t);
    if (r.failed()) return;
    if (!numbers.insert(t.number).second)
      return r.fail(BaselineRead::Outcome::badValue, at + ": task number repeated");
    b.tasks.push_back(std::move(t));
  }
}

}  // namespace

// The pointer refers into `tasks` and is good only until that vector changes; null means the
// baseline has no such task.
const BaselineTask* Baseline::task(int n) const {
  for (const BaselineTask& t : tasks)
    if (t.number == n) return &t;
  return nullptr;
}

const Baseline* BaselineSet::find(std::string_view name) const {
  for (const Baseline& b : baselines)
    if (sameName(b.name, name)) return &b;
  return nullptr;
}

// Gives the lowest number not in use: with 0 and 2 taken it returns 1. Empty when all
// kMaxBaselines are taken, so callers must test it.
std::optional<int> BaselineSet::freeNumber() const {
  for (int k = 0; k < kMaxBaselines; ++k)
    if (std::none_of(baselines.begin(), baselines.end(),
                     [k](const Baseline& b) { return b.number == k; }))
      return k;
  return std::nullopt;
}

namespace {

// A task's reference and description without their trailing blanks: what names it to the user.
std::pair<std::string_view, std::string_view> textsOf(std::string_view reference, std::string_view description) {
  // The results are views into the texts passed in, not copies. "ROOF  " becomes "ROOF", and a
  // text of blanks only becomes empty.
  auto trimmed = [](std::string_view t) {
    const std::size_t end = t.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : t.substr(0, end + 1);
  };
  return {trimmed(reference), trimmed(description)};
}

}  // namespace

// Returns, for each task number of the plan, the baseline task it corresponds to, or null for an
// added one; slot 0 is unused. Three passes run from the surest match to the weakest. Baseline 10
// WALLS, 20 ROOF against plan 10 WALLS, 15 ROOF, 20 PAINT: 10 matches at once, 15 takes baseline
// 20 by its texts, and 20 finds its number taken and stays null. The pointers refer into
// `baseline`.
std::vector<const BaselineTask*> baselineTasksOf(const Baseline& baseline, const TaskTable& table) {
  std::vector<const BaselineTask*> byNumber(kTaskSlots + 1, nullptr);
  std::vector<const BaselineTask*> baselineByNumber(kTaskSlots + 1, nullptr);
  for (const BaselineTask& b : baseline.tasks)
    if (b.number >= 1 && b.number <= kTaskSlots) baselineByNumber[static_cast<std::size_t>(b.number)] = &b;
  // Keeps a baseline task from being paired with two tasks of the plan.
  std::vector<bool> taken(kTaskSlots + 1, false);  // by baseline task number
  auto match = [&](int planNumber, const BaselineTask* b) {
    byNumber[static_cast<std::size_t>(planNumber)] = b;
    // Marked under the baseline's number, which differs from planNumber when a task was
    // renumbered.
    taken[static_cast<std::size_t>(b->number)] = true;
  };
  auto textsOfPlan = [&](int n) { return textsOf(table.task(n).reference, table.task(n).description); };

  // The same number and the same texts.
  std::vector<int> open;
  // displayOrder is read from 1 to taskCount; entries outside the task slots are skipped, as they
  // would index past the vectors.
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    if (n < 1 || n > kTaskSlots) continue;
    const BaselineTask* b = baselineByNumber[static_cast<std::size_t>(n)];
    if (b && textsOf(b->reference, b->description) == textsOfPlan(n)) match(n, b);
    else open.push_back(n);
  }
  // Renumbered: texts that one open task of the plan and one open task of the baseline have.
  using Texts = std::pair<std::string_view, std::string_view>;
  std::map<Texts, std::pair<int, const BaselineTask*>> planTexts, baselineTexts;  // count, one
  for (int n : open) {
    // A text seen for the first time starts with a count of 0. On the plan side only the count is
    // used.
    auto& [count, unused] = planTexts[textsOfPlan(n)];
    ++count;
  }
  for (const BaselineTask& b : baseline.tasks) {
    // Only baseline tasks left over from the first pass are counted, so a text used twice can
    // still be unique among the open ones.
    if (b.number < 1 || b.number > kTaskSlots || taken[static_cast<std::size_t>(b.number)]) continue;
    auto& [count, one] = baselineTexts[textsOf(b.reference, b.description)];
    ++count;
    one = &b;
  }
  std::vector<int> still;
  for (int n : open) {
    const Texts texts = textsOfPlan(n);
    auto found = baselineTexts.find(texts);
    // Tasks with neither reference nor description have nothing to be recognized by, and two blank
    // ones must not be paired as a renumbering.
    const bool named = !texts.first.empty() || !texts.second.empty();
    // A count of exactly 1 on both sides is required. With two open tasks called PAINT it cannot
    // be told which is which, so both go on to the number pass.
    if (named && planTexts[texts].first == 1 && found != baselineTexts.end() && found->second.first == 1)
      match(n, found->second.second);
    else
      still.push_back(n);
  }
  // Edited in place: the task of its number, when no other task of the plan took it.
  for (int n : still) {
    // Runs last so that a renumbered task has already claimed its baseline entry. Task 30 whose
    // description changed from PAINT to PAINT HALL still matches baseline 30 here.
    const BaselineTask* b = baselineByNumber[static_cast<std::size_t>(n)];
    if (b && !taken[static_cast<std::size_t>(n)]) match(n, b);
  }
  return byNumber;
}

BaselineRead parseBaselineFile(std::string_view bytes) {
  BaselineRead read;
  Reader r(bytes);
  // Checked before anything else, so that a file of another kind is reported as such and not as a
  // damaged baseline file.
  if (!r.typeWord()) {
    read.outcome = BaselineRead::Outcome::wrongFile;
    return read;
  }
  r.skipReleaseLine();
  const int count = r.whole("number of baselines", 0, kMaxBaselines);
  BaselineSet set;
  // Numbers and names must both be unique: freeNumber and find each treat them as identifying one
  // baseline.
  std::set<int> numbers;
  for (int k = 1; k <= count && !r.failed(); ++k) {
    Baseline b;
    const std::string where = "baseline " + std::to_string(k);
    readBaseline(r, where, b);
    if (r.failed()) break;
    if (!numbers.insert(b.number).second)
      r.fail(BaselineRead::Outcome::badValue, where + ": number repeated");
    else if (set.find(b.name))
      r.fail(BaselineRead::Outcome::badValue, where + ": name repeated");
    set.baselines.push_back(std::move(b));
  }
  // The counts in the file say where it ends; items beyond them mean that a count or the contents
  // are wrong.
  if (!r.failed() && !r.atEnd()) r.fail(BaselineRead::Outcome::extraItems, "after the last task");
  read.outcome = r.outcome();
  read.detail = r.detail();
  // After a fault the baselines read so far are dropped, so callers never work with part of a
  // file.
  if (read.ok()) read.set = std::move(set);
  return read;
}

// Each count is written ahead of the entries it counts, as the parser needs it. An empty set gives
// a count of 0, which reads back as a complete file. The texts are not checked here, so a value
// outside the parser's limits would make the file unreadable later.
std::string baselineFileText(const BaselineSet& set, const SessionState& session) {
  DataFileWriter w;
  w.header(kBaselineTypeWord, session);
  w.line({std::to_string(set.baselines.size())});
  for (const Baseline& b : set.baselines) {
    w.line({std::to_string(b.number), b.name, b.statusDate, b.projectStart, b.timeScale,
            numberText(b.projectFinish), numberText(b.totalCost), std::to_string(b.tasks.size())});
    for (const BaselineTask& t : b.tasks)
      w.line({std::to_string(t.number), t.reference, t.description, numberText(t.earlyStart),
              numberText(t.earlyFinish), numberText(t.duration), numberText(t.directCost),
              numberText(t.resourceCost), t.startDate, t.finishDate});
  }
  return w.bytes();
}

void setBaselineDates(BaselineTask& t, const SessionState& s) {
  auto dateOf = [&](double period) -> std::string {
    const double whole = std::floor(period);
    // Written as a negated range so that a NaN also gives an empty date. The test must precede the
    // cast to int, which is undefined for values out of range.
    if (!(whole >= 1 && whole <= s.periodCount)) return {};
    return periodDateText(s, static_cast<int>(whole));
  };
  t.startDate = dateOf(t.earlyStart);
  // The finish is the end of the work, so the date is that of the last period worked in. Start 5
  // and finish 8 give ceil(8) - 1 = 7; a finish of 7.5 gives 7 too. A task without duration, start
  // and finish 5, would give 4, and max brings it back to its start, 5.
  t.finishDate = dateOf(std::max(std::floor(t.earlyStart), std::ceil(t.earlyFinish) - 1));
}

std::string baselineFileName(std::string_view projectFile) {
  std::string name(projectFile);
  const std::size_t dot = name.rfind('.');
  // Only a dot after the last colon begins an extension: "B:HOUSE.KVP" is cut to "B:HOUSE", while
  // a dot in front of a colon stays. A name without an extension just gets one added.
  if (dot != std::string::npos && name.find(':', dot) == std::string::npos) name.resize(dot);
  return name + "." + std::string(kBaselineExtension);
}

std::string defaultBaselineName(int number) {
  // Number 0 carries no digit: 0 gives BASELINE, 1 gives BASELINE1.
  return number == 0 ? "BASELINE" : "BASELINE" + std::to_string(number);
}

// Gives the stored form of a name, or nothing when it cannot be one. "before-roof" becomes
// "BEFORE-ROOF", while "ROOF 2" is refused for its blank. Applied to its own result it changes
// nothing, which readBaseline relies on to check names in the file.
std::optional<std::string> baselineNameOf(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(kBaselineNameLength)) return std::nullopt;
  std::string name;
  for (char c : text) {
    const char u = upper(c);
    const bool fine = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    if (!fine) return std::nullopt;
    name += u;
  }
  return name;
}

std::string baselineReadText(const BaselineRead& read) {
  switch (read.outcome) {
    case BaselineRead::Outcome::complete: return "complete";
    case BaselineRead::Outcome::wrongFile: return "not a baseline file";
    // `detail` is worded by the parser to fit these sentences, as in "cut short (baseline 1: name
    // missing)" or "damaged (items after the last task)".
    case BaselineRead::Outcome::cutShort: return "cut short (" + read.detail + " missing)";
    case BaselineRead::Outcome::badValue: return "damaged (" + read.detail + ")";
    case BaselineRead::Outcome::extraItems: return "damaged (items " + read.detail + ")";
  }
  return "damaged";
}

}  // namespace kv6
