/*
 * Fills a project model from a seed, in steps that build on each other: session and calendar,
 * resources, the task network, then progress. One generator supplies every random value, so adding
 * or moving a draw changes all that follows it for the same seed. Tasks depend on lower-numbered
 * tasks only, which keeps the network free of cycles. The schedule is computed twice: the first
 * run gives the early starts from which finish periods are derived, and the second takes the
 * finished and part-done tasks into account.
 */
#pragma once
// Random plans for the exchange tests: a project model built in memory (calendar with
// holidays, resources, a network of tasks with offsets, fixed starts, finished and part-done
// tasks), scheduled by the package's own computation.
#include <random>
#include <string>

#include "common/calendar.h"
#include "common/resource_file.h"
#include "exchange/project_model.h"
#include "scheduler/critical_path.h"

namespace kv6::exchange::plans {

struct PlanShape {
  std::string timeScale = "D";
  int tasks = 20;
  bool saturdays = false;  // a six-day week
  // An upper limit: dates drawn twice are merged, so the calendar can end up with fewer.
  int holidays = 6;
};

inline void makeRandomPlan(unsigned seed, const PlanShape& shape, ProjectModel& m) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  SessionState& s = m.session;
  s.dataDrive = "B";
  s.formatVersion = "2.0";
  s.installationText = "KV6 STANDARD INSTALLATION";
  s.projectFile = "B:RANDOM.KVP";
  s.projectVersion = "2.0";
  s.projectName = "Random plan " + std::to_string(seed);
  s.projectLeader = "Lee Tester";
  char start[16];
  // The text is month, day, year, two digits each. Days stop at 28 so that the date exists in
  // every month, and a monthly plan starts on the first.
  std::snprintf(start, sizeof start, "%02d%02d%02d", pick(1, 12), shape.timeScale == "M" ? 1 : pick(1, 28),
                pick(82, 86));
  s.startDate = start;
  s.calendarFile = "CALENDAR";
  s.resourceFile = "RESOURCE";
  s.timeScale = shape.timeScale;
  s.criticalPath = "Y";
  for (int d = 1; d <= 7; ++d) m.calendar.workDayFlags[d] = d <= (shape.saturdays ? 6 : 5) ? "W" : "N";
  // Holidays on work days within the first months of the plan, in date order.
  const DateParts sp = datePartsOf(s.startDate);
  std::vector<std::string> holidays;
  for (int h = 0; h < shape.holidays; ++h) {
    // Two holidays fall in each month, beginning with the month after the start. From November, h
    // = 2 gives 11 + 1 + 1 = 13, which becomes January of the next year. One subtraction is enough
    // for fewer than 24 holidays.
    int month = sp.month + h / 2 + 1, year = sp.year;
    if (month > 12) month -= 12, ++year;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", month, pick(1, 28), year);
    holidays.push_back(text);
  }
  std::sort(holidays.begin(), holidays.end(), [](const std::string& a, const std::string& b) {
    // Year first, then month and day: 011586 compares as 860115. Sorting also brings equal dates
    // together, which std::unique needs.
    return a.substr(4) + a.substr(0, 4) < b.substr(4) + b.substr(0, 4);
  });
  holidays.erase(std::unique(holidays.begin(), holidays.end()), holidays.end());
  for (std::size_t h = 0; h < holidays.size(); ++h) m.calendar.holidays[h + 1] = holidays[h];
  // The rebuild works on a copy, so m.calendar keeps the holidays and work days set above.
  CalendarInput consumed = m.calendar;
  rebuildProjectCalendar(s, consumed);

  const char* codes[] = {"CARP", "ELEC", "LAB", "PM", "X1"};
  const char* costs[] = {"280", "320.5", "180", "600", "12"};
  for (int r = 1; r <= 5; ++r) {
    s.resourceCodes[r] = codes[r - 1];
    s.resourceDescriptions[r] = std::string("Resource ") + codes[r - 1];
    s.resourceCosts[r] = costs[r - 1];
  }

  TaskTable& t = *m.tasks;
  t.clear();
  for (int n = 1; n <= shape.tasks; ++n) {
    Task& task = t.task(n);
    task = Task{};
    task.description = "Task " + std::to_string(n) + (n % 3 ? " of the plan" : "");
    task.reference = n % 4 ? "R-" + std::to_string(n) : "";
    // One task in ten has no duration; the others last 0.25 to 6 periods. Quarters are exact in a
    // float.
    task.duration = pick(0, 9) == 0 ? 0 : pick(1, 24) / 4.0f;
    // Every seventh task may have up to ten dependencies, the others up to three, and none more
    // than the tasks before it: task 7 gets at most 6.
    const int deps = n == 1 ? 0 : pick(0, std::min(n - 1, n % 7 == 0 ? 10 : 3));
    std::vector<int> chosen;
    // Repeated numbers are drawn again. The loop ends because the window of up to 12 earlier tasks
    // always holds at least deps different numbers.
    while (static_cast<int>(chosen.size()) < deps) {
      int q = pick(std::max(1, n - 12), n - 1);
      if (std::find(chosen.begin(), chosen.end(), q) == chosen.end()) chosen.push_back(q);
    }
    for (std::size_t k = 0; k < chosen.size(); ++k) task.dependencies[k + 1] = static_cast<int16_t>(chosen[k]);
    normaliseDependencies(task);
    if (!chosen.empty() && pick(0, 3) == 0) task.offset = static_cast<int16_t>(pick(1, 3));
    if (pick(0, 5) == 0) task.startPeriod = static_cast<int16_t>(pick(2, 30));
    task.cost = pick(0, 2) ? static_cast<float>(pick(0, 4000)) / 4 : 0;
    // Unused slots hold four blanks, the same width to which real codes are padded below.
    for (int k = 1; k <= kResourceSlots; ++k) task.resourceCodes[k] = "    ";
    const int slots = pick(0, 3);
    for (int k = 1; k <= slots; ++k) {
      // At most three slots step through five codes, so a task never names the same resource
      // twice. Task 4 can get CARP, ELEC and LAB.
      std::string code = codes[(n + k) % 5];
      code.resize(4, ' ');
      task.resourceCodes[k] = code;
      task.resourceQuantities[k] = static_cast<float>(pick(1, 6)) / 2;
    }
    t.displayOrder[n] = static_cast<int16_t>(n);
  }
  t.taskCount = t.highestTask = shape.tasks;
  computeSchedule(t, s.periodCount);
  // The first tasks are finished where the schedule put them (some a little later), the next
  // few part done.
  for (int n = 1; n <= shape.tasks; ++n) {
    Task& task = t.task(n);
    // With 20 tasks, 1 to 4 are finished and 5 and 6 are part done.
    if (n <= shape.tasks / 5) {
      task.finishPeriod = task.earlyStart + task.duration + static_cast<float>(pick(0, 1));
      // Periods count from 1, so a finish cannot lie earlier than one duration after that.
      if (task.finishPeriod < 1 + task.duration) task.finishPeriod = 1 + task.duration;
      task.percentDone = 100;
    } else if (n <= shape.tasks / 3) {
      task.percentDone = static_cast<int16_t>(pick(1, 99));
    }
  }
  computeSchedule(t, s.periodCount);
  // A fixed date and time, not the clock, keeps the plan the same from run to run.
  m.today = DateTime{1986, 12, 22, 10, 30, 0};
  m.todayPeriod = todayPeriod(s, m.today);
}

}  // namespace kv6::exchange::plans
