// kv6c import on fixtures written from the format's public description: what the package can
// hold comes in, everything else is reported one line each, and bad files write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "cli/command_line.h"
#include "common/task_file.h"
#include "exchange/project_model.h"
#include "exchange/plan_time.h"
#include "exchange/project_xml_reader.h"
#include "tests/support/harness.h"

namespace kv6::exchange {
namespace {

namespace fs = std::filesystem;

// Built from KV6_SOURCE_DIR, not from the current folder, because run changes the current folder
// before the command opens the file.
fs::path fixture(const char* name) { return fs::path(KV6_SOURCE_DIR) / "tests/exchange/fixtures" / name; }

// A folder set up with the shipped configuration, as the current folder while a command runs.
struct ImportFolder : kv6::test::Harness {
  ImportFolder() {
    install("CONFIG.KV6");
    install("MESSAGES.KV6");
    fs::create_directories(folder.path() / "B");
  }
  int run(std::vector<std::string> args, const char* command = "import", const char* statusDate = "1986-12-22") {
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    args.insert(args.begin(), command);
    args.push_back(std::string("--status-date=") + statusDate);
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

// Tasks count from 1 and the first match wins. The pointer leads into the table, so it holds only
// as long as the model does; null means no such task.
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
  // Run without --calendar, so the project comes in but the plan's own calendar is only reported
  // as not written.
  ASSERT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE"}), 0) << h.errors;
  EXPECT_NE(h.errors.find("'Joins twelve': 12 predecessors; the ten that finish last were kept"),
            std::string::npos)
      << h.errors;
  EXPECT_NE(h.errors.find("the plan's calendar was not written"), std::string::npos) << h.errors;
  // Installed after the import, to give the project its calendar and resource files when it is
  // loaded.
  h.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
  h.install("B/RESOURCE.KVR", "B:RESOURCE.KVR");
  ProjectModel m;
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:TWELVE", m).failed());
  const Task* join = taskNamed(*m.tasks, "Joins twelve");
  ASSERT_NE(join, nullptr);
  // Slot 0 is not used; the dependencies start at 1.
  std::vector<int> deps(join->dependencies.begin() + 1, join->dependencies.end());
  // Twelve less ten leaves two to drop, and they are 1 and 2. Comparing whole vectors also checks
  // the order and that there are just ten slots.
  EXPECT_EQ(deps, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Import, BadFilesGiveTheirMessageAndWriteNothing) {
  struct Case {
    const char* file;
    // The statuses in these tests: 1 for a file that cannot be read, 2 for wrong usage, 3 for
    // refused content, 4 for a project that exists when --force is not given.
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
    // A new folder for each case keeps anything one case wrote out of the next one's listing.
    ImportFolder h;
    const auto before = h.files();
    // --calendar is given so that a calendar written before the refusal would show in the listing
    // as well.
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
  // Listed only now because the big file itself lies in the watched folder.
  const auto before = h.files();
  EXPECT_EQ(h.run({big.string(), "--as", "B:BIG"}), 3);
  // 100 * 1024 * 1024 is 104857600, the size the message must name.
  EXPECT_NE(h.errors.find("too large for a plan (104857600 bytes"), std::string::npos) << h.errors;
  EXPECT_EQ(h.files(), before);
}

TEST(Import, AnExistingProjectIsReplacedOnlyWithForce) {
  ImportFolder h;
  // Only the task file exists, with no B:TWELVE.KVP beside it; one of the two is enough to refuse
  // the import.
  h.putFile("B:TWELVE.KVT", "old tasks");
  const auto before = h.files();
  EXPECT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE"}), 4);
  EXPECT_NE(h.errors.find("B:TWELVE.KVT exists; nothing was written (give --force to replace it)"),
            std::string::npos)
      << h.errors;
  EXPECT_EQ(h.files(), before);
  // The listing compares names only, so the old text is checked separately.
  EXPECT_EQ(h.readFile("B:TWELVE.KVT"), "old tasks");
  EXPECT_EQ(h.run({fixture("twelve_predecessors.xml").string(), "--as", "B:TWELVE", "--force"}), 0)
      << h.errors;
  EXPECT_NE(h.readFile("B:TWELVE.KVT"), "old tasks");
  // The forced import also adds the definition file that was not there before.
  EXPECT_TRUE(h.hasFile("B:TWELVE.KVP"));
}

TEST(Import, UsageErrors) {
  ImportFolder h;
  EXPECT_EQ(h.run({}), 2);
  // A file without --as is refused, and the message has to name the option that is needed.
  EXPECT_EQ(h.run({fixture("features.xml").string()}), 2);
  EXPECT_NE(h.errors.find("--as NAME"), std::string::npos) << h.errors;
  // The project name must be a name on a drive, so a path is an error of usage and not a missing
  // file.
  EXPECT_EQ(h.run({fixture("features.xml").string(), "--as", "../etc/x"}), 2);
}


// kv6c export --dates real writes the whole plan moved by whole weeks into the status date's
// decade and says so; an import of the file moves it back to the package's own days.
TEST(Import, APlanExportedAtRealDatesComesBackToItsOwnDays) {
  ImportFolder h;
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  const std::string out = (h.folder.path() / "house.xml").string();
  ASSERT_EQ(h.run({"B:HOUSE", "--format", "xml", "--dates", "real", "--output", out}, "export", "2026-12-22"), 0)
      << h.errors;
  EXPECT_EQ(h.errors, "kv6c: dates moved by +2087 weeks to real dates (1986-11-03 is 2026-11-02)\n");
  std::ifstream in(out);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<StartDate>2026-11-02T08:00:00</StartDate>"), std::string::npos);
  EXPECT_EQ(xml.find(">198"), std::string::npos) << "a date of the 1980s is left";
  ASSERT_EQ(h.run({out, "--as", "B:BACK", "--calendar", "BACKCAL"}), 0) << h.errors;
  EXPECT_NE(h.errors.find("moved by -2087 weeks into the package's years, so every weekday stays (2026-11-02 is now "
                          "1986-11-03)"),
            std::string::npos)
      << h.errors;
  EXPECT_EQ(h.readFile("B:BACK.KVT"), h.readFile("B:HOUSE.KVT"));
  EXPECT_EQ(h.readFile("B:BACKCAL.KVC").substr(12), h.readFile("B:CALENDAR.KVC").substr(12));  // past the name

  EXPECT_EQ(h.run({"B:HOUSE", "--format", "xml", "--dates", "someday"}, "export"), 2);
  EXPECT_NE(h.errors.find("--dates is package or real, not 'someday'"), std::string::npos) << h.errors;
  EXPECT_EQ(h.run({"B:HOUSE", "--format", "svg", "--dates", "real"}, "export"), 2);
  EXPECT_NE(h.errors.find("--dates real is for xml, tjp and json"), std::string::npos) << h.errors;
}

// The task file ends at the first record whose description begins "KV6-EOF": a task named so
// would end the file there, and it and every task after it would be lost at the next load.
TEST(Import, ANameBeginningWithTheTaskFilesEndMarkIsStoredOtherwiseWithOneLine) {
  ImportFolder h;
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  const std::string out = (h.folder.path() / "house.xml").string();
  ASSERT_EQ(h.run({"B:HOUSE", "--format", "xml", "--output", out}, "export"), 0) << h.errors;
  std::string xml;
  {
    std::ifstream in(out);
    xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string from = "<Name>Site survey</Name>";
  ASSERT_NE(xml.find(from), std::string::npos);
  xml.replace(xml.find(from), from.size(), "<Name>KV6-EOF survey</Name>");
  std::ofstream(out, std::ios::binary) << xml;

  ASSERT_EQ(h.run({out, "--as", "B:MARK"}), 0) << h.errors;
  EXPECT_NE(h.errors.find("name begins with KV6-EOF, the task file's end mark: stored as 'KV6_EOF survey'"),
            std::string::npos)
      << h.errors;
  ProjectModel m;
  ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:MARK", m).failed());
  ASSERT_EQ(m.tasks->taskCount, 30) << "every task of the plan is read back";
  EXPECT_EQ(m.tasks->at(1).description, "KV6_EOF survey");
}

// --- The corpus: one file per case, each with every line it gives and what it stores ---------

fs::path corpusFile(const std::string& name) { return fs::path(KV6_SOURCE_DIR) / "tests/exchange/corpus" / name; }

// The lines of an import, without "kv6c: FILE: ".
std::vector<std::string> linesSaid(const std::string& errors, const std::string& file) {
  std::vector<std::string> out;
  const std::string prefix = "kv6c: " + file + ": ";
  std::size_t at = 0;
  while (at < errors.size()) {
    std::size_t end = errors.find('\n', at);
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());
    out.push_back(line);
    at = end + 1;
  }
  return out;
}

struct CorpusCase {
  const char* file;
  int status;
  std::vector<std::string> said;  // every line, in order
  std::function<void(const ProjectModel&)> stored;
};

const Task& numbered(const ProjectModel& m, int n) { return m.tasks->task(n); }

const std::string kMoved2024 =
    "the plan's dates were moved by -2087 weeks into the package's years, so every weekday stays "
    "(2024-03-04 is now 1984-03-05)";

TEST(ImportCorpus, EveryFileGivesItsLinesAndStoresItsValues) {
  const CorpusCase cases[] = {
      {"weekday_drift.xml", 0,
       {"the plan's dates were moved by -1565 weeks into the package's years, so every weekday stays "
        "(2014-10-20 is now 1984-10-22)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(m.session.startDate, "102284");  // a Monday, as 2014-10-20
         // Every task where the other tool put it: no line says one starts elsewhere.
         const float starts[] = {1, 4, 6, 10, 14};
         for (int n = 1; n <= 5; ++n) EXPECT_EQ(numbered(m, n).earlyStart, starts[n - 1]) << "task " << n;
         EXPECT_EQ(periodDateText(m.session, 14), "110884");  // Thursday, as 2014-11-06
       }},
      {"decade_boundary.xml", 0,
       {"the plan's dates were moved by -1044 weeks into the package's years, so every weekday stays "
        "(2009-12-21 is now 1989-12-18)"},
       [](const ProjectModel& m) {
         // New Year of the two years the plan covers, moved with it; none of the other 48.
         EXPECT_EQ(m.calendar.holidays[1], "122988");
         EXPECT_EQ(m.calendar.holidays[2], "122989");
         EXPECT_EQ(m.calendar.holidays[3], "");
         EXPECT_EQ(numbered(m, 2).earlyStart, 11);
         // Tuesday 1990-01-02, as 2010-01-05 (the package's own texts show the year's last digit).
         EXPECT_EQ(periodDateText(m.session, 11), " 10280");
         const DateTime day = PlanTime(m.session, m.calendar).dateOfPeriod(11);
         EXPECT_EQ(std::vector<int>({day.year, day.month, day.day}), std::vector<int>({1990, 1, 2}));
       }},
      {"constraint_lag.xml", 0, {kMoved2024},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 2).offset, 2);
         EXPECT_EQ(numbered(m, 2).startPeriod, 3);  // Friday's period 5 less the lag
         EXPECT_EQ(numbered(m, 2).earlyStart, 6);   // the lag wins, as in the file
         EXPECT_EQ(numbered(m, 3).offset, 1);
         EXPECT_EQ(numbered(m, 3).startPeriod, 8);
         EXPECT_EQ(numbered(m, 3).earlyStart, 9);  // the date wins
       }},
      {"actual_starts.xml", 0,
       {kMoved2024, "ActualStart of tasks not started (0 percent complete) left out: 1 (task 3 'Not started')",
        "ActualStart not used: a finished task starts at its actual finish less its duration: 1 (task 4 'Done longer')",
        "tasks the package starts elsewhere than the file: 1 (task 4 'Done longer' at 1984-03-06T08:00:00)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).finishPeriod, 4);
         EXPECT_EQ(numbered(m, 1).earlyStart, 1);
         EXPECT_EQ(numbered(m, 2).startPeriod, 6);  // held at its actual start, Monday 1984-03-12
         EXPECT_EQ(numbered(m, 2).earlyStart, 6);
         EXPECT_EQ(numbered(m, 3).earlyStart, 4);
         EXPECT_EQ(numbered(m, 4).finishPeriod, 3);
       }},
      {"dropped_data.xml", 0,
       {kMoved2024, "1 custom field definitions (ExtendedAttributes) were left out",
        "other task elements left out: Deadline (1), Priority (1)",
        "resource cost per use left out: 1 (resource 1 'Mason')",
        "resource overtime rates left out: 1 (resource 1 'Mason')",
        "resource rate tables left out (the standard rate is kept): 1 (resource 1 'Mason')",
        "notes left out: 2 (resource 1 'Mason', task 1 'Noted')",
        "custom field values (ExtendedAttribute) left out: 2 (resource 1 'Mason', task 1 'Noted')",
        "manually scheduled tasks scheduled by their links: 1 (task 1 'Noted')",
        "own task calendars left out (the tasks follow the project's calendar): 1 (task 1 'Noted')",
        "inactive tasks left out: 1 (task 2 'Inactive')",
        "tasks nested inside other tasks left out: 1 (task 3 'Holder')",
        "assignment baselines left out (the tasks' are kept): 1 (task 4 'Lay bricks')",
        "assignments to tasks or resources not in the plan left out: 1",
        "material assignments costed per unit (quantity = units / duration): 1 (task 4 'Lay bricks')",
        "baselines BASELINE were kept in B:CORPUS.KVB (the format gives them no names: they are "
        "named by their numbers)"},
       [](const ProjectModel& m) {
         // A task's baseline is read, moved with the plan like its other dates.
         ASSERT_EQ(m.baselines().baselines.size(), 1u);
         const BaselineTask* noted = m.baselines().baselines[0].task(1);
         ASSERT_NE(noted, nullptr);
         EXPECT_EQ(noted->earlyStart, numbered(m, 1).earlyStart);
         EXPECT_EQ(m.tasks->taskCount, 3);  // the inactive task left out
         EXPECT_EQ(m.session.resourceCosts[1], "320");  // 40 an hour
         EXPECT_EQ(m.session.resourceCosts[2], "90");   // a material: per unit
         const Task& bricks = numbered(m, 4);
         EXPECT_EQ(bricks.resourceCodes[1], "BR  ");
         // 10 bricks at 90 over 2 periods: 5 a period, 900 in all.
         EXPECT_EQ(bricks.resourceQuantities[1] * 90 * bricks.duration, 900);
       }},
      {"bad_values.xml", 0,
       {kMoved2024, "task 2 'Years': a percent complete of 150 is outside 0 to 100: 100 was stored",
        "task 2 'Years': a fixed cost of 1000000000000 is outside -999999 to 9999999: 9999999 was stored",
        "task 2 'Years': an assignment's units of -3 is outside 0 to 999999: 0 was stored",
        "task 3 'Far lead': an assignment's units of 1000000000 is outside 0 to 999999: 999999 was stored",
        "task 3 'Far lead': an offset of -208333333 is outside -99 to 999: -99 was stored",
        "negative durations stored as 0: 1 (task 1 'Negative')",
        "unreadable durations stored as 0: 1 (task 2 'Years' 'P2Y')",
        "tasks the package starts elsewhere than the file: 1 (task 3 'Far lead' at 1984-03-05T08:00:00)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).duration, 0);
         EXPECT_EQ(numbered(m, 2).duration, 0);
         EXPECT_EQ(numbered(m, 2).percentDone, 100);
         EXPECT_EQ(numbered(m, 2).cost, 9999999);
         EXPECT_EQ(numbered(m, 2).resourceQuantities[1], 0);
         EXPECT_EQ(numbered(m, 3).offset, -99);
         EXPECT_EQ(numbered(m, 3).resourceQuantities[1], 999999);
       }},
      {"values_in_other_forms.xml", 0,
       // The schema's forms are read; a text that is no number or date is left out with a line.
       {kMoved2024,
        "numbers that could not be read, left out: 5 (resource 1 'Crew' StandardRate '4,5', task 3 'Comma' "
        "FixedCost '1,5', task 3 'Comma' PercentComplete '0x10', ...)",
        "dates that could not be read, left out: 1 (task 6 'Bad date' ConstraintDate '11/03/2024')",
        "start constraints without a date left out: 1 (task 6 'Bad date')", "blank (null) tasks left out: 1",
        "summary tasks flattened (their tasks stand on their own and take their links): 1 (task 7 'Words')"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).duration, 2);  // white space around the duration
         EXPECT_EQ(numbered(m, 1).cost, 40);
         EXPECT_EQ(numbered(m, 2).duration, 1);  // "P0Y0M0DT8H0M0S"
         EXPECT_EQ(numbered(m, 2).cost, 150);    // "1.5E2"
         EXPECT_EQ(numbered(m, 2).percentDone, 25);
         EXPECT_EQ(numbered(m, 2).resourceQuantities[1], 1);  // "1,5": the default, not 1 read from it
         EXPECT_EQ(m.session.resourceCosts[1], "");
         EXPECT_EQ(numbered(m, 3).cost, 0);  // "1,5" is not 1
         EXPECT_EQ(numbered(m, 3).percentDone, 0);
         EXPECT_EQ(numbered(m, 4).startPeriod, 6);  // "2024-03-11T08:00Z": Monday of the second week
         EXPECT_EQ(numbered(m, 5).finishPeriod, 3);  // "2024-03-05T17:00+01:00"
         EXPECT_EQ(numbered(m, 6).startPeriod, 0);
         EXPECT_EQ(numbered(m, 6).offset, 0);  // "1 day" is no lag
         // The booleans as words: a summary ("true") flattened, its task active, a blank task left out.
         EXPECT_EQ(m.tasks->taskCount, 7);
         EXPECT_EQ(numbered(m, 8).dependencies[1], 1);
         EXPECT_EQ(numbered(m, 8).earlyStart, 3);
       }},
      {"links_reached_twice.xml", 0,
       {kMoved2024,
        "summary tasks flattened (their tasks stand on their own and take their links): 2 (task 10 'Phase', task 11 "
        "'Part')"},
       [](const ProjectModel& m) {
         // Two links from one predecessor, and a link of each of two summaries to it: the task
         // starts after the latest, where the file puts it.
         EXPECT_EQ(numbered(m, 2).offset, 2);
         EXPECT_EQ(numbered(m, 2).earlyStart, 5);
         EXPECT_EQ(numbered(m, 12).dependencies[1], 1);
         EXPECT_EQ(numbered(m, 12).offset, 1);
         EXPECT_EQ(numbered(m, 12).earlyStart, 4);
       }},
      {"derived_calendar.xml", 0,
       {"the plan's dates were moved by -2087 weeks into the package's years, so every weekday stays "
        "(2024-03-05 is now 1984-03-06)",
        "calendar: 1 work weeks for part of the year are not held and were left out (the calendar's own work week "
        "is kept)"},
       [](const ProjectModel& m) {
         // The plan's calendar has its base's six-day week and holiday, and its own Monday off.
         EXPECT_EQ(m.calendar.workDayFlags[1], "N");
         EXPECT_EQ(m.calendar.workDayFlags[6], "W");
         EXPECT_EQ(m.calendar.workDayFlags[7], "N");
         EXPECT_EQ(m.calendar.holidays[1], "030984");  // Friday 2024-03-08, moved with the plan
         EXPECT_EQ(numbered(m, 2).earlyStart, 4);      // Saturday, as in the file
         EXPECT_EQ(periodDateText(m.session, 4), " 31084");
       }},
      {"repeated_elements.xml", 0,
       // Of an element given twice in a task, a link or an assignment, the first is read, as
       // every other question about the task (its label, its start) reads the first.
       {kMoved2024,
        "elements given more than once: the first of each was read, the others left out: 4 (task 1 'First name' Name, "
        "task 1 'First name' Duration, task 2 'Linked' PredecessorLink Type, ...)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).description, "First name");
         EXPECT_EQ(numbered(m, 1).duration, 2);
         EXPECT_EQ(numbered(m, 2).dependencies[1], 1);
         EXPECT_EQ(numbered(m, 2).offset, 1);  // a finish-to-start link with its lag, not start-to-start
         EXPECT_EQ(numbered(m, 2).earlyStart, 4);
         EXPECT_EQ(numbered(m, 2).resourceQuantities[1], 2);
       }},
      {"resource_twice.xml", 0,
       {kMoved2024,
        "resources assigned to one task more than once: one slot with their units added up: 2 (task 1 'Wall' 'CR', "
        "task 1 'Wall' 'BR')",
        "material assignments costed per unit (quantity = units / duration): 1 (task 1 'Wall')"},
       [](const ProjectModel& m) {
         const Task& wall = numbered(m, 1);
         EXPECT_EQ(wall.resourceCodes[1], "CR  ");
         EXPECT_EQ(wall.resourceQuantities[1], 1.5);
         EXPECT_EQ(wall.resourceCodes[2], "BR  ");
         EXPECT_EQ(wall.resourceQuantities[2] * wall.duration, 16);  // 10 and 6 bricks
         EXPECT_EQ(wall.resourceCodes[3], "    ");
       }},
      {"baseline_numbers.xml", 0,
       // A baseline's numbers are read as strictly as the task's: "1,5" is no baseline 1, and
       // "12abc" no cost of 12.
       {kMoved2024,
        "numbers that could not be read, left out: 2 (task 1 'Wall' Baseline Cost '12abc', task 1 'Wall' Baseline "
        "Number '1,5')",
        "durations counting days or months (as P2D) read in working days of 480 minutes and months of 20 days "
        "(elapsed: 24 hours and 30 days): 1 (task 1 'Wall' Baseline Duration 'P3D')",
        "baseline entries without a number 0-10, a start or a duration left out: 1",
        "baselines BASELINE, BASELINE1 were kept in B:CORPUS.KVB (the format gives them no names: they are named by "
        "their numbers)"},
       [](const ProjectModel& m) {
         ASSERT_EQ(m.baselines().baselines.size(), 2u);
         const BaselineTask* first = m.baselines().baselines[0].task(1);
         const BaselineTask* second = m.baselines().baselines[1].task(1);
         ASSERT_NE(first, nullptr);
         ASSERT_NE(second, nullptr);
         EXPECT_EQ(first->cost(), 0);
         EXPECT_EQ(first->duration, 2);
         EXPECT_EQ(second->cost(), 250);
         EXPECT_EQ(second->duration, 3);  // P3D: three working days
       }},
      {"date_part_durations.xml", 0,
       {kMoved2024, "task 3 'Cure': elapsed duration converted to 5 work periods",
        "durations counting days or months (as P2D) read in working days of 480 minutes and months of 20 days "
        "(elapsed: 24 hours and 30 days): 4 (task 1 'Dig' 'P2D', task 2 'Pour' 'P1DT4H', task 3 'Cure' 'P7D', ...)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).duration, 2);
         EXPECT_EQ(numbered(m, 2).duration, 1.5);
         EXPECT_EQ(numbered(m, 3).duration, 5);   // a week of 24-hour days, five of them working days
         EXPECT_EQ(numbered(m, 4).duration, 20);  // a month of DaysPerMonth
         EXPECT_EQ(numbered(m, 5).duration, 1);   // zero days: no line
       }},
      {"working_hours.xml", 0,
       // A day of 07:00-15:00 is one period: a task ending at 15:00 ends with its day, one
       // starting at 11:00 starts half way through it.
       {kMoved2024,
        "calendar: working hours other than 08:00-12:00 and 13:00-17:00 (Mon, Tue, Wed, Thu, Fri 07:00-15:00): each "
        "working day counts as one day, a time of day as its share of that day's hours",
        "calendar working times that could not be read, left out: 1 ('7am'-'9am')",
        "tasks the package starts elsewhere than the file: 1 (task 2 'Half a day in' at 1984-03-07T08:00:00)"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).earlyStart, 1);
         EXPECT_EQ(numbered(m, 1).duration, 2);
         EXPECT_EQ(numbered(m, 2).startPeriod, 3);  // 11:00 on Wednesday: period 3 and a half
         EXPECT_EQ(numbered(m, 3).finishPeriod, 6);  // Friday 15:00: the end of Friday's period
       }},
      {"short_days.xml", 0,
       {kMoved2024,
        "calendar: working hours other than 08:00-12:00 and 13:00-17:00 (Mon, Tue, Wed, Thu 07:00-15:00; Fri "
        "09:00-12:00 and 12:30-15:30): each working day counts as one day, a time of day as its share of that day's "
        "hours; days of other than the file's MinutesPerDay (Fri 6 hours): durations were converted at 480 minutes "
        "to a day"},
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).startPeriod, 5);
         EXPECT_EQ(numbered(m, 1).duration, 0.75);  // six hours of a day of 480 minutes
       }},
      {"huge_duration.xml", 3,
       // 99999999999 hours of 8 a period: the figure the file gave, not a single float's nearest.
       {"task 1 'Forever': a duration of 12499999999.875 periods is more than the package holds (999999)"}, nullptr},
      {"invalid_utf8.xml", 0,
       {"1 byte sequences that are not UTF-8 (the first at byte 1191) were each replaced by the replacement "
        "character, stored as '?'",
        kMoved2024, "characters the package does not have, stored as '?': 1 (task 1 'Wall\xEF\xBF\xBD' name)"},
       [](const ProjectModel& m) { EXPECT_EQ(numbered(m, 1).description, "Wall?"); }},
      {"overlong_utf8.xml", 0,
       {"2 byte sequences that are not UTF-8 (the first at byte 1189) were each replaced by the replacement "
        "character, stored as '?'",
        kMoved2024,
        "characters the package does not have, stored as '?': 1 (task 1 '\xEF\xBF\xBD\xEF\xBF\xBDWall' name)"},
       [](const ProjectModel& m) {
         // C0 BC is not "<": the task is no link task.
         EXPECT_EQ(numbered(m, 1).description, "??Wall");
         EXPECT_FALSE(numbered(m, 1).linkTask());
       }},
      {"control_characters.xml", 0,
       {kMoved2024, "characters the package does not have, stored as '?': 1 (task 1 '?[31mRed?[0m' name)"},
       [](const ProjectModel& m) { EXPECT_EQ(numbered(m, 1).description, "?[31mRed?[0m"); }},
      {"utf16le_bom.xml", 0, {"the file is UTF-16 (little-endian); it was read converted to UTF-8", kMoved2024},
       [](const ProjectModel& m) { EXPECT_EQ(numbered(m, 1).description, "Fundament M\x81ller"); }},
      {"utf16be.xml", 0, {"the file is UTF-16 (big-endian); it was read converted to UTF-8", kMoved2024},
       [](const ProjectModel& m) { EXPECT_EQ(numbered(m, 1).description, "Fundament M\x81ller"); }},
      {"latin1.xml", 0, {"the file is ISO-8859-1 (Latin-1); it was read converted to UTF-8", kMoved2024},
       [](const ProjectModel& m) { EXPECT_EQ(numbered(m, 1).description, "Fundament M\x81ller"); }},
      {"prefixed.xml", 0, {kMoved2024},  // every element with a namespace prefix
       [](const ProjectModel& m) {
         EXPECT_EQ(numbered(m, 1).description, "Prefixed wall");
         EXPECT_EQ(numbered(m, 1).duration, 2);
       }},
      {"shift_jis.xml", 3, {"the file's encoding 'shift_jis' is not read; save the plan as UTF-8"}, nullptr},
      {"not_a_project.xml", 3,
       {"not Project XML: the root element is <Envelope>, not <Project> (a <Project> inside it was not read: "
        "give the plan as a file of its own)"},
       nullptr},
  };
  for (const CorpusCase& c : cases) {
    ImportFolder h;
    const std::string file = corpusFile(c.file).string();
    const auto before = h.files();
    EXPECT_EQ(h.run({file, "--as", "B:CORPUS", "--calendar", "CORPCAL", "--resources", "CORPRES"}), c.status)
        << c.file << "\n" << h.errors;
    EXPECT_EQ(linesSaid(h.errors, file), c.said) << c.file;
    if (!c.stored) {
      EXPECT_EQ(h.files(), before) << c.file << ": a refused plan writes nothing";
      continue;
    }
    ProjectModel m;
    ASSERT_FALSE(loadProjectModel(h.disk, h.clock, "B:CORPUS", m).failed()) << c.file;
    SCOPED_TRACE(c.file);
    c.stored(m);
  }
}

