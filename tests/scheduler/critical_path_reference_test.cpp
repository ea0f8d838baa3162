// The schedule computation against a second, plain reading of its rules on many random
// networks: fractional durations, negative offsets, fixed starts, finished and part-done tasks,
// full dependency lists and repeated dependencies, the three time scales and calendars too short
// for the project. The reference below works on its own records, in display order, and follows
// the rules step by step; it shares no code with computeSchedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/numbers.h"
#include "common/project_file.h"
#include "scheduler/critical_path.h"
#include "platform/keys.h"
#include "tests/scheduler/scheduler_rig.h"
#include "tests/scheduler/task_table_fixture.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

struct RefTask {
  int number = 0;
  float duration = 0;
  std::vector<int> deps;  // ascending, no empty slots
  int startPeriod = 0;
  int offset = 0;
  float finishPeriod = 0;
  int percentDone = 0;
  // Results.
  float es = 0;
  int fc = 0;
  bool fixed = false;
  // Smallest slack to a successor without a fixed start, smallest gap to one with it.
  float otherSlack = 1e30f;
  float fixedGap = 1e30f;
};

struct RefSchedule {
  std::vector<RefTask> tasks;  // in display order
  float projectEnd = 0;
  float latestFinish = 0;
  int endPeriod = 0;
  int lengthPeriods = 0;
  bool tooLong = false;
};

int nearestWhole(float x) { return static_cast<int>(std::floor(static_cast<double>(x) + 0.5)); }

int upToWhole(float x) {
  const float w = std::floor(x);
  return static_cast<int>(w) + (x != w ? 1 : 0);
}

// The rules as written: forward pass, zero float marked 9998, backward pass, whole parts.
// Rule d gives a predecessor the gap before a fixed start only up to its slack to its other
// successors (the gap to another fixed start, the slack to a successor without one): the float
// it is given is how far it can slip without delaying any successor.
void referenceSchedule(RefSchedule& s, int periodCount) {
  std::vector<int> at(kTaskSlots + 1, -1);  // task number -> index in s.tasks
  for (std::size_t i = 0; i < s.tasks.size(); ++i) at[s.tasks[i].number] = static_cast<int>(i);
  auto task = [&](int number) -> RefTask& { return s.tasks[at[number]]; };
  auto ef = [](const RefTask& x) { return x.es + x.duration; };

  s.projectEnd = 0;
  s.latestFinish = 0;
  s.tooLong = false;
  for (RefTask& t : s.tasks) {
    t.es = 1;
    t.fc = 9999;
    t.fixed = false;
    t.otherSlack = 1e30f;
    t.fixedGap = 1e30f;
    const bool finished = t.finishPeriod != 0;
    if (finished) {
      t.es = t.finishPeriod - t.duration;
    } else {
      for (int q : t.deps) {
        const RefTask& d = task(q);
        const float f = d.finishPeriod != 0 ? d.finishPeriod : ef(d);
        if (t.es < f) t.es = f;
      }
    }
    const bool willBeFixed = !finished && static_cast<float>(t.startPeriod) > t.es;
    for (int q : t.deps) {
      RefTask& d = task(q);
      const float slack = t.es - ef(d);
      if (static_cast<float>(d.fc) > slack) d.fc = nearestWhole(slack);
      if (d.fc < 0) d.fc = 0;
      if (!willBeFixed) d.otherSlack = std::min(d.otherSlack, slack);
    }
    if (!finished && static_cast<float>(t.startPeriod) > t.es) {
      t.es = static_cast<float>(t.startPeriod);
      t.fixed = true;
    }
    if (!finished) t.es = t.es + static_cast<float>(t.offset);
    for (int q : t.deps) {
      RefTask& d = task(q);
      if (t.fixed) d.fixedGap = std::min(d.fixedGap, t.es - ef(d));
    }
    float f = ef(t);
    if (f > s.latestFinish) s.latestFinish = f;
    if (f > static_cast<float>(periodCount)) {
      f = static_cast<float>(periodCount);
      s.tooLong = true;
    }
    if (f > s.projectEnd) s.projectEnd = f;
  }
  for (RefTask& t : s.tasks)
    if (t.fc <= 0) t.fc = 9998;
  for (auto it = s.tasks.rbegin(); it != s.tasks.rend(); ++it) {
    RefTask& t = *it;
    if (ef(t) == s.projectEnd && t.fc == 9999) t.fc = 9997;
    const bool tCritical = t.fc == 0 || t.fc == 9997;
    for (int q : t.deps) {
      RefTask& d = task(q);
      if (d.fc == 9998 && tCritical && ef(d) >= t.es) {
        d.fc = 0;
        continue;
      }
      if (d.fc == 9998 && ef(t) == s.projectEnd && ef(d) == t.es) d.fc = 0;
      if (t.fixed && tCritical && ef(d) == t.es) d.fc = 0;
      if (t.fixed && d.fc >= 9998 && ef(d) < t.es) {
        const int limited = nearestWhole(std::min(d.fixedGap, d.otherSlack));
        if (limited > 0) d.fc = limited;
      }
    }
  }
  s.endPeriod = upToWhole(s.projectEnd);
  s.lengthPeriods = upToWhole(s.latestFinish);
}

