// kv6c import on fixtures written from the format's public description: what the package can
// hold comes in, everything else is reported one line each, and bad files write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli/command_line.h"
#include "exchange/project_model.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const char* name) { return fs::path(KV6_SOURCE_DIR) / "tests/exchange/fixtures" / name; }

// A folder set up with the shipped configuration, as the current folder while a command runs.
struct ImportFolder : kv6::test::Harness {
  ImportFolder() {
    install("CONFIG.KV6");
    install("MESSAGES.KV6");
    fs::create_directories(folder.path() / "B");
  }
  int run(std::vector<std::string> args) {
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    args.insert(args.begin(), "import");
    args.push_back("--status-date=1986-12-22");
    ::testing::internal::CaptureStderr();
    const int status = cli::runCommandLine("kv6c", args, std::nullopt);
    errors = ::testing::internal::GetCapturedStderr();
    fs::current_path(before);
    return status;
  }
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder.path())) out.insert(e.path().string());
    return out;
  }
  std::string errors;
};

const Task* taskNamed(const TaskTable& t, std::string_view prefix) {
  for (int p = 1; p <= t.taskCount; ++p)
    if (t.at(p).description.rfind(prefix, 0) == 0) return &t.at(p);
  return nullptr;
}

TEST(Import, AFileWithEverythingOutsideTheMappingComesInWithOneLineEach) {
  ImportFolder h;
  ASSERT_EQ(h.run({fixture("features.xml").string(), "--as", "B:FEAT", "--calendar", "FEATCAL",
                   "--resources", "FEATRES"}),
            0)
      << h.errors;
  for (const char* said : {
           "blank (null) tasks left out: 1",
           "summary tasks flattened (their tasks stand on their own and take their links): 1 (task 2 'Phase one')",
           "the project's summary task (task 0) was left out",
           "'Bodenplatte': elapsed duration converted",
           "'Painting after half of the slab': a lag of 50 percent converted",
           "'Start with the slab': a start-to-start link from task 4 became finish-to-start",
           "name: cut to 30 characters",
           "constraints 'must finish on' left out (not held): 1 (task 9 'A task whose",
           "'Fixed start': a lag in other units converted to 2 periods",
           "the plan's dates were moved by -2087 weeks into the package's years, so every weekday stays "
           "(2024-01-08 is now 1984-01-09)",
           "code 'ELECTRIC' cut to four characters",
           "assignments to summary tasks left out: 1 (task 2 'Phase one')",
           // a character the PC set does not have
           "characters the package does not have, stored as '?': 2 (project name, task 6 'Abnahme",
       })
    EXPECT_NE(h.errors.find(said), std::string::npos) << "missing: " << said << "\n" << h.errors;

  ProjectModel m;
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:FEAT", m).failed());
  const SessionState& s = m.session;
  EXPECT_EQ(s.projectName, "Neubau M\x81ller ? K\x81" "che");
  EXPECT_EQ(s.projectLeader, "Ana M\x81ller");
  EXPECT_EQ(s.startDate, "010984");  // Monday 2024-01-08: 2087 weeks earlier, a Monday too
  EXPECT_EQ(s.calendarFile, "FEATCAL");
  EXPECT_EQ(m.calendar.workDayFlags[5], "W");  // day types count from Sunday
  EXPECT_EQ(m.calendar.workDayFlags[6], "N");
  EXPECT_EQ(m.calendar.holidays[1], "012784");  // Friday 2024-01-26, moved with the plan
  EXPECT_EQ(s.resourceCodes[1], "ZJ");
  EXPECT_EQ(s.resourceDescriptions[1], "Zimmermann J\x81rgen");
  EXPECT_EQ(s.resourceCosts[1], "320");  // 40 an hour, 8 hours a day
  EXPECT_EQ(s.resourceCodes[2], "ELEC");
  EXPECT_EQ(s.resourceCosts[2], "364");

  const TaskTable& t = *m.tasks;
  EXPECT_EQ(t.taskCount, 8);  // 0, 2 (summaries) and 5 (blank) left out
  const Task* prep = taskNamed(t, "Pr\x82paration");
  ASSERT_NE(prep, nullptr);
  EXPECT_EQ(prep->duration, 2);
  const Task* footing = taskNamed(t, "Gr\x81ndung");
  ASSERT_NE(footing, nullptr);
  EXPECT_EQ(footing->dependencies[1], 1);  // the summary's link, moved to its tasks
  EXPECT_EQ(footing->resourceCodes[1], "ZJ  ");
  EXPECT_EQ(footing->resourceQuantities[1], 2);
  const Task* slab = taskNamed(t, "Bodenplatte");
  ASSERT_NE(slab, nullptr);
  EXPECT_NEAR(slab->duration, 2 * 5.0 / 7, 1e-5);  // 48 elapsed hours, five work days a week
  const Task* milestone = taskNamed(t, "Abnahme");
  ASSERT_NE(milestone, nullptr);
  EXPECT_EQ(milestone->duration, 0);
  EXPECT_EQ(milestone->dependencies[1], 3);  // the link to the summary: to each of its tasks
  EXPECT_EQ(milestone->dependencies[2], 4);
  const Task* painting = taskNamed(t, "Painting");
  ASSERT_NE(painting, nullptr);
  EXPECT_EQ(painting->offset, 1);  // 50 % of 1.43 periods, rounded
  const Task* longName = taskNamed(t, "A task whose name is far longe");
  ASSERT_NE(longName, nullptr);
  EXPECT_EQ(longName->description.size(), 30u);
  EXPECT_EQ(longName->startPeriod, 0);
  const Task* fixed = taskNamed(t, "Fixed start");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->offset, 2);
  EXPECT_EQ(fixed->percentDone, 40);
  // Start no earlier than Monday 2024-02-05 (period 20 once moved) with a lag of 2 days: the
  // fixed start is the date less the offset, so the task starts on the date, as in the file.
  EXPECT_EQ(periodDateText(s, fixed->startPeriod), " 20284");  // period 18
  EXPECT_EQ(fixed->earlyStart, 20);
}