// Hostile shapes, made in memory: each is refused from a count, before anything is built.
TEST(ImportCorpus, HostileShapesAreRefusedFromTheirCounts) {
  auto plan = [](const std::string& tasks, const std::string& rest = "") {
    return "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>2024-03-04T08:00:00</StartDate>"
           "<Tasks>" + tasks + "</Tasks>" + rest + "</Project>";
  };
  std::string wide = "<Task><UID>1</UID><ID>1</ID><Name>All</Name><Summary>1</Summary><OutlineLevel>1</OutlineLevel>";
  for (int k = 0; k < 40000; ++k) wide += "<PredecessorLink><PredecessorUID>" + std::to_string(k + 2) + "</PredecessorUID></PredecessorLink>";
  wide += "</Task>";
  for (int k = 2; k < 40002; ++k) wide += "<Task><UID>" + std::to_string(k) + "</UID><OutlineLevel>2</OutlineLevel></Task>";
  std::string many, assignments;
  for (int k = 1; k <= 60000; ++k) many += "<Task><UID>" + std::to_string(k) + "</UID></Task>";
  for (int k = 1; k <= 120000; ++k) assignments += "<Assignment><TaskUID>" + std::to_string(k) + "</TaskUID></Assignment>";
  std::string deep;
  for (int level = 1; level <= 150; ++level)
    deep += "<Task><UID>" + std::to_string(level) + "</UID><Summary>1</Summary><OutlineLevel>" + std::to_string(level) +
            "</OutlineLevel></Task>";
  std::string links = "<Task><UID>1</UID></Task><Task><UID>2</UID>";
  for (int k = 0; k < 20001; ++k) links += "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink>";
  links += "</Task>";
  std::string elements = "<a/>";
  while (elements.size() < 8u * 1024 * 1024) elements += elements;  // 16 MB with the doubling below
  elements += elements.substr(0, elements.size() - 400);
  struct Case {
    const char* shape;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"one summary, 40000 members and links", plan(wide), "40000 tasks: the package holds at most 250 in a project"},
      {"60000 tasks, 120000 assignments", plan(many, "<Assignments>" + assignments + "</Assignments>"),
       "60000 tasks: the package holds at most 250 in a project"},
      {"150 levels", plan(deep), "tasks nested 150 levels deep: at most 100 are read"},
      {"20001 links", plan(links), "20001 links: at most 20000 are read"},
      {"four million elements", plan(elements), "tags: at most 1000000 are read"},
  };
  for (const Case& c : cases) {
    ImportResult r = importProjectXml(c.bytes, {"B:HOSTILE.KVP", "", ""}, SessionState{});
    EXPECT_EQ(r.status, 3) << c.shape;
    EXPECT_NE(r.message.find(c.said), std::string::npos) << c.shape << ": " << r.message;
    EXPECT_TRUE(r.files.empty()) << c.shape;
  }
}