// A random network of `count` tasks whose numbers are a shuffled choice from 1..250.
RefSchedule randomNetwork(std::mt19937& rng, int count, int startSpread) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<int> numbers(kMaxTasks);
  for (int i = 0; i < kMaxTasks; ++i) numbers[i] = i + 1;
  std::shuffle(numbers.begin(), numbers.end(), rng);
  const float fractions[] = {0.0f, 0.5f, 0.25f, 0.3f, 0.1f, 0.75f, 0.7f};
  RefSchedule s;
  for (int p = 0; p < count; ++p) {
    RefTask t;
    t.number = numbers[p];
    t.duration = pick(5) == 0 ? 0.0f : static_cast<float>(pick(9)) + fractions[pick(7)];
    if (pick(5) == 0) t.offset = pick(13) - 6;
    if (pick(6) == 0) t.startPeriod = 1 + pick(startSpread);
    if (p > 0) {
      const int wanted = pick(4) == 0 ? 10 : pick(std::min(p, 10) + 1);
      for (int k = 0; k < wanted; ++k) {
        // Mostly recent tasks, so long chains form; now and then the same one twice.
        const int back = pick(3) == 0 ? pick(p) : pick(std::min(p, 6));
        t.deps.push_back(numbers[p - 1 - back]);
      }
      std::sort(t.deps.begin(), t.deps.end());
    }
    const int state = pick(8);
    if (state == 0) {
      // Finished: somewhere around where it could have ended, whole or not.
      t.finishPeriod = static_cast<float>(1 + pick(startSpread)) + (pick(2) ? 0.5f : 0.0f);
      t.percentDone = 100;
    } else if (state == 1) {
      t.percentDone = 1 + pick(99);  // part done: no effect on the dates
    }
    s.tasks.push_back(t);
  }
  return s;
}

std::unique_ptr<TaskTable> tableOf(const RefSchedule& s) {
  auto table = std::make_unique<TaskTable>();
  int p = 0;
  for (const RefTask& r : s.tasks) {
    Task& t = table->task(r.number);
    t.description = "Task " + std::to_string(r.number);
    t.duration = r.duration;
    t.offset = static_cast<int16_t>(r.offset);
    t.startPeriod = static_cast<int16_t>(r.startPeriod);
    t.finishPeriod = r.finishPeriod;
    t.percentDone = static_cast<int16_t>(r.percentDone);
    int k = 1;
    for (int d : r.deps) t.dependencies[k++] = static_cast<int16_t>(d);
    table->displayOrder[++p] = static_cast<int16_t>(r.number);
    table->highestTask = std::max(table->highestTask, r.number);
  }
  table->taskCount = p;
  return table;
}

// Compares every output of the computation with the reference; returns the number of tasks
// compared.
int expectSameSchedule(const TaskTable& table, const RefSchedule& ref, std::string_view criticalPath) {
  int compared = 0;
  for (const RefTask& r : ref.tasks) {
    SCOPED_TRACE("task " + std::to_string(r.number));
    const Task& t = table.task(r.number);
    EXPECT_EQ(t.earlyStart, r.es);
    EXPECT_EQ(t.earlyStartWhole, static_cast<int>(std::floor(r.es)));
    EXPECT_EQ(t.floatCode, r.fc);
    EXPECT_EQ(t.startFixed, r.fixed);
    // The TASKS screen's end value: the whole early start plus the duration.
    const float endValue = static_cast<float>(t.earlyStartWhole) + t.duration;
    const bool critical = criticalPath == "Y" && r.fc != 9998 && r.fc != 9999 &&
                          !(r.fc > 0 && r.fc < 9997 && endValue != static_cast<float>(ref.endPeriod));
    EXPECT_EQ(isCriticalForDisplay(table, r.number, endValue, criticalPath), critical);
    ++compared;
  }
  const ScheduleTotals& totals = table.schedule;
  EXPECT_EQ(totals.projectEnd, ref.projectEnd);
  EXPECT_EQ(totals.latestFinish, ref.latestFinish);
  EXPECT_EQ(totals.endPeriod, ref.endPeriod);
  EXPECT_EQ(totals.lengthPeriods, ref.lengthPeriods);
  EXPECT_EQ(totals.tooLong, ref.tooLong);
  return compared;
}

