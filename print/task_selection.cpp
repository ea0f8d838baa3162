/*
 * Decides which tasks are printed and in what order. Sort item texts become item numbers, sortKey
 * joins one component per item into a string that compares byte by byte, and buildPrintOrder sorts
 * these strings and reads the task positions back from their ends. taskSelected filters single
 * tasks independently of that order, and newPageKey gives a task's value for one item as text. The
 * components must therefore keep byte order equal to the wanted order, while the new page texts
 * need not.
 */
#include "print/task_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/numbers.h"
#include "print/print_values.h"
#include "print/progress_screen.h"

namespace kv6::print {

namespace {

constexpr std::array<std::string_view, kColumnCount + 1> kItemNames{
    "",
    "Task Number",
    "Reference Code",
    "Task Description",
    "Task Status",
    "Task Duration",
    "Early Start Date",
    "Early Finish Date",
    "Late Start Date",
    "Late Finish Date",
    "Task Float Time",
    "Scheduled Start Date",
    "Task Offset",
    "Task Dependencies",
    "Task Completion Date",
    "Task Direct Cost",
    "Task Resources",
    "Resource Cost",
    "Total Task Cost",
    "Late Finish Date/Duration/Float",
};

// Empty text means not given and yields 0, but a number outside the range falls back to item 1,
// the task number. Fractions are cut: 7.9 selects item 7.
int itemNumberOf(std::string_view text, int highest) {
  if (text.empty()) return 0;
  const double n = numericValue(text);
  if (n < 1 || n > highest) return 1;
  return static_cast<int>(n);
}

// The float as the sort keys use it: 0 for the markers (above 9000).
int sortFloat(const PrintTask& task) { return task.floatCode > 9000 ? 0 : task.floatCode; }

bool endsOnPeriodEnd(double fraction) { return fraction == 0 || fraction >= 0.5; }

// The sort and new page keys share this, so both place a completion in the same period. An
// unfinished task has completion 0 and gets -1 on the day scale, otherwise 0.
long completionKey(const PrintTask& task, const SessionState& session) {
  if (endsOnPeriodEnd(fractionalPart(task.completion)))
    return roundNearest(task.completion - static_cast<float>(dayOffset(session)));
  return roundNearest(task.completion);
}

// Nine significant digits, so amounts that differ only beyond them give the same text.
std::string exactText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A free slot adds no characters to a sort key.
std::string firstResourceCode(const PrintTask& task) {
  const std::string& code = task.resourceCodes[1];
  return code == "    " ? std::string() : code;
}

}  // namespace

std::string_view itemName(int item) {
  if (item < 1 || item > kColumnCount) return "";
  return kItemNames[static_cast<std::size_t>(item)];
}

int sortItemOf(std::string_view text) { return itemNumberOf(text, 19); }
int newPageItemOf(std::string_view text) { return itemNumberOf(text, 18); }

// The first character is overwritten with a zero, then zeros fill up on the left: " 12" becomes
// "012" and, at width 5, "00012". A longer text is not cut.
std::string widthNumberText(double value, int width) {
  std::string text = numberText(value);
  text[0] = '0';
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

// Blanks become zeros so that digits of equal weight line up and text order follows the amount. A
// debit of 12.50 ends in 012.50 behind a leading "0". A credit of 12.50 ends in 987.49 behind "-",
// and one of 20.00 ends in 979.99, so it sorts earlier.
std::string amountKeyText(double value, Precision precision) {
  std::string digits = pictureText("###############.##", std::fabs(value), precision);
  std::replace(digits.begin(), digits.end(), ' ', '0');
  // A credit that rounds to 0.00 has no digit other than zero left and is keyed like a plain zero.
  const bool credit = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
  if (!credit) return "0" + digits;
  // "-" comes before "0"; each digit's complement puts the larger credit first.
  for (char& c : digits)
    if (c != '.') c = static_cast<char>('0' + '9' - c);
  return "-" + digits;
}

// Adding 32768 makes byte order follow signed order: -1 gives 7F FF, 0 gives 80 00 and 1 gives 80
// 01. Values beyond 16 bits are held at the limits instead of wrapping round.
std::string signedTwoByteCode(long value) {
  const long held = std::clamp(value, -32768L, 32767L);
  const auto bits = static_cast<uint16_t>(held + 32768);
  std::string out(2, '\0');
  out[0] = static_cast<char>(bits >> 8);
  out[1] = static_cast<char>(bits & 0xFF);
  return out;
}

// High byte first, so values from 0 up sort by size. Negative values keep their two's complement
// form and come after all the positive ones: -1 gives FF FF. Use signedTwoByteCode where negatives
// must come first.
std::string twoByteCode(long value) {
  const long held = std::clamp(value, -32768L, 32767L);
  const auto bits = static_cast<uint16_t>(static_cast<int16_t>(held));
  std::string out(2, '\0');
  out[0] = static_cast<char>(bits >> 8);
  out[1] = static_cast<char>(bits & 0xFF);
  return out;
}

// Periods, durations and floats become two-byte codes because strings compare by unsigned byte.
// The float is added here whether or not the critical path is on, unlike in lateStartPeriod and
// lateFinishPeriod.
std::string sortComponent(int item, const PrintTask& task, const SessionState& session) {
  const int fl = sortFloat(task);
  switch (item) {
    case 2: return task.reference;
    case 3: return task.description.substr(0, 10);
    case 4: return std::string(1, task.status);
    case 5: return twoByteCode(roundNearest(task.duration));
    case 6: return twoByteCode(task.startPeriod);
    case 7: return twoByteCode(finishPeriodWith(task, session, 0));
    case 8: return twoByteCode(task.startPeriod + fl);
    case 9: return twoByteCode(finishPeriodWith(task, session, fl));
    case 10: return twoByteCode(fl);
    case 11: return twoByteCode(task.scheduledStart);
    case 12: return signedTwoByteCode(task.offset);
    case 13: return widthNumberText(task.dependencies[1], 5);
    case 14: return twoByteCode(completionKey(task, session));
    case 15: return amountKeyText(task.cost, Precision::single);
    case 16: return firstResourceCode(task);
    case 17: return amountKeyText(task.resourceCost, Precision::double_);
    case 18: return amountKeyText(task.resourceCost + task.cost, Precision::double_);
    case 19: {
      // Sorts by late end, then by the larger sum of duration and float, since that sum is
      // subtracted from 1000. Start 10, duration 5 and float 3 give end 18 and 992; start 6,
      // duration 12 and no float give 18 and 988, so the second task comes first. A finished task
      // uses its completion and no float.
      const bool done = task.finished();
      const int f = done ? 0 : fl;
      const long end = done ? roundNearest(task.completion)
                            : roundNearest(static_cast<float>(task.startPeriod) + task.duration +
                                           static_cast<float>(f));
      return twoByteCode(end) +
             twoByteCode(roundNearest(1000.0f - static_cast<float>(f) - task.duration));
    }
    default: return widthNumberText(task.number, 5);
  }
}

// Earlier sort items weigh more because their components stand first. Items that are not given are
// skipped, so a gap between them does no harm.
std::string sortKey(const PrintRun& run, int position) {
  std::string key;
  for (int k = 1; k <= kSortItems; ++k) {
    if (run.job.sortItems[k] == 0) continue;
    key += sortComponent(run.job.sortItems[k], run.task(position), run.session);
  }
  // The position, not the task number, closes the key. It leaves tasks with equal components in
  // task file order, and its five-digit width is what buildPrintOrder relies on to read it back.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05d", position);
  return key + digits;
}

void buildPrintOrder(PrintRun& run) {
  const int count = run.tasks->count;
  // Clearing the whole array also sets the 0 that ends the list after the last task.
  run.printOrder.fill(0);
  if (!run.job.sorted) {
    for (int i = 1; i <= count; ++i) run.printOrder[i] = static_cast<int16_t>(i);
    return;
  }
  showStatus(run, "Sorting Tasks");
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) keys.push_back(sortKey(run, i));
  // Keys compare character by character by code; no two are equal (each ends in its
  // position), so any sort gives the one ascending order.
  std::sort(keys.begin(), keys.end());
  for (int i = 1; i <= count; ++i) {
    const std::string& key = keys[static_cast<std::size_t>(i - 1)];
    // Only the last five characters are read, since the components before them vary in length and
    // may hold binary bytes.
    run.printOrder[i] = static_cast<int16_t>(numericValue(key.substr(key.size() - 5)));
  }
}

// The range is by task number with both ends included, not by file position. The critical filter
// looks at the stored status, whatever the critical path setting, and so also leaves out finished
// tasks.
bool taskSelected(const PrintRun& run, const PrintTask& task) {
  if (task.number < run.job.fromTask) return false;
  if (task.number > run.job.toTask) return false;
  if (run.job.criticalOnly && task.status != 'C') return false;
  if (run.job.openOnly && task.status == 'F') return false;
  return true;
}

// These numbers are unpadded decimal text, fit for telling values apart but not for sorting: "10"
// would come before "9". Direct cost is rounded to whole units, so 12.30 and 12.40 give the same
// key, while the resource and total costs keep their decimals. The description is used in full,
// where the sort key takes ten characters.
std::string newPageKey(int item, const PrintTask& task, const SessionState& session) {
  const int fl = floatAmount(task);
  switch (item) {
    case 2: return task.reference;
    case 3: return task.description;
    case 4: return std::string(1, task.status);
    case 5: return std::to_string(roundNearest(task.duration));
    case 6: return std::to_string(task.startPeriod);
    case 7: return std::to_string(earlyFinishPeriod(task, session));
    case 8: return std::to_string(task.startPeriod + fl);
    case 9: return std::to_string(finishPeriodWith(task, session, fl));
    case 10: return std::to_string(fl);
    case 11: return std::to_string(task.scheduledStart);
    case 12: return std::to_string(task.offset);
    case 13: return std::to_string(task.dependencies[1]);
    case 14: return std::to_string(completionKey(task, session));
    case 15: return std::to_string(roundNearest(task.cost));
    case 16: return firstResourceCode(task);
    case 17: return exactText(task.resourceCost);
    case 18: return exactText(task.resourceCost + task.cost);
    default: return std::to_string(task.number);
  }
}

}  // namespace kv6::print