// A link of a summary is converted for each task inside it: a file of a few links to a few tasks
// can ask for a conversion of each to each. Past the first 200 their lines are one count, and
// the plan still comes in, its links in full. A summary's link to no task of the plan is one
// link left out, named with the summary, not one for each of its tasks.
TEST(ImportCorpus, TheLinksOfASummaryGiveFewLinesForAllItsTasks) {
  std::string tasks;
  for (int k = 1; k <= 40; ++k)
    tasks += "<Task><UID>" + std::to_string(k) + "</UID><ID>" + std::to_string(k) + "</ID><Name>P" + std::to_string(k) +
             "</Name><Duration>PT8H0M0S</Duration></Task>";
  tasks += "<Task><UID>100</UID><ID>100</ID><Name>Phase</Name><Summary>1</Summary><OutlineLevel>1</OutlineLevel>";
  for (int k = 1; k <= 40; ++k)
    tasks += "<PredecessorLink><PredecessorUID>" + std::to_string(k) + "</PredecessorUID><Type>3</Type></PredecessorLink>";
  for (int k = 901; k <= 903; ++k)
    tasks += "<PredecessorLink><PredecessorUID>" + std::to_string(k) + "</PredecessorUID></PredecessorLink>";
  tasks += "</Task>";
  for (int k = 41; k <= 240; ++k)
    tasks += "<Task><UID>" + std::to_string(k) + "</UID><ID>" + std::to_string(k) + "</ID><Name>M" + std::to_string(k) +
             "</Name><OutlineLevel>2</OutlineLevel><Duration>PT8H0M0S</Duration></Task>";
  const std::string plan = "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>2024-03-04T08:00:00"
                           "</StartDate><Tasks>" + tasks + "</Tasks></Project>";
  const ImportResult r = importProjectXml(plan, {"B:PHASE.KVP", "", ""}, SessionState{});
  ASSERT_EQ(r.status, 0) << r.message;
  // 40 start-to-start links for each of 200 tasks: 8000 conversions, 200 lines.
  const auto said = [&](std::string_view start) {
    return std::count_if(r.reports.begin(), r.reports.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(said("task 41 'M41': a start-to-start link from task 1 became finish-to-start with an offset of -1"), 1);
  EXPECT_EQ(said("7800 more conversions of links (to finish-to-start, or of a percent lag) were made as the 200 lines "
                 "above say, without a line each"),
            1)
      << ::testing::PrintToString(r.reports);
  EXPECT_EQ(std::count_if(r.reports.begin(), r.reports.end(),
                          [](const std::string& l) { return l.find("became finish-to-start") != std::string::npos; }),
            200);
  EXPECT_EQ(said("links to tasks not in the plan left out: 3 (task 100 'Phase' to UID 901, task 100 'Phase' to UID "
                 "902, task 100 'Phase' to UID 903)"),
            1)
      << ::testing::PrintToString(r.reports);
  const TaskRecord member = decodeTaskRecord(std::string_view(r.files[0].second).substr(239 * 122, 122), false);
  EXPECT_EQ(member.description, "M240");
  EXPECT_EQ(member.offset, -1);  // the start-to-start links: the start of the predecessors, less their day
  EXPECT_EQ(member.dependencies[1], 1);  // ten of the forty, all finishing together: the first ten
  EXPECT_EQ(member.dependencies[10], 10);
}

// What the file's durations are in: MinutesPerDay as the schema writes it, and a value no day can
// have (or no number) taken as the usual 480 with a line, not as a day of one minute.
TEST(ImportBytes, MinutesPerDayOutsideADayIsTheUsualDayWithALine) {
  const struct {
    const char* minutesPerDay;
    float duration;  // of PT8H0M0S
    const char* said;  // "" for no line
  } cases[] = {
      {" 240 ", 2, ""},
      {"0", 1, "the project's MinutesPerDay of 0 is outside 1 to 1440: 480 was taken"},
      {"2000", 1, "the project's MinutesPerDay of 2000 is outside 1 to 1440: 480 was taken"},
      {"8h", 1, "numbers that could not be read, left out: 1 (the project MinutesPerDay '8h')"},
  };
  for (const auto& c : cases) {
    const std::string plan = std::string("<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-01-06T08:00:00"
                                         "</StartDate><MinutesPerDay>") +
                             c.minutesPerDay +
                             "</MinutesPerDay><Tasks><Task><UID>1</UID><ID>1</ID><Name>A</Name><Duration>PT8H0M0S</Duration>"
                             "</Task></Tasks></Project>";
    const ImportResult r = importProjectXml(plan, {"B:DAY.KVP", "", ""}, SessionState{});
    ASSERT_EQ(r.status, 0) << c.minutesPerDay << ": " << r.message;
    EXPECT_EQ(decodeTaskRecord(std::string_view(r.files[0].second).substr(0, 122), false).duration, c.duration)
        << c.minutesPerDay;
    const bool said = std::find(r.reports.begin(), r.reports.end(), c.said) != r.reports.end();
    EXPECT_EQ(said, *c.said != 0) << c.minutesPerDay << ": " << ::testing::PrintToString(r.reports);
  }
}

// Elements that come many to a task or an assignment (links, custom values, baselines,
// timephased data) are no repeats; an element the format has once is one whatever its prefix.
TEST(ImportBytes, OnlyElementsTheFormatHasOnceAreNamedWhenRepeated) {
  const std::string many =
      "<ExtendedAttribute><FieldID>1</FieldID></ExtendedAttribute><ExtendedAttribute><FieldID>2</FieldID></ExtendedAttribute>"
      "<Baseline><Number>0</Number><Start>1986-01-06T08:00:00</Start><Duration>PT8H0M0S</Duration></Baseline>"
      "<Baseline><Number>1</Number><Start>1986-01-06T08:00:00</Start><Duration>PT8H0M0S</Duration></Baseline>"
      "<TimephasedData><Type>1</Type></TimephasedData><TimephasedData><Type>1</Type></TimephasedData>";
  const struct {
    const char* what;
    std::string plan;
    const char* said;  // the repeats' line, "" for none
  } cases[] = {
      {"many to a task and an assignment",
       "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-01-06T08:00:00</StartDate><Tasks>"
       "<Task><UID>1</UID><ID>1</ID><Name>A</Name><Duration>PT8H0M0S</Duration></Task>"
       "<Task><UID>2</UID><ID>2</ID><Name>B</Name><Duration>PT8H0M0S</Duration>"
       "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink>"
       "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>3</Type></PredecessorLink>" + many +
           "</Task></Tasks><Resources><Resource><UID>1</UID><Name>Crew</Name></Resource></Resources><Assignments>"
           "<Assignment><TaskUID>2</TaskUID><ResourceUID>1</ResourceUID>" + many + "</Assignment></Assignments></Project>",
       ""},
      {"prefixed",
       "<p:Project xmlns:p=\"http://schemas.microsoft.com/project\"><p:StartDate>1986-01-06T08:00:00</p:StartDate><p:Tasks>"
       "<p:Task><p:UID>1</p:UID><p:ID>1</p:ID><p:Name>A</p:Name><Name>B</Name><p:Duration>PT8H0M0S</p:Duration></p:Task>"
       "</p:Tasks></p:Project>",
       "elements given more than once: the first of each was read, the others left out: 1 (task 1 'A' Name)"},
  };
  for (const auto& c : cases) {
    const ImportResult r = importProjectXml(c.plan, {"B:MANY.KVP", "", ""}, SessionState{});
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.message;
    const auto line = std::find_if(r.reports.begin(), r.reports.end(), [](const std::string& l) {
      return l.rfind("elements given more than once", 0) == 0;
    });
    EXPECT_EQ(line == r.reports.end() ? std::string() : *line, c.said) << c.what << ": " << ::testing::PrintToString(r.reports);
    EXPECT_EQ(decodeTaskRecord(std::string_view(r.files[0].second).substr(0, 122), false).description, "A") << c.what;
  }
}

// Two tasks with one UID: the link to that UID reaches the first, and the second is named, once
// for each UID it repeats; a task without a UID (none can name it) is not.
TEST(ImportBytes, ATaskWithTheUidOfATaskBeforeItIsNamed) {
  const std::string plan =
      "<Project xmlns=\"http://schemas.microsoft.com/project\"><StartDate>1986-01-06T08:00:00</StartDate><Tasks>"
      "<Task><UID>1</UID><ID>1</ID><Name>First</Name><Duration>PT16H0M0S</Duration></Task>"
      "<Task><UID>1</UID><ID>2</ID><Name>Second</Name><Duration>PT8H0M0S</Duration></Task>"
      "<Task><ID>3</ID><Name>No UID</Name><Duration>PT8H0M0S</Duration></Task>"
      "<Task><ID>4</ID><Name>No UID either</Name><Duration>PT8H0M0S</Duration></Task>"
      "<Task><UID>5</UID><ID>5</ID><Name>After</Name><Duration>PT8H0M0S</Duration>"
      "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink></Task>"
      "</Tasks></Project>";
  const ImportResult r = importProjectXml(plan, {"B:TWICE.KVP", "", ""}, SessionState{});
  ASSERT_EQ(r.status, 0) << r.message;
  const std::string line =
      "tasks with the UID of a task before them: links and assignments to it reach the first: 1 "
      "(task 2 'Second' (UID 1))";
  EXPECT_NE(std::find(r.reports.begin(), r.reports.end(), line), r.reports.end())
      << ::testing::PrintToString(r.reports);
  const std::string_view tasks = r.files[0].second;
  const TaskRecord after = decodeTaskRecord(tasks.substr(4 * 122, 122), false);
  EXPECT_EQ(after.description, "After");
  EXPECT_EQ(after.dependencies[1], 1) << "the link reaches the first task of the UID";
}

// How the bytes are taken: parsed in place or from a copy, they give the same files and lines; the
// tags are counted exactly (the bound's line gives the count); the declaration is found after a
// byte order mark and blank lines.
TEST(ImportBytes, InPlaceAndCopiedReadingsAgreeAndTheCountsAreExact) {
  const ImportRequest request{"B:SAME.KVP", "SAMECAL", "SAMERES"};
  for (const char* name : {"dropped_data.xml", "constraint_lag.xml", "invalid_utf8.xml", "prefixed.xml"}) {
    std::ifstream in(corpusFile(name), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ImportResult copied = importProjectXml(std::string_view(bytes), request, SessionState{});
    const ImportResult inPlace = importProjectXml(std::string(bytes), request, SessionState{});
    EXPECT_EQ(inPlace.status, copied.status) << name;
    EXPECT_EQ(inPlace.reports, copied.reports) << name;
    EXPECT_EQ(inPlace.files, copied.files) << name;
    EXPECT_FALSE(copied.files.empty()) << name;
  }

  // 1000001 tags, the '<' at every offset modulo 8 in turn: the count is the one stated.
  for (std::size_t pad = 0; pad < 8; ++pad) {
    std::string many = "<Project>" + std::string(pad, ' ');
    for (int k = 0; k < 1'000'000; ++k) many += "<a/>";
    const ImportResult r = importProjectXml(std::string_view(many), request, SessionState{});
    EXPECT_EQ(r.message.rfind("1000001 tags: at most 1000000 are read", 0), 0u) << pad << ": " << r.message;
  }

  const std::string latin1 = "\xEF\xBB\xBF\n\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                             "<Project><StartDate>1986-01-06T08:00:00</StartDate><Tasks><Task><UID>1</UID><ID>1</ID>"
                             "<Name>M\xFCller</Name></Task></Tasks></Project>";
  const ImportResult r = importProjectXml(std::string(latin1), request, SessionState{});
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.reports.front(), "the file is ISO-8859-1 (Latin-1); it was read converted to UTF-8");
}

// Character references and carriage returns are read as the format means them, whether or not
// the rest of the file has any: a reference stands for its character, and a CR LF line end, in
// a text or between elements, is one line end as LF alone is.
TEST(ImportBytes, ReferencesAndCarriageReturnsAreReadAsTheTextTheyStandFor) {
  auto plan = [](const std::string& lineEnd, const std::string& first, const std::string& third) {
    return "<Project xmlns=\"http://schemas.microsoft.com/project\">" + lineEnd +
           "<StartDate>1986-01-06T08:00:00</StartDate>" + lineEnd + "<Tasks>" + lineEnd +
           "<Task><UID>1</UID><ID>1</ID><Name>" + first + "</Name></Task>" + lineEnd +
           "<Task><UID>2</UID><ID>2</ID><Name>two" + lineEnd + "lines</Name></Task>" + lineEnd +
           "<Task><UID>3</UID><ID>3</ID><Name>" + third + "</Name></Task>" + lineEnd + "</Tasks></Project>" + lineEnd;
  };
  auto description = [](const ImportResult& r, int task) {
    EXPECT_EQ(r.files.size(), 2u);  // the task file, then the definition
    if (r.files.size() != 2u || r.files[0].second.size() < static_cast<std::size_t>(task) * 122) return std::string();
    return decodeTaskRecord(std::string_view(r.files[0].second).substr((task - 1) * 122u, 122), false).description;
  };
  const ImportRequest request{"B:TEXTS.KVP", "", ""};
  const ImportResult plain = importProjectXml(plan("\n", "R and D", "caf\xC3\xA9"), request, SessionState{});
  ASSERT_EQ(plain.status, 0) << plain.message;
  EXPECT_EQ(description(plain, 1), "R and D");
  const struct {
    const char* what;
    std::string lineEnd, first, third, firstStored;
  } cases[] = {
      {"references, LF", "\n", "R &amp; D &lt;1&gt;", "caf&#233;", "R & D <1>"},
      {"no reference, CR LF", "\r\n", "R and D", "caf\xC3\xA9", "R and D"},
      {"references, CR LF", "\r\n", "R &amp; D", "caf&#xE9;", "R & D"},
  };
  for (const auto& c : cases) {
    const ImportResult r = importProjectXml(plan(c.lineEnd, c.first, c.third), request, SessionState{});
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.message;
    EXPECT_EQ(description(r, 1), c.firstStored) << c.what;
    EXPECT_EQ(description(r, 2), description(plain, 2)) << c.what;  // one line end, as LF alone
    EXPECT_EQ(description(r, 3), description(plain, 3)) << c.what;  // the reference is the character
    EXPECT_EQ(r.reports, plain.reports) << c.what;
  }
}

// A link's elements are found by their local names, whatever prefix they carry, in a file that
// declares prefixes; in a file that declares none a prefixed name is a name of its own, and the
// link has no predecessor the plan holds.
TEST(ImportBytes, ALinksElementsAreFoundByTheirLocalNamesWhereTheFileDeclaresPrefixes) {
  auto plan = [](const std::string& p, const std::string& declaration) {
    auto link = [&](const std::string& elements) {
      return "<" + p + "PredecessorLink>" + elements + "</" + p + "PredecessorLink>";
    };
    auto element = [&](const std::string& name, const std::string& text) {
      return "<" + p + name + ">" + text + "</" + p + name + ">";
    };
    return "<Project xmlns=\"http://schemas.microsoft.com/project\"" + declaration +
           "><StartDate>1986-01-06T08:00:00</StartDate><Tasks>"
           "<Task><UID>1</UID><ID>1</ID><Name>A</Name><Duration>PT16H0M0S</Duration></Task>"
           "<Task><UID>2</UID><ID>2</ID><Name>B</Name><Duration>PT8H0M0S</Duration>" +
           link(element("Type", "1") + element("PredecessorUID", "1") + element("LinkLag", "4800") +
                element("LagFormat", "7")) +
           "</Task><Task><UID>3</UID><ID>3</ID><Name>C</Name><Duration>PT8H0M0S</Duration>" +
           link(element("PredecessorUID", "2") + element("CrossProject", "1")) + "</Task></Tasks></Project>";
  };
  const ImportRequest request{"B:LINKS.KVP", "", ""};
  const ImportResult plain = importProjectXml(plan("", ""), request, SessionState{});
  ASSERT_EQ(plain.status, 0) << plain.message;
  ASSERT_EQ(plain.files.size(), 2u);  // the task file, then the definition
  const std::string& tasks = plain.files[0].second;
  ASSERT_GE(tasks.size(), 3u * 122);
  const TaskRecord b = decodeTaskRecord(std::string_view(tasks).substr(122, 122), false);
  EXPECT_EQ(b.description, "B");
  EXPECT_EQ(b.dependencies[1], 1);
  EXPECT_EQ(b.offset, 1);  // 4800 tenths of a minute: one day of 480 minutes
  const TaskRecord c = decodeTaskRecord(std::string_view(tasks).substr(244, 122), false);
  EXPECT_EQ(c.dependencies[1], 0);
  EXPECT_NE(std::find(plain.reports.begin(), plain.reports.end(), "links to other project files left out: 1 (task 3 'C')"),
            plain.reports.end());

  const ImportResult declared = importProjectXml(plan("x:", " xmlns:x=\"urn:links\""), request, SessionState{});
  EXPECT_EQ(declared.status, 0) << declared.message;
  EXPECT_EQ(declared.reports, plain.reports);
  EXPECT_EQ(declared.files, plain.files);

  const ImportResult undeclared = importProjectXml(plan("x:", ""), request, SessionState{});
  ASSERT_EQ(undeclared.status, 0) << undeclared.message;
  EXPECT_NE(std::find(undeclared.reports.begin(), undeclared.reports.end(),
                      "links to tasks not in the plan left out: 2 (task 2 'B' to UID -1, task 3 'C' to UID -1)"),
            undeclared.reports.end())
      << ::testing::PrintToString(undeclared.reports);
  const TaskRecord loose = decodeTaskRecord(std::string_view(undeclared.files[0].second).substr(122, 122), false);
  EXPECT_EQ(loose.dependencies[1], 0);
  EXPECT_EQ(loose.offset, 0);
}

}  // namespace
}  // namespace kv6::exchange