struct ScaleCase {
  const char* timeScale;
  int expectedPeriods;
};

TEST(ScheduleReference, RandomNetworksOnEveryTimeScale) {
  const ScaleCase scales[] = {{"D", 400}, {"W", 300}, {"M", 200}};
  std::mt19937 rng(19830103);
  int compared = 0;
  int codesSeen[5] = {};  // critical, free float, end task, zero float, no successors
  int fixedSeen = 0;
  int tooLongSeen = 0;
  for (const ScaleCase& scale : scales) {
    SessionState session;
    session.startDate = "010383";
    session.timeScale = scale.timeScale;
    test::buildMondayToFriday(session);
    ASSERT_EQ(session.periodCount, scale.expectedPeriods);
    for (int round = 0; round < 60; ++round) {
      SCOPED_TRACE(std::string(scale.timeScale) + " network " + std::to_string(round));
      const int count = round % 3 == 0 ? 1 + static_cast<int>(rng() % 12)
                                       : 20 + static_cast<int>(rng() % (kMaxTasks - 19));
      // Some calendars are far too short for the project: a limit from 5 periods up.
      const int periods = round % 4 == 3 ? 5 + static_cast<int>(rng() % 60) : session.periodCount;
      RefSchedule ref = randomNetwork(rng, count, round % 2 ? 40 : 200);
      auto table = tableOf(ref);
      ASSERT_TRUE(invariantsHold(*table));
      computeSchedule(*table, periods);
      referenceSchedule(ref, periods);
      compared += expectSameSchedule(*table, ref, round % 5 == 4 ? "N" : "Y");
      for (const RefTask& r : ref.tasks) {
        ++codesSeen[r.fc == 0 ? 0 : r.fc < 9997 ? 1 : r.fc - 9995];
        fixedSeen += r.fixed ? 1 : 0;
      }
      tooLongSeen += ref.tooLong ? 1 : 0;
      if (HasFailure()) return;  // one network's report is enough to see the difference
    }
  }
  EXPECT_GE(compared, 10000);
  // The networks reach every rule: each kind of float code, fixed starts, too long projects.
  for (int seen : codesSeen) EXPECT_GT(seen, 50);
  EXPECT_GT(fixedSeen, 100);
  EXPECT_GT(tooLongSeen, 10);
}