TEST(Import, TwelvePredecessorsKeepTheTenThatFinishLast) {
  ImportFolder h;
  ASSERT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE"}), 0) << h.errors;
  EXPECT_NE(h.errors.find("'Joins twelve': 12 predecessors; the ten that finish last were kept"),
            std::string::npos)
      << h.errors;
  EXPECT_NE(h.errors.find("the plan's calendar was not written"), std::string::npos) << h.errors;
  h.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
  h.install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
  ProjectModel m;
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:TWELVE", m).failed());
  const Task* join = taskNamed(*m.tasks, "Joins twelve");
  ASSERT_NE(join, nullptr);
  std::vector<int> deps(join->dependencies.begin() + 1, join->dependencies.end());
  EXPECT_EQ(deps, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Import, BadFilesGiveTheirMessageAndWriteNothing) {
  struct Case {
    const char* file;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"malformed.xml", 3, "not well-formed XML"},
      {"wrong_root.xml", 3, "not Project XML: the root element is <project>"},
      {"entity_bomb.xml", 3, "document type declaration (DOCTYPE) is not accepted"},
      {"external_entity.xml", 3, "document type declaration (DOCTYPE) is not accepted"},
      {"too_many_tasks.xml", 3, "251 tasks: the package holds at most 250"},
      {"no_such_file.xml", 1, "cannot be read"},
  };
  for (const Case& c : cases) {
    ImportFolder h;
    const auto before = h.files();
    EXPECT_EQ(h.run({fixture(c.file).string(), "--as", "B:BAD", "--calendar", "BADCAL"}), c.status) << c.file;
    EXPECT_NE(h.errors.find(c.said), std::string::npos) << c.file << ": " << h.errors;
    EXPECT_EQ(h.files(), before) << c.file;
  }
}

TEST(Import, AHundredMegabyteFileIsRefusedUnread) {
  ImportFolder h;
  const fs::path big = h.folder.path() / "big.xml";
  { std::ofstream(big) << "<Project>"; }
  fs::resize_file(big, 100u * 1024 * 1024);  // sparse: no time spent writing it
  const auto before = h.files();
  EXPECT_EQ(h.run({big.string(), "--as", "B:BIG"}), 3);
  EXPECT_NE(h.errors.find("too large for a plan (104857600 bytes"), std::string::npos) << h.errors;
  EXPECT_EQ(h.files(), before);
}

TEST(Import, AnExistingProjectIsReplacedOnlyWithForce) {
  ImportFolder h;
  h.putFile("B:TWELVE.KVT", "old tasks");
  const auto before = h.files();
  EXPECT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE"}), 4);
  EXPECT_NE(h.errors.find("B:TWELVE.KVT exists; nothing was written (give --force to replace it)"),
            std::string::npos)
      << h.errors;
  EXPECT_EQ(h.files(), before);
  EXPECT_EQ(h.readFile("B:TWELVE.KVT"), "old tasks");
  EXPECT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE", "--force"}), 0)
      << h.errors;
  EXPECT_NE(h.readFile("B:TWELVE.KVT"), "old tasks");
  EXPECT_TRUE(h.hasFile("B:TWELVE.KVP"));
}

TEST(Import, UsageErrors) {
  ImportFolder h;
  EXPECT_EQ(h.run({}), 2);
  EXPECT_EQ(h.run({fixture("features.xml").string()}), 2);
  EXPECT_NE(h.errors.find("--as NAME"), std::string::npos) << h.errors;
  EXPECT_EQ(h.run({fixture("features.xml").string(), "--as", "../etc/x"}), 2);
}

}  // namespace
}  // namespace kv6::exchange
