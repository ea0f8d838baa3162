// The baseline file: what is written reads back figure for figure, and the reader names what
// it found in a file it cannot take whole instead of returning part of it.
#include "common/baseline_file.h"

#include <gtest/gtest.h>

namespace kv6 {
namespace {

// Only the version and the installation text are set; each test here hands this same state to the
// writer, so its files differ only in the baselines.
SessionState release() {
  SessionState s;
  s.formatVersion = "2.0";
  s.installationText = "KV6 STANDARD INSTALLATION";
  return s;
}

// Builds a set whose figures follow from the positions k and n alone, so that two calls with the
// same counts give equal sets. The damage cases further down search the written file for these
// very values: changing one here means changing it there.
BaselineSet sampleSet(int baselines, int tasks) {
  BaselineSet set;
  for (int k = 0; k < baselines; ++k) {
    Baseline b;
    // The first three numbers are 0, 7 and 3. A full set uses each number once, and the check that
    // it has no free number rests on that.
    b.number = (k * 7) % kMaxBaselines;  // not in file order
    // The first name is not a default one and mixes letters, a hyphen, an underscore and a digit.
    b.name = k == 0 ? "PLAN-A_1" : defaultBaselineName(b.number);
    b.statusDate = "111786";
    b.projectStart = "110386";
    b.timeScale = k % 2 ? "W" : "D";
    b.projectFinish = 47.25 + k;
    for (int n = 1; n <= tasks; ++n) {
      BaselineTask t;
      // Numbers run down from 250, so a task's place in the file is not its number. Task 250 gets
      // number 1; more tasks than that would leave the range 1-250.
      t.number = 251 - n;
      t.reference = "R-" + std::to_string(n);
      t.description = "Task, \"quoted\" " + std::to_string(n);
      t.earlyStart = n * 0.75;
      // Every fifth task has no duration, so its finish equals its start. The first runs from 0.75
      // for 0.25 to 1.
      t.duration = n % 5 == 0 ? 0 : n / 4.0;
      t.earlyFinish = t.earlyStart + t.duration;
      t.directCost = 1234.56 * n;
      t.resourceCost = 0.1 * n;  // not exact in binary: the shortest text still reads back
      // The blank in front stands where a two-digit month has its first digit, and must survive
      // the reading.
      t.startDate = " 10386";
      // Every third task has no finish date, so an empty item is read back too.
      t.finishDate = n % 3 ? "120186" : "";
      b.totalCost += t.cost();
      b.tasks.push_back(t);
    }
    set.baselines.push_back(b);
  }
  return set;
}

TEST(BaselineFile, WrittenSetsReadBackFigureForFigure) {
  // The sizes go from an empty set to the full one. Only the first pair names its type; the list
  // takes its element type from it.
  for (auto [baselines, tasks] : {std::pair{0, 0}, {1, 1}, {3, 30}, {kMaxBaselines, 250}}) {
    SCOPED_TRACE(std::to_string(baselines) + " baselines of " + std::to_string(tasks) + " tasks");
    const BaselineSet set = sampleSet(baselines, tasks);
    const BaselineRead read = parseBaselineFile(baselineFileText(set, release()));
    ASSERT_TRUE(read.ok()) << baselineReadText(read);
    ASSERT_EQ(read.set.baselines.size(), set.baselines.size());
    for (std::size_t k = 0; k < set.baselines.size(); ++k) {
      const Baseline& a = set.baselines[k];
      const Baseline& b = read.set.baselines[k];
      EXPECT_EQ(b.number, a.number);
      EXPECT_EQ(b.name, a.name);
      EXPECT_EQ(b.statusDate, a.statusDate);
      EXPECT_EQ(b.projectStart, a.projectStart);
      EXPECT_EQ(b.timeScale, a.timeScale);
      // Figures are compared for equality, not nearness: the text must give back the same double.
      EXPECT_EQ(b.projectFinish, a.projectFinish);
      EXPECT_EQ(b.totalCost, a.totalCost);
      // A difference in length ends the test here, since the loop below indexes both lists by the
      // same i.
      ASSERT_EQ(b.tasks.size(), a.tasks.size());
      for (std::size_t i = 0; i < a.tasks.size(); ++i) {
        const BaselineTask& x = a.tasks[i];
        const BaselineTask& y = b.tasks[i];
        EXPECT_EQ(y.number, x.number);
        EXPECT_EQ(y.reference, x.reference);
        // The item format holds no double quote: it is written as an apostrophe.
        std::string described = x.description;
        for (char& c : described)
          if (c == '"') c = '\'';
        EXPECT_EQ(y.description, described);
        EXPECT_EQ(y.earlyStart, x.earlyStart);
        EXPECT_EQ(y.earlyFinish, x.earlyFinish);
        EXPECT_EQ(y.duration, x.duration);
        EXPECT_EQ(y.directCost, x.directCost);
        EXPECT_EQ(y.resourceCost, x.resourceCost);
        EXPECT_EQ(y.startDate, x.startDate);
        EXPECT_EQ(y.finishDate, x.finishDate);
      }
    }
  }
}

// What the package can schedule is never read back as damage: the longest chain of the longest
// tasks and the dearest resources, and the furthest negative offsets.
TEST(BaselineFile, TheLargestFiguresOfAScheduleReadBack) {
  struct Case {
    const char* what;
    double start, finish, duration, direct, resource;
  };
  // In each case the finish is the start plus the duration. The third resource cost is about 5e16,
  // past the range where a double holds every whole number, and the fourth is about -5e18.
  const Case cases[] = {
      {"one task of 999999 periods", 1, 1000000, 999999, 0, 0},
      {"250 such tasks one after the other", 249750250, 250750249, 999999, 9999999, 0},
      {"five resources of 1000 at 9999999 for 999999 periods", 1, 1000000, 999999, -999999,
       5.0 * 1000 * 9999999 * 999999},
      {"negative quantities and offsets", -24750, -24749, 1, -999999, -5.0 * 99999 * 9999999 * 999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaselineSet set = sampleSet(1, 1);
    Baseline& b = set.baselines[0];
    BaselineTask& t = b.tasks[0];
    t.earlyStart = c.start;
    t.earlyFinish = c.finish;
    t.duration = c.duration;
    t.directCost = c.direct;
    t.resourceCost = c.resource;
    b.projectFinish = c.finish;
    // The total is that of 250 equal tasks though the file holds one, so reading must succeed
    // without the total matching the tasks listed.
    b.totalCost = 250 * t.cost();
    const BaselineRead read = parseBaselineFile(baselineFileText(set, release()));
    ASSERT_TRUE(read.ok()) << baselineReadText(read);
    EXPECT_EQ(read.set.baselines[0].projectFinish, c.finish);
    EXPECT_EQ(read.set.baselines[0].totalCost, b.totalCost);
    EXPECT_EQ(read.set.baselines[0].tasks[0].resourceCost, c.resource);
  }
}

TEST(BaselineFile, TheReaderNamesWhatItFoundAndReturnsNothingOfADamagedFile) {
  const std::string good = baselineFileText(sampleSet(2, 3), release());
  // Changes the first occurrence only, in a copy of the good file. A text that is not found is
  // reported by name, and the replace then throws.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  using O = BaselineRead::Outcome;
  struct Case {
    const char* what;
    std::string bytes;
    O outcome;
    // An empty text is found in any finding, so those cases check the outcome alone.
    const char* detail;  // part of the finding
  };
  // The first baseline's tasks are numbered 250, 249 and 248. Hence 251 in the first falls outside
  // the range, while 250 in the second repeats the first. Cutting 20 bytes off the end damages
  // only the last line.
  const Case cases[] = {
      {"another kind of file", replaced("\"BASELINE\"", "\"PROJECT\""), O::wrongFile, ""},
      {"empty", "", O::wrongFile, ""},
      {"cut inside the last task", good.substr(0, good.size() - 20), O::cutShort, "baseline 2, task line 3"},
      {"too many baselines", replaced("\"2\"\r\n", "\"12\"\r\n"), O::badValue, "number of baselines"},
      {"a count that is no number", replaced("\"2\"\r\n", "\"two\"\r\n"), O::badValue, "number of baselines"},
      {"a task number outside 1-250", replaced("\"250\",\"R-1\"", "\"251\",\"R-1\""), O::badValue, "task number"},
      {"a repeated task number", replaced("\"249\",\"R-2\"", "\"250\",\"R-2\""), O::badValue, "repeated"},
      {"an early start that is no number", replaced("\"0.75\"", "\"0.75x\""), O::badValue, "early start"},
      {"a negative duration", replaced("\"0.25\"", "\"-0.25\""), O::badValue, "duration"},
      {"a name with a blank", replaced("\"PLAN-A_1\"", "\"PLAN A\""), O::badValue, "name"},
      {"a name in lower case", replaced("\"PLAN-A_1\"", "\"plan-a_1\""), O::badValue, "name"},
      {"a date that is no date", replaced("\"111786\"", "\"131786\""), O::badValue, "status date"},
      {"a time scale the package has not", replaced("\"D\"", "\"Q\""), O::badValue, "time scale"},
      {"items after the last task", good + "\"1\"\r\n", O::extraItems, ""},
      {"two baselines of one number", replaced("\"7\",\"BASELINE7\"", "\"0\",\"BASELINE7\""), O::badValue, "number repeated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BaselineRead read = parseBaselineFile(c.bytes);
    EXPECT_EQ(read.outcome, c.outcome) << baselineReadText(read);
    EXPECT_NE(read.detail.find(c.detail), std::string::npos) << read.detail;
    // This holds even where the damage lies in the second baseline and the first was whole.
    EXPECT_TRUE(read.set.baselines.empty());
  }
}

TEST(BaselineFile, NamesNumbersAndTheFileBesideThePair) {
  EXPECT_EQ(baselineFileName("B:HOUSE.KVP"), "B:HOUSE.KVB");
  EXPECT_EQ(baselineFileName("A:X.KVP"), "A:X.KVB");
  EXPECT_EQ(defaultBaselineName(0), "BASELINE");
  EXPECT_EQ(defaultBaselineName(10), "BASELINE10");
  EXPECT_EQ(baselineNameOf("before-Roof_2"), "BEFORE-ROOF_2");
  // Refused are an empty name, a blank, a double quote, 17 letters, a slash and bytes outside
  // ASCII.
  for (const char* bad : {"", "two words", "a\"b", "ABCDEFGHIJKLMNOPQ", "plan/1", "\xe9t\xe9"})
    EXPECT_FALSE(baselineNameOf(bad)) << bad;

  BaselineSet set = sampleSet(3, 0);  // numbers 0, 7 and 3
  EXPECT_EQ(set.freeNumber(), 1);
  // The search ignores case and returns a pointer into the set itself.
  EXPECT_EQ(set.find("plan-a_1"), &set.baselines[0]);
  // Number 0 is taken by PLAN-A_1, so its default name belongs to no baseline in this set.
  EXPECT_EQ(set.find("BASELINE"), nullptr);
  EXPECT_EQ(sampleSet(kMaxBaselines, 0).freeNumber(), std::nullopt);
}

}  // namespace
}  // namespace kv6