// Link tasks take their length, and for ">" their start and finish, from the linked projects'
// definition files when the task file is loaded; the loaded table then schedules like any other,
// and the saved records carry the computed float codes and early starts.
TEST(ScheduleReference, LoadedProjectsWithLinkTasks) {
  test::Harness h;
  SessionState& s = h.session;
  s.dataDrive = "B";
  s.formatVersion = "2.0";
  s.projectFile = "B:PROJ.KVP";
  s.projectVersion = "2.0";
  s.startDate = "010383";
  s.timeScale = "D";
  s.criticalPath = "Y";
  test::buildMondayToFriday(s);

  struct Linked {
    const char* name;
    const char* start;
    const char* length;
    const char* percent;
  };
  const Linked linked[] = {{"DONE", "011083", " 12", " 100"},
                           {"HALF", "020183", " 7", " 50"},
                           {"FRAC", "011383", " 3.5", " 0"}};
  for (const Linked& l : linked) {
    test::DefinitionText d;
    d.name = std::string("Linked ") + l.name;
    d.start = l.start;
    d.length = l.length;
    d.percent = l.percent;
    h.putFile(std::string("B:") + l.name + ".KVP", d.bytes());
  }
  const char* descriptions[] = {">DONE", "<DONE", ">HALF", "<HALF", ">FRAC", "<FRAC", ">GONE",
                                "<GONE"};

  std::mt19937 rng(860105);
  int linkTasksChecked = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("project " + std::to_string(round));
    RefSchedule ref = randomNetwork(rng, 10 + static_cast<int>(rng() % 60), 60);
    std::string bytes;
    std::vector<bool> isLink(ref.tasks.size(), false);
    for (std::size_t i = 0; i < ref.tasks.size(); ++i) {
      RefTask& r = ref.tasks[i];
      TaskRecord rec;
      rec.taskNumber = static_cast<int16_t>(r.number);
      rec.description = "Task " + std::to_string(r.number);
      if (rng() % 4 == 0) {
        rec.description = descriptions[rng() % 8];
        isLink[i] = true;
      }
      rec.duration = r.duration;
      rec.offset = static_cast<int16_t>(r.offset);
      rec.startDate = r.startPeriod > 0 ? s.projectCalendar[r.startPeriod] : 0;
      rec.finishPeriod = r.finishPeriod;
      rec.percentDone = static_cast<int16_t>(r.percentDone);
      int k = 1;
      for (int d : r.deps) rec.dependencies[k++] = static_cast<int16_t>(d);
      for (int k2 = 1; k2 <= kResourceSlots; ++k2) rec.resourceCodes[k2] = "    ";
      bytes += encodeTaskRecord(rec);

      // What loading makes of a link task, by the rules for link tasks.
      if (!isLink[i]) continue;
      const std::string name = rec.description.substr(1);
      const Linked* found = nullptr;
      for (const Linked& l : linked)
        if (name == l.name) found = &l;
      r.duration = found ? static_cast<float>(numericValue(found->length)) : 0.0f;
      if (rec.description[0] == '>') {
        if (found) r.startPeriod = periodOfDateCode(s, dateCodeOfText(found->start));
        r.percentDone = found ? static_cast<int>(numericValue(found->percent)) : 0;
        r.finishPeriod = r.percentDone == 100 ? static_cast<float>(r.startPeriod) + r.duration : 0.0f;
      }
    }
    TaskRecord end;
    end.description = "KV6-EOF";
    bytes += encodeTaskRecord(end);
    h.putFile("B:PROJ.KVT", bytes);

    auto table = std::make_unique<TaskTable>();
    const LoadReport report = loadTasks(h.disk, s, *table);
    ASSERT_EQ(report.error, 0);
    ASSERT_EQ(table->taskCount, static_cast<int>(ref.tasks.size()));
    for (std::size_t i = 0; i < ref.tasks.size(); ++i) {
      if (!isLink[i]) continue;
      const RefTask& r = ref.tasks[i];
      const Task& t = table->task(r.number);
      SCOPED_TRACE("link task " + std::to_string(r.number) + " " + t.description);
      EXPECT_EQ(t.duration, r.duration);
      EXPECT_EQ(t.startPeriod, r.startPeriod);
      EXPECT_EQ(t.finishPeriod, r.finishPeriod);
      EXPECT_EQ(t.percentDone, r.percentDone);
      ++linkTasksChecked;
    }
    computeSchedule(*table, s.periodCount);
    referenceSchedule(ref, s.periodCount);
    expectSameSchedule(*table, ref, "Y");

    // The saved records carry what was computed, for the print program.
    const std::string saved = taskFileBytes(*table, s);
    TaskRecordReader reader(saved, false);
    TaskRecord rec;
    for (const RefTask& r : ref.tasks) {
      ASSERT_TRUE(reader.next(rec));
      EXPECT_EQ(rec.taskNumber, r.number);
      EXPECT_EQ(rec.floatCode, r.fc);
      EXPECT_EQ(rec.earlyStart, r.es);
    }
    EXPECT_FALSE(reader.next(rec));
    EXPECT_TRUE(reader.endRecordFound());
    if (HasFailure()) return;
  }
  EXPECT_GT(linkTasksChecked, 100);
}


// The scheduler itself: a random project opened, scheduled at start and saved. The saved task
// records carry the reference's float codes and early starts, and the definition file the
// project length (latest finish - 1) and the weighted percent complete.
TEST(ScheduleReference, SavedBySchedulerWithLengthAndPercentComplete) {
  std::mt19937 rng(861201);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("project " + std::to_string(round));
    test::SchedulerRig rig;
    RefSchedule ref = randomNetwork(rng, 5 + static_cast<int>(rng() % 80), 40);
    rig.useTasks(*tableOf(ref));
    referenceSchedule(ref, rig.h.session.periodCount);
    rig.type("S\r\r");
    rig.press(scan::F10);
    ASSERT_EQ(rig.run(), "KV6S");

    const std::vector<TaskRecord> saved = rig.savedTasks();
    ASSERT_EQ(saved.size(), ref.tasks.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
      SCOPED_TRACE("task " + std::to_string(ref.tasks[i].number));
      EXPECT_EQ(saved[i].taskNumber, ref.tasks[i].number);
      EXPECT_EQ(saved[i].floatCode, ref.tasks[i].fc);
      EXPECT_EQ(saved[i].earlyStart, ref.tasks[i].es);
    }
    float weighted = 0;
    float total = 0;
    for (const RefTask& r : ref.tasks) {
      weighted += static_cast<float>(r.percentDone) * r.duration;
      total += r.duration;
    }
    bool wrongFile = false;
    const ProjectDefinition d = parseProjectDefinition(rig.h.readFile("B:TEST.KVP"), wrongFile);
    ASSERT_FALSE(wrongFile);
    EXPECT_EQ(d.projectLength, numberText(std::max(0.0f, ref.latestFinish - 1.0f)));
    EXPECT_EQ(d.percentComplete, numberText(total == 0 ? 0.0f : std::floor(weighted / total)));
  }
}

}  // namespace
}  // namespace kv6
