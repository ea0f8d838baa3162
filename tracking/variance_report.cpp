/*
 * Turns a finished ProjectVariance into three renderings, an aligned text report, a CSV table and
 * a JSON document, and lists a set of baselines as text. Nothing is scheduled or matched here: the
 * slips, costs and indices come from the structures themselves, and these functions decide how to
 * show them and what stands in for a side that an added or removed task lacks. The small helpers
 * at the top format numbers, dates and columns for the renderers below. Each renderer reads the
 * baseline through the pointer in the variance, so that baseline must still exist when the text is
 * made.
 */
#include "tracking/variance_report.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "common/calendar.h"
#include "exchange/exchange_text.h"

namespace kv6::tracking {

namespace {

using nlohmann::ordered_json;

// A number with `decimals` places, whatever the process's locale.
std::string fixed(double value, int decimals) {
  // Anything that would round to zero becomes a plain zero first: with two places the limit is
  // 0.005, so -0.004 prints as "0.00". A value of -0.0 compares equal to 0 and loses its sign here
  // too.
  if (value == 0 || std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.00"
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A fixed-notation number too long for the 64 characters makes to_chars report an error, and the
  // report shows "?" in its place.
  if (ec != std::errc()) return "?";
  return std::string(buffer, end);
}

// Periods: whole numbers plain, fractions with two places; a sign on a slip.
std::string periods(double value) {
  // 3.0 gives "3" and 2.5 gives "2.50".
  if (value == std::floor(value)) return fixed(value, 0);
  return fixed(value, 2);
}
// A negative number brings its own minus, so only the plus is added here: 2 gives "+2", -1.5 gives
// "-1.50" and 0 stays "0".
std::string signedPeriods(double value) {
  const std::string t = periods(value);
  return value > 0 && t != "0" ? "+" + t : t;
}

// Pads but does not cut: a number wider than its column pushes the rest of the line to the right
// rather than losing digits.
std::string right(std::string text, std::size_t width) {
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}
// Cuts to the width before padding. Without the cut the unsigned subtraction below would wrap
// around for a longer text and ask for a huge string.
std::string left(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text + std::string(width - text.size(), ' ');
}

// The dash sits in a field of eight characters, so the columns after a missing date stay in place.
std::string date8(const std::string& mmddyy) { return mmddyy.empty() ? "   -    " : slashedDate(mmddyy); }

// An index without a value (its divisor was 0) shows as a dash, which keeps it apart from a true
// 0.00.
std::string indexText(const std::optional<double>& v) { return v ? fixed(*v, 2) : "-"; }

// These words go into both the CSV and the JSON, so changing one changes both formats.
const char* kindWord(TaskVariance::Kind k) {
  switch (k) {
    case TaskVariance::Kind::kept: return "kept";
    case TaskVariance::Kind::added: return "added";
    case TaskVariance::Kind::removed: return "removed";
  }
  return "kept";
}

// The side that holds the task's texts. For a removed task varianceOf fills only the number of
// `now`, so reference and description have to come from the baseline; kept and added tasks show
// the current ones.
const BaselineTask& described(const TaskVariance& t) {
  return t.kind == TaskVariance::Kind::removed ? t.baseline : t.now;
}

// Words after a label, separated by commas and wrapped within the report's width.
void wordLines(std::string& out, const std::string& label, const std::vector<std::string>& words) {
  std::string line = label;
  if (words.empty()) line += " none";
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string word = " " + words[i] + (i + 1 < words.size() ? "," : "");
    // The word is measured with its leading blank and its comma, so a comma cannot spill over the
    // width. Continuation lines are indented by the label's length. A single word longer than the
    // room left still goes out whole on a line of its own.
    if (line.size() + word.size() > kReportWidth) {
      out += line + "\n";
      line = std::string(label.size(), ' ');
    }
    line += word;
  }
  out += line + "\n";
}

// Task numbers after a label, wrapped within the report's width.
void numberLines(std::string& out, const std::string& label, const std::vector<int>& numbers) {
  std::vector<std::string> words;
  for (int n : numbers) words.push_back(std::to_string(n));
  wordLines(out, label, words);
}

// Quotes only a field that holds a comma, a quote or a line break, and doubles the quotes inside:
// 3" pipe becomes "3"" pipe". Other texts pass through unchanged.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A text of the package as a CSV field: UTF-8, trailing blanks dropped.
std::string csvText(const std::string& packageText) {
  return csvField(exchange::utf8OfPackageText(exchange::trimmedRight(packageText)));
}

// Null marks an index that could not be formed, so a reader can tell it from an index of 0.
ordered_json indexJson(const std::optional<double>& v) {
  if (!v) return nullptr;
  return *v;
}

// Only an empty text becomes null. A text that is not six characters long comes back from
// isoOfDateText as an empty string.
ordered_json dateJson(const std::string& mmddyy, const std::string& start) {
  if (mmddyy.empty()) return nullptr;
  return isoOfDateText(mmddyy, start);
}

// The figures go out as unrounded doubles, unlike the text and CSV forms. The ordered type keeps
// the keys in the order they are assigned.
ordered_json valueJson(const EarnedValue& e) {
  ordered_json j;
  j["bac"] = e.bac;
  j["pv"] = e.pv;
  j["ev"] = e.ev;
  j["ac"] = e.ac;
  j["sv"] = e.sv();
  j["cv"] = e.cv();
  j["spi"] = indexJson(e.spi());
  j["cpi"] = indexJson(e.cpi());
  return j;
}

// `start` must be the project start belonging to this side (the baseline's for its tasks, the
// plan's for current ones), because the year of a date is settled against it. For a baseline task,
// start and finish have already been moved by the period shift while the two dates are the
// baseline's own, so with a shift they do not count from the same day.
ordered_json sideJson(const BaselineTask& t, const std::string& start) {
  ordered_json j;
  j["start"] = t.earlyStart;
  j["finish"] = t.earlyFinish;
  j["start_date"] = dateJson(t.startDate, start);
  j["finish_date"] = dateJson(t.finishDate, start);
  j["duration"] = t.duration;
  j["direct_cost"] = t.directCost;
  j["resource_cost"] = t.resourceCost;
  j["cost"] = t.cost();
  return j;
}

}  // namespace

std::string moneyText(double value) { return fixed(value, 2); }
std::string periodsText(double value) { return periods(value); }

// Rewrites MMDDYY as YYYY-MM-DD, turning a blank before a one-digit month into a zero: " 31590"
// gives "1990-03-15" when the plan's year for it is 1990. A text of any other length, an empty one
// included, gives an empty string, so callers need not test for missing dates.
std::string isoOfDateText(const std::string& mmddyy, const std::string& start) {
  if (mmddyy.size() != 6) return {};
  std::string mm = mmddyy.substr(0, 2);
  if (mm[0] == ' ') mm[0] = '0';
  return std::to_string(yearInPlan(mmddyy, start)) + "-" + mm + "-" + mmddyy.substr(2, 2);
}

std::string varianceText(const ProjectVariance& v) {
  const Baseline& b = *v.baseline;
  std::string out;
  out += "Variance of " + v.projectFile + " against baseline " + b.name + " (taken " +
         slashedDate(b.statusDate) + ")\n";
  // Period 0 means the status date lies before the start, and "work before period 0" would say
  // nothing useful, so that case has its own wording.
  out += "Status date " + slashedDate(v.statusDate) +
         (v.statusPeriod <= 0 ? std::string(": before the project's first period, no work counts as done\n")
                              : ": work before period " + std::to_string(v.statusPeriod) + " counts as done\n");
  for (const std::string& n : v.notices) out += "Note: " + n + "\n";
  out += "\n";
  out += "Schedule (periods; slip = now - baseline)\n";
  // The 25 blanks cover the number (3), a blank, the description (20) and a blank. The headings
  // are fixed text, so a change to a column width below needs the same change here.
  out += std::string(25, ' ') + "-------- Start ---------  -------- Finish --------  Dur\n";
  out += " No Description          Baseline      Now   Slip  Baseline      Now   Slip  Var\n";
  for (const TaskVariance& t : v.tasks) {
    std::string line = right(std::to_string(t.number), 3) + " ";
    std::string text = exchange::trimmedRight(described(t).description);
    // The mark is put on before the text is cut to 20 characters, so an added or removed task
    // shows at most 19 characters of its description.
    if (t.kind == TaskVariance::Kind::added) text = "+" + text;
    if (t.kind == TaskVariance::Kind::removed) text = "-" + text;
    line += left(text, 20) + " ";
    const bool hasBase = t.kind != TaskVariance::Kind::added;
    const bool hasNow = t.kind != TaskVariance::Kind::removed;
    // A slip needs both sides. A missing side leaves blanks of the same width, so the columns
    // still line up.
    const bool both = hasBase && hasNow;
    line += (hasBase ? date8(t.baseline.startDate) : "        ") + " ";
    line += (hasNow ? date8(t.now.startDate) : "        ") + " ";
    line += right(both ? signedPeriods(t.startSlip()) : "", 6) + "  ";
    line += (hasBase ? date8(t.baseline.finishDate) : "        ") + " ";
    line += (hasNow ? date8(t.now.finishDate) : "        ") + " ";
    line += right(both ? signedPeriods(t.finishSlip()) : "", 6) + " ";
    line += right(both ? signedPeriods(t.durationVariance()) : "", 4);
    out += exchange::trimmedRight(line) + "\n";
  }
  out += "\n";
  out += "Cost and earned value (BAC = baseline cost; AC at the plan's rates)\n";
  out += " No       BAC       Now   CostVar  Done        PV        EV        AC        CV\n";
  for (const TaskVariance& t : v.tasks) {
    const bool hasBase = t.kind != TaskVariance::Kind::added;
    const bool hasNow = t.kind != TaskVariance::Kind::removed;
    std::string line = right(std::to_string(t.number), 3);
    line += right(hasBase ? fixed(t.value.bac, 0) : "", 10);
    line += right(hasNow ? fixed(t.now.cost(), 0) : "", 10);
    line += right(hasBase && hasNow ? fixed(t.costVariance(), 0) : "", 10);
    line += right(hasNow ? fixed(t.percentComplete, 0) + "%" : "", 6);
    // Printed for every kind of task, since all of them count in the project's totals: an added
    // task has an AC but no PV or EV, and a removed one has a PV but no EV or AC.
    line += right(fixed(t.value.pv, 0), 10);
    line += right(fixed(t.value.ev, 0), 10);
    line += right(fixed(t.value.ac, 0), 10);
    line += right(fixed(t.value.cv(), 0), 10);
    out += line + "\n";
  }
  out += "\n";
  out += "Project\n";
  // baselineFinish already includes the period shift, so both finishes count from the plan's start
  // now.
  out += "  Finish      baseline period " + periods(v.baselineFinish()) + ", now " + periods(v.finish) +
         ", slip " + signedPeriods(v.finishSlip()) + "\n";
  out += "  Cost        baseline " + fixed(b.totalCost, 2) + ", now " + fixed(v.cost, 2) +
         ", variance " + fixed(v.costVariance(), 2) + "\n";
  const EarnedValue& e = v.value;
  out += "  Earned value at the status date:\n";
  auto figure = [&](const char* name, const char* meaning, const std::string& value) {
    out += "    " + left(name, 5) + left(meaning, 40) + right(value, 14) + "\n";
  };
  figure("BAC", "budget at completion", fixed(e.bac, 2));
  figure("PV", "planned value", fixed(e.pv, 2));
  figure("EV", "earned value", fixed(e.ev, 2));
  figure("AC", "actual cost (at the plan's rates)", fixed(e.ac, 2));
  figure("SV", "schedule variance, EV - PV", fixed(e.sv(), 2));
  figure("CV", "cost variance, EV - AC", fixed(e.cv(), 2));
  figure("SPI", "schedule performance index, EV / PV", indexText(e.spi()));
  figure("CPI", "cost performance index, EV / AC", indexText(e.cpi()));
  numberLines(out, "  Tasks added since the baseline:", v.added);
  numberLines(out, "  Tasks removed since the baseline:", v.removed);
  // Left out when no number changed, whereas the added and removed lists above say "none".
  if (!v.renumbered.empty()) {
    std::vector<std::string> words;
    for (const auto& [now, was] : v.renumbered) words.push_back(std::to_string(now) + " (was " + std::to_string(was) + ")");
    wordLines(out, "  Tasks renumbered since the baseline:", words);
  }
  return out;
}

// One row per task and then one for the project, all with the 31 fields of the header in its
// order. A field added to the header has to be added at the same place in both rows, as nothing
// checks the counts.
std::string varianceCsv(const ProjectVariance& v) {
  std::string out =
      "record,number,reference,description,kind,baseline_start,start,start_slip,"
      "baseline_start_date,start_date,baseline_finish,finish,finish_slip,baseline_finish_date,"
      "finish_date,baseline_duration,duration,duration_variance,baseline_cost,cost,"
      "cost_variance,percent_complete,bac,pv,ev,ac,sv,cv,spi,cpi,baseline_number\r\n";
  auto number = [](double x) { return exchange::decimalText(x); };
  auto money = [](double x) { return fixed(x, 2); };
  // Four places here against two in the text report; an index without a value leaves the field
  // empty.
  auto index = [](const std::optional<double>& x) { return x ? fixed(*x, 4) : std::string(); };
  const Baseline& b = *v.baseline;
  for (const TaskVariance& t : v.tasks) {
    // Fields of a side the task lacks stay empty instead of holding 0, so a missing task is not
    // read as one that starts at 0 or costs nothing.
    const bool hasBase = t.kind != TaskVariance::Kind::added;
    const bool hasNow = t.kind != TaskVariance::Kind::removed;
    const bool both = hasBase && hasNow;
    const BaselineTask& d = described(t);
    std::vector<std::string> f = {
        "task", std::to_string(t.number), csvText(d.reference), csvText(d.description), kindWord(t.kind),
        hasBase ? number(t.baseline.earlyStart) : "", hasNow ? number(t.now.earlyStart) : "",
        both ? number(t.startSlip()) : "", hasBase ? isoOfDateText(t.baseline.startDate, b.projectStart) : "",
        hasNow ? isoOfDateText(t.now.startDate, v.projectStart) : "", hasBase ? number(t.baseline.earlyFinish) : "",
        hasNow ? number(t.now.earlyFinish) : "", both ? number(t.finishSlip()) : "",
        hasBase ? isoOfDateText(t.baseline.finishDate, b.projectStart) : "",
        hasNow ? isoOfDateText(t.now.finishDate, v.projectStart) : "",
        hasBase ? number(t.baseline.duration) : "", hasNow ? number(t.now.duration) : "",
        both ? number(t.durationVariance()) : "", hasBase ? money(t.baseline.cost()) : "",
        hasNow ? money(t.now.cost()) : "", both ? money(t.costVariance()) : "",
        hasNow ? number(t.percentComplete) : "", money(t.value.bac), money(t.value.pv),
        money(t.value.ev), money(t.value.ac), money(t.value.sv()), money(t.value.cv()),
        index(t.value.spi()), index(t.value.cpi()), hasBase ? std::to_string(t.baseline.number) : ""};
    for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
    out += "\r\n";
  }
  const EarnedValue& e = v.value;
  // The project's row reuses the task columns: the name stands under description and the
  // baseline's start under baseline_start_date. Columns with no meaning for a whole project are
  // empty strings, which keep the later figures under their headings.
  std::vector<std::string> f = {
      "project", "", "", csvText(v.projectName),
      "", "", "", "", isoOfDateText(b.projectStart, b.projectStart), "", number(v.baselineFinish()), number(v.finish),
      number(v.finishSlip()), "", "", "", "", "", money(b.totalCost), money(v.cost),
      money(v.costVariance()), "", money(e.bac), money(e.pv), money(e.ev), money(e.ac),
      money(e.sv()), money(e.cv()), index(e.spi()), index(e.cpi()), ""};
  for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
  out += "\r\n";
  return out;
}

std::string varianceJson(const ProjectVariance& v) {
  const Baseline& b = *v.baseline;
  ordered_json j;
  j["project"] = {{"file", v.projectFile},
                  {"name", exchange::utf8OfPackageText(exchange::trimmedRight(v.projectName))}};
  j["baseline"] = {{"number", b.number},
                   {"name", b.name},
                   {"taken", isoOfDateText(b.statusDate, b.projectStart)},
                   {"project_start", isoOfDateText(b.projectStart, b.projectStart)},
                   {"time_scale", b.timeScale}};
  j["status_date"] = isoOfDateText(v.statusDate, v.projectStart);
  j["status_period"] = v.statusPeriod;
  j["notices"] = v.notices;
  ordered_json project;
  project["baseline_finish"] = v.baselineFinish();
  project["finish"] = v.finish;
  project["finish_slip"] = v.finishSlip();
  project["baseline_cost"] = b.totalCost;
  project["cost"] = v.cost;
  project["cost_variance"] = v.costVariance();
  project["earned_value"] = valueJson(v.value);
  // A vector becomes a JSON array, and an empty one is written as [].
  project["added"] = v.added;
  project["removed"] = v.removed;
  // Started as an array on purpose: a default value would be written as null when there is nothing
  // to add. The tasks and the curve below do the same.
  ordered_json renumbered = ordered_json::array();
  for (const auto& [now, was] : v.renumbered) renumbered.push_back({{"number", now}, {"baseline_number", was}});
  project["renumbered"] = std::move(renumbered);
  j["totals"] = project;
  ordered_json tasks = ordered_json::array();
  for (const TaskVariance& t : v.tasks) {
    const bool hasBase = t.kind != TaskVariance::Kind::added;
    const bool hasNow = t.kind != TaskVariance::Kind::removed;
    const BaselineTask& d = described(t);
    ordered_json task;
    task["number"] = t.number;
    // Package texts have to be converted before they go in, because dump throws on a string that
    // is not valid UTF-8.
    task["reference"] = exchange::utf8OfPackageText(exchange::trimmedRight(d.reference));
    task["description"] = exchange::utf8OfPackageText(exchange::trimmedRight(d.description));
    task["kind"] = kindWord(t.kind);
    // Both branches are wrapped in the JSON type because a number and nullptr have no common type
    // for the conditional.
    task["baseline_number"] = hasBase ? ordered_json(t.baseline.number) : ordered_json(nullptr);
    task["baseline"] = hasBase ? sideJson(t.baseline, b.projectStart) : ordered_json(nullptr);
    task["now"] = hasNow ? sideJson(t.now, v.projectStart) : ordered_json(nullptr);
    // For added and removed tasks these four keys are absent altogether, while the missing side
    // itself is present as null.
    if (hasBase && hasNow) {
      task["start_slip"] = t.startSlip();
      task["finish_slip"] = t.finishSlip();
      task["duration_variance"] = t.durationVariance();
      task["cost_variance"] = t.costVariance();
    }
    task["percent_complete"] = hasNow ? ordered_json(t.percentComplete) : ordered_json(nullptr);
    task["earned_value"] = valueJson(t.value);
    tasks.push_back(std::move(task));
  }
  j["tasks"] = std::move(tasks);
  ordered_json curve = ordered_json::array();
  // A point past the calendar's last period has no date and gets null. With a status period of 1
  // or less there are no points and the array stays empty.
  for (const CurvePoint& p : v.curve)
    curve.push_back({{"period", p.period}, {"date", dateJson(p.date, v.projectStart)}, {"pv", p.pv}, {"ev", p.ev}});
  j["curve"] = std::move(curve);
  return j.dump(2) + "\n";
}

// Lists the baselines in the order the set holds them, not by number: keepBaseline puts a replaced
// baseline at the end with its old number, so 2 can follow 3. An empty set gives the heading
// alone.
std::string baselineListText(const BaselineSet& set) {
  std::string out = " No Name              Taken     Tasks   Finish          Cost\n";
  for (const Baseline& b : set.baselines) {
    out += right(std::to_string(b.number), 3) + " " + left(b.name, kBaselineNameLength) + "  " +
           slashedDate(b.statusDate) + right(std::to_string(b.tasks.size()), 8) +
           right(periods(b.projectFinish), 9) + right(fixed(b.totalCost, 2), 14) + "\n";
  }
  return out;
}

}  // namespace kv6::tracking
