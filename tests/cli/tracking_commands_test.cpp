// kv6c baseline and kv6c variance run as a script runs them: the real binary on a copy of the
// sample, at given status dates. What they write, what they say and their exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/baseline_file.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

// Runs the built kv6c program against a private copy of the sample project and checks its exit
// status, both output streams and the files left on disk. Each test makes its own Sample, so tests
// share no project files, but the runs inside one test build on what earlier runs wrote, which
// makes their order matter. A project written as B:HOUSE lives in folder B of that copy, and its
// baselines in B/HOUSE.KVB. Tests read that file back through parseBaselineFile, or compare its
// raw bytes where a command must leave it alone.
struct Sample {
  Sample() {
    for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6"}) fs::copy_file(test::dataFolder() / f, folder.path() / f);
    // copy_file does not create missing folders, so B must exist before the project files are
    // copied into it. A failed copy throws, which fails the test before any command is run.
    fs::create_directories(folder.path() / "B");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
      fs::copy_file(test::dataFolder() / "B" / f, folder.path() / "B" / f);
  }
  // The status date is put in front of the command: {"baseline", "B:HOUSE"} runs as --status-date
  // 1986-11-20 baseline B:HOUSE. The arguments are taken by value, so the insertion does not touch
  // the caller's list.
  test::BinaryRun kv6c(std::vector<std::string> args, const std::string& date = "1986-11-20") {
    args.insert(args.begin(), {"--status-date", date});
    return test::runBinary(test::builtProgram("kv6c"), args, folder.path());
  }
  // Reads the raw bytes, so two results can be compared for an untouched file. A missing file
  // gives an empty string rather than an error; use has() where existence is the question.
  std::string file(const std::string& name) const {
    std::ifstream in(folder.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool has(const std::string& name) const { return fs::exists(folder.path() / name); }
  // Members are initialised before the constructor's body runs, so the copies made there already
  // have a path to go to.
  test::TempFolder folder;
};

// Counts newline characters, so text after the last newline is not counted. A result of 1 for an
// error message therefore also says that the message ends its line.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(TrackingCommands, BaselinesAreTakenListedReplacedAndDeleted) {
  Sample s;
  test::BinaryRun r = s.kv6c({"baseline", "B:HOUSE"}, "1986-11-03");
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with" and
  // anything else is npos. The same form is used for the messages further down.
  EXPECT_EQ(r.out.rfind("Baseline BASELINE (number 0) of B:HOUSE.KVP taken at 11/03/86: 30 tasks", 0), 0u) << r.out;
  ASSERT_TRUE(s.has("B/HOUSE.KVB"));
  // The project is given without its folder and in lower case, and the name in lower case too; the
  // runs below find the same baseline as B:HOUSE and BEFORE-ROOF.
  r = s.kv6c({"baseline", "house", "--name", "before-roof"}, "1986-11-10");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // Taken again under a name it has: replaced, and said so in one line.
  r = s.kv6c({"baseline", "B:HOUSE", "--name=BEFORE-ROOF"}, "1986-11-12");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "kv6c: baseline BEFORE-ROOF of 11/10/86 replaced by the schedule of 11/12/86\n");

  r = s.kv6c({"baseline", "B:HOUSE", "--list"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two of the three lines are the baselines checked below. The run of 11/12 replaced number 1 in
  // place: it kept its number, took the new date and added no third entry.
  EXPECT_EQ(lines(r.out), 3) << r.out;
  EXPECT_NE(r.out.find("  0 BASELINE          11/03/86      30"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1 BEFORE-ROOF       11/12/86      30"), std::string::npos) << r.out;

  r = s.kv6c({"baseline", "B:HOUSE", "--delete", "baseline"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parsing the file itself shows that the deletion reached the disk, without relying on the
  // program's own listing.
  const BaselineRead read = parseBaselineFile(s.file("B/HOUSE.KVB"));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.set.baselines.size(), 1u);
  EXPECT_EQ(read.set.baselines[0].name, "BEFORE-ROOF");
  r = s.kv6c({"baseline", "B:HOUSE", "--delete", "BEFORE-ROOF"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(s.has("B/HOUSE.KVB")) << "the last one deleted takes the file with it";
}

TEST(TrackingCommands, ElevenBaselinesFitAndATwelfthIsRefusedWithStatus4) {
  Sample s;
  // The runs without a name give BASELINE, BASELINE1 and so on, so the eleventh is BASELINE10.
  for (int k = 0; k < kMaxBaselines; ++k) ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}).status, 0) << k;
  const std::string before = s.file("B/HOUSE.KVB");
  const BaselineRead read = parseBaselineFile(before);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.set.baselines.size(), 11u);
  EXPECT_EQ(read.set.baselines.back().name, "BASELINE10");
  // A twelfth is refused whether it is named or not: without a name it never takes the place of
  // the first baseline.
  for (const auto& args : {std::vector<std::string>{"baseline", "B:HOUSE", "--name", "ONE-MORE"},
                           std::vector<std::string>{"baseline", "B:HOUSE"}}) {
    // The two cases differ in their number of arguments, 4 with a name and 2 without, which is
    // enough to tell them apart in a failure.
    SCOPED_TRACE(args.size());
    // The date differs from that of the eleven baselines already held, so one wrongly replaced
    // would change the bytes compared below.
    test::BinaryRun r = s.kv6c(args, "1986-12-01");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("already holds 11 baselines"), std::string::npos) << r.err;
    EXPECT_EQ(s.file("B/HOUSE.KVB"), before);
  }
}

TEST(TrackingCommands, ABaselineWithoutANameNeverReplacesOneOfTheUsersNames) {
  Sample s;
  // The second baseline taken without a name would normally be called BASELINE1. Here that name is
  // already the user's, so the next two runs must move on to BASELINE2 and BASELINE3.
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE", "--name", "BASELINE1"}, "1986-11-03").status, 0);
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}, "1986-11-04").status, 0);
  test::BinaryRun r = s.kv6c({"baseline", "B:HOUSE"}, "1986-11-05");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "nothing replaced";
  const BaselineRead read = parseBaselineFile(s.file("B/HOUSE.KVB"));
  ASSERT_TRUE(read.ok());
  std::vector<std::string> names;
  // Name and status date (MMDDYY) are joined, so the comparison also catches a baseline that kept
  // its name but was taken again at another date.
  for (const Baseline& b : read.set.baselines) names.push_back(b.name + " " + b.statusDate);
  EXPECT_EQ(names, (std::vector<std::string>{"BASELINE1 110386", "BASELINE2 110486", "BASELINE3 110586"}));
}

TEST(TrackingCommands, TheVarianceReportInItsThreeFormats) {
  Sample s;
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}, "1986-11-03").status, 0);
  // The dates are the day of the baseline itself, a later day in the same year and one after the
  // turn of the year.
  for (const char* date : {"1986-11-03", "1986-11-20", "1987-02-02"}) {
    SCOPED_TRACE(date);
    test::BinaryRun text = s.kv6c({"variance", "B:HOUSE"}, date);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    std::istringstream in(text.out);
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(text.out.find("SPI  schedule performance index"), std::string::npos);

    test::BinaryRun csv = s.kv6c({"variance", "B:HOUSE", "--format", "csv"}, date);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(lines(csv.out), 1 + 30 + 1) << "a heading, the tasks, the project";
    // The heading sets the number of commas that the other rows must match. Commas are counted
    // raw, so a quoted field with a comma in it would make its row fail.
    const std::size_t fields = std::count(csv.out.begin(), csv.out.begin() + csv.out.find('\n'), ',');
    std::istringstream rows(csv.out);
    for (std::string row; std::getline(rows, row);)
      EXPECT_EQ(static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')), fields) << row;

    test::BinaryRun json = s.kv6c({"variance", "B:HOUSE", "-f", "json"}, date);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["baseline"]["name"], "BASELINE");
    EXPECT_EQ(j["tasks"].size(), 30u);
    const auto& ev = j["totals"]["earned_value"];
    // Schedule variance is earned value minus planned value. It is recomputed from the report's
    // own figures, so the check needs no fixed amounts.
    EXPECT_DOUBLE_EQ(ev["sv"].get<double>(), ev["ev"].get<double>() - ev["pv"].get<double>());
    // The curve has one point for each period before the status period: period 37 gives 36 points.
    // The max keeps a status period of 0 from becoming -1 and then a huge unsigned size.
    EXPECT_EQ(j["curve"].size(), static_cast<std::size_t>(std::max(0, j["status_period"].get<int>() - 1)));
  }
}

TEST(TrackingCommands, FailuresGiveTheStatusesOfTheOtherCommands) {
  Sample s;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  // These run before any baseline exists, which the first row depends on. Status 1 stands for
  // something not found and 2 for a command line that cannot be carried out as given.
  const Case before[] = {
      {"no baselines yet", {"variance", "B:HOUSE"}, 1, "kv6c: B:HOUSE.KVB: no baselines"},
      {"no such project", {"baseline", "B:NONE"}, 1, "kv6c: "},
      {"no project named", {"variance"}, 2, "kv6c: variance: which project?"},
      {"a format it has not", {"variance", "B:HOUSE", "--format", "pdf"}, 2, "kv6c: variance: unknown format 'pdf'"},
      {"a name it cannot keep", {"baseline", "B:HOUSE", "--name", "two words"}, 2, "kv6c: baseline: 'two words' is not a baseline name"},
      {"two things at once", {"baseline", "B:HOUSE", "--list", "--delete", "X"}, 2, "kv6c: baseline: give one of"},
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.what);
    test::BinaryRun r = s.kv6c(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Only the beginning is compared, so the row for B:NONE checks no more than that the program
    // names itself.
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
    EXPECT_EQ(lines(r.err), 1) << r.err;
  }
  // With a baseline file in place, the next two failures come from the unknown name and not from a
  // missing file.
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}).status, 0);
  test::BinaryRun r = s.kv6c({"variance", "B:HOUSE", "--baseline", "OTHER"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kv6c: B:HOUSE.KVB: no baseline named OTHER\n");
  r = s.kv6c({"baseline", "B:HOUSE", "--delete", "OTHER"});
  EXPECT_EQ(r.status, 1);

  // A damaged baseline file is the user's: reported with status 3 and never written over.
  std::string damaged = s.file("B/HOUSE.KVB");
  damaged.resize(damaged.size() / 2);
  // The temporary stream is closed at the end of this statement, so the shortened file is complete
  // on disk before the next command reads it.
  std::ofstream(s.folder.path() / "B" / "HOUSE.KVB", std::ios::binary) << damaged;
  for (const auto& args : {std::vector<std::string>{"variance", "B:HOUSE"},
                           std::vector<std::string>{"baseline", "B:HOUSE"},
                           std::vector<std::string>{"baseline", "B:HOUSE", "--delete", "BASELINE"},
                           std::vector<std::string>{"export", "B:HOUSE", "--format", "svg", "--baseline", "BASELINE"}}) {
    SCOPED_TRACE(args.back());
    r = s.kv6c(args);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("B:HOUSE.KVB: cut short"), std::string::npos) << r.err;
    // A file that cannot be read must not be reported as one that merely lacks the name asked for.
    EXPECT_EQ(r.err.find("no baseline named"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(s.file("B/HOUSE.KVB"), damaged);
  }
}

TEST(TrackingCommands, ExportAndImportCarryTheBaselinesIntoTheNewProject) {
  Sample s;
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}, "1986-11-03").status, 0);
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE", "--name", "LATER"}, "1986-11-20").status, 0);
  test::BinaryRun r = s.kv6c({"export", "B:HOUSE", "--format", "xml", "--output", "house.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = s.kv6c({"import", "house.xml", "--as", "B:COPY"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The names are not carried over: LATER, the second baseline of the original, arrives as
  // BASELINE1.
  EXPECT_NE(r.err.find("baselines BASELINE, BASELINE1 were kept in B:COPY.KVB"), std::string::npos) << r.err;
  const BaselineRead read = parseBaselineFile(s.file("B/COPY.KVB"));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.set.baselines.size(), 2u);
  EXPECT_EQ(read.set.baselines[1].number, 1);
  EXPECT_EQ(read.set.baselines[1].tasks.size(), 30u);
  // The copy compares with its imported baseline as the original does with its own.
  const std::string original = s.kv6c({"variance", "B:HOUSE", "--baseline", "LATER", "--format", "csv"}).out;
  const std::string copy = s.kv6c({"variance", "B:COPY", "--baseline", "BASELINE1", "--format", "csv"}).out;
  // Reduces the report to task number, start slip and finish slip. A row that begins task,2,,Task
  // 2,kept,21,21,0 and has 41,41,0 after its two start dates becomes "2:0:0". The heading and the
  // project's row are left out, as their first field is not "task".
  auto slips = [](const std::string& csv) {
    std::vector<std::string> out;
    std::istringstream rows(csv);
    for (std::string row; std::getline(rows, row);) {
      std::vector<std::string> f;
      std::stringstream fields(row);
      for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
      if (f.size() > 12 && f[0] == "task") out.push_back(f[1] + ":" + f[7] + ":" + f[12]);
    }
    return out;
  };
  EXPECT_EQ(slips(copy), slips(original));
  // Two empty lists would compare equal, so the count proves that the rows were really found.
  EXPECT_EQ(slips(copy).size(), 30u);
}

// A Project XML plan of two tasks of `hours` each, the second after the first.
std::string twoTaskPlan(const std::string& start, long long hours) {
  std::string tasks;
  for (int n = 1; n <= 2; ++n) {
    // With 16 hours this writes PT16H0M0S, which is two work days at the 480 minutes a day set
    // below.
    tasks += "<Task><UID>" + std::to_string(n) + "</UID><ID>" + std::to_string(n) + "</ID><Name>Task " +
             std::to_string(n) + "</Name><Duration>PT" + std::to_string(hours) +
             "H0M0S</Duration><DurationFormat>7</DurationFormat>";
    // The link names its predecessor by UID, so it relies on the first task having UID 1. Type 1
    // is finish-to-start.
    if (n == 2) tasks += "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type></PredecessorLink>";
    tasks += "</Task>";
  }
  return "<?xml version=\"1.0\"?><Project><Name>P</Name><StartDate>" + start +
         "T08:00:00</StartDate><MinutesPerDay>480</MinutesPerDay><Tasks>" + tasks + "</Tasks></Project>";
}

// Plans at the edges of what the package holds: a baseline taken of them reads back, and the
// variance gives every date of a calendar that runs past 1989 in its real year.
TEST(TrackingCommands, PlansAtTheEdgesGiveBaselinesAndVarianceThatReadBack) {
  Sample s;
  // 999999 days of 8 hours each, written as hours.
  std::ofstream(s.folder.path() / "long.xml") << twoTaskPlan("1986-11-03", 999999LL * 8);
  // 160 hours are 20 work days. Task 1 fills periods 1 to 20 from Monday 13 November, and task 2
  // periods 21 to 40.
  std::ofstream(s.folder.path() / "decade.xml") << twoTaskPlan("1989-11-13", 160);
  ASSERT_EQ(s.kv6c({"import", "long.xml", "--as", "B:LONG"}).status, 0);
  ASSERT_EQ(s.kv6c({"import", "decade.xml", "--as", "B:DECADE"}).status, 0);

  // A task of 999999 periods: its baseline is taken, read back and taken again.
  for (int k = 0; k < 2; ++k) {
    // The second run has to read the file the first one wrote before adding to it, so a file that
    // does not read back would show here as a failure.
    test::BinaryRun r = s.kv6c({"baseline", "B:LONG"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  test::BinaryRun r = s.kv6c({"variance", "B:LONG", "--format", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // Task 2 of the plan of 1989 runs from 1989-12-11 to 1990-01-05.
  ASSERT_EQ(s.kv6c({"baseline", "B:DECADE"}, "1989-12-29").status, 0);
  r = s.kv6c({"variance", "B:DECADE", "--format", "csv"}, "1990-01-02");
  ASSERT_EQ(r.status, 0) << r.err;
  // Baseline, current value and slip follow one another, for the start and then for the finish.
  // The finish period 41 is the one after the last period worked, while the finish date is that of
  // period 40, Friday 5 January.
  EXPECT_NE(r.out.find("task,2,,Task 2,kept,21,21,0,1989-12-11,1989-12-11,41,41,0,1990-01-05,1990-01-05,"),
            std::string::npos)
      << r.out;
  r = s.kv6c({"variance", "B:DECADE", "--format", "json"}, "1990-01-02");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["status_date"], "1990-01-02");
  EXPECT_EQ(j["status_period"], 37) << "Tuesday 2 January 1990 is period 37, not before the start";
  EXPECT_EQ(j["tasks"][1]["baseline"]["finish_date"], "1990-01-05");
  EXPECT_EQ(j["tasks"][1]["now"]["finish_date"], "1990-01-05");
  // One point for each of the periods 1 to 36; the last is Monday 1 January, the work day before
  // the status date.
  ASSERT_EQ(j["curve"].size(), 36u);
  EXPECT_EQ(j["curve"].back()["date"], "1990-01-01");
  r = s.kv6c({"export", "B:DECADE", "--format", "json"}, "1990-01-02");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json e = nlohmann::json::parse(r.out);
  // Compares the two fields with each other, so the baseline's date must agree with the plan's in
  // form as well as in value.
  EXPECT_EQ(e["baselines"][0]["tasks"][1]["finishDate"], e["tasks"][1]["finish"]);
  EXPECT_EQ(e["baselines"][0]["statusDate"], "1989-12-29");
}

// A file that cannot be written is named with the reason in words, never by a bare number.
TEST(TrackingCommands, AFileThatCannotBeWrittenIsNamedWithItsReason) {
  Sample s;
  struct Case {
    const char* what;
    const char* folder;  // a folder made where the command writes a file
    std::vector<std::string> args;
    const char* said;
  };
  std::ofstream(s.folder.path() / "plan.xml") << twoTaskPlan("1986-11-03", 16);
  // A folder standing where the file should go makes the write fail whatever rights the user has,
  // which permission bits would not do for root. For the import the folder blocks the .KVT file,
  // yet the message names the project by its .KVP.
  const Case cases[] = {
      {"a baseline", "B/HOUSE.KVB", {"baseline", "B:HOUSE"},
       "kv6c: B:HOUSE.KVB: could not be written (device input/output error); the baselines are as they were\n"},
      {"an import", "B/PLAN.KVT", {"import", "plan.xml", "--as", "B:PLAN", "--force"},
       "kv6c: B:PLAN.KVP: the project could not be written (device input/output error); nothing was changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(s.folder.path() / c.folder);
    const test::BinaryRun r = s.kv6c(c.args);
    EXPECT_EQ(r.status, 4);
    // Takes the last message only, since other lines may come before it. Without any "kv6c: " in
    // the output substr throws, and the test fails.
    const std::string last = r.err.substr(r.err.rfind("kv6c: ", r.err.size() - 2));
    EXPECT_EQ(last, c.said) << r.err;
    EXPECT_EQ(r.err.find("(error "), std::string::npos) << r.err;
  }
}

// A journal of a save cut off that is kept as found (not one the disk wrote whole) refuses every
// write into its folder; the line names its files, not "a file of that name is there".
TEST(TrackingCommands, AWriteRefusedByAJournalKeptAsFoundNamesTheKeptFiles) {
  Sample s;
  std::ofstream(s.folder.path() / "plan.xml") << twoTaskPlan("1986-11-03", 16);
  std::ofstream(s.folder.path() / "B" / "~KV6TMP7.$$$") << "half";
  // The entry also names a ~KV6BAK7.$$$ that is not created here, so the expected message lists
  // just the journal and the temporary file.
  std::ofstream(s.folder.path() / "B" / "~KV6JRNL.$$$")
      << "KV6 UNIT 1\nW\t1\tB/HOUSE.KVT\tB/~KV6TMP7.$$$\tB/~KV6BAK7.$$$\n";  // no end line
  const std::string why = "(an interrupted save left files kept as found in the folder: B:~KV6JRNL.$$$, "
                          "B:~KV6TMP7.$$$; see what they hold, then remove them)";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"baseline", "B:HOUSE"}, "kv6c: B:HOUSE.KVB: could not be written " + why + "; the baselines are as they were\n"},
      {{"import", "plan.xml", "--as", "B:PLAN"}, "kv6c: B:PLAN.KVP: the project could not be written " + why +
                                                     "; nothing was changed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const test::BinaryRun r = s.kv6c(c.args);
    EXPECT_EQ(r.status, 4);
    const std::string last = r.err.substr(r.err.rfind("kv6c: ", r.err.size() - 2));
    EXPECT_EQ(last, c.said) << r.err;
  }
  // Neither refused command may leave a new file behind, not even part of a project.
  EXPECT_FALSE(s.has("B/HOUSE.KVB"));
  EXPECT_FALSE(s.has("B/PLAN.KVP"));
  EXPECT_EQ(s.file("B/~KV6TMP7.$$$"), "half") << "the kept files are left as they were";
}

// A project replaced by an import with --force: the baselines it had are named with what
// became of them, replaced by the file's or kept beside the imported plan.
TEST(TrackingCommands, AnImportOverAProjectSaysWhatBecameOfItsBaselines) {
  Sample s;
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE", "--name", "ORIGINAL"}).status, 0);
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE", "--name", "SECOND"}).status, 0);
  ASSERT_EQ(s.kv6c({"export", "B:HOUSE", "--format", "xml", "--output", "house.xml"}).status, 0);
  std::ofstream(s.folder.path() / "plain.xml") << twoTaskPlan("1986-11-03", 16);
  ASSERT_EQ(s.kv6c({"import", "plain.xml", "--as", "B:PLAIN"}).status, 0);
  struct Case {
    const char* file;
    const char* as;
    const char* said;  // "" for nothing said of baselines
  };
  // The order matters. The first import replaces ORIGINAL and SECOND with the file's two
  // baselines, which arrive as BASELINE and BASELINE1, the names the second case then expects to
  // be kept. B:PLAIN has no baselines, so the third case expects silence.
  const Case cases[] = {
      {"house.xml", "B:HOUSE", "kv6c: B:HOUSE.KVB: the baselines ORIGINAL, SECOND were replaced by the file's\n"},
      {"plain.xml", "B:HOUSE", "kv6c: B:HOUSE.KVB: the baselines BASELINE, BASELINE1 are kept: the imported plan is compared with them\n"},
      {"plain.xml", "B:PLAIN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + c.as);
    const test::BinaryRun r = s.kv6c({"import", c.file, "--as", c.as, "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string said;
    // This stream hides the function lines() inside the loop. Just the lines about baselines are
    // collected, so other messages of the import do not disturb the comparison.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      if (line.find(".KVB: the baselines") != std::string::npos) said += line + "\n";
    EXPECT_EQ(said, c.said) << r.err;
  }
  // An import that could not be written says that, and nothing of baselines replaced or kept.
  ASSERT_TRUE(s.has("B/HOUSE.KVB"));
  const std::string baselines = s.file("B/HOUSE.KVB");
  // The file has to go first, because create_directories fails where a plain file already has that
  // name.
  fs::remove(s.folder.path() / "B" / "HOUSE.KVT");
  fs::create_directories(s.folder.path() / "B" / "HOUSE.KVT");
  const test::BinaryRun r = s.kv6c({"import", "house.xml", "--as", "B:HOUSE", "--force"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err.find(".KVB: the baselines"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the project could not be written"), std::string::npos) << r.err;
  // house.xml carries baselines of its own, so unchanged bytes show that a failed import does not
  // write those either.
  EXPECT_EQ(s.file("B/HOUSE.KVB"), baselines);
}

// A baseline file left under a name (its project's pair deleted by hand) would be taken for the
// new project's: an import to that name asks for --force, which keeps it and says so.
TEST(TrackingCommands, AnImportToTheNameOfALeftBaselineFileAsksForForce) {
  Sample s;
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE", "--name", "OLD-PLAN"}).status, 0);
  // B:PLAN now has a baseline file but neither .KVP nor .KVT, so the refusal below can only come
  // from the baselines.
  fs::rename(s.folder.path() / "B" / "HOUSE.KVB", s.folder.path() / "B" / "PLAN.KVB");
  const std::string left = s.file("B/PLAN.KVB");
  std::ofstream(s.folder.path() / "plain.xml") << twoTaskPlan("1986-11-03", 16);
  test::BinaryRun r = s.kv6c({"import", "plain.xml", "--as", "B:PLAN"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "kv6c: B:PLAN.KVB exists (the baselines of a project of that name); nothing was "
                   "written (give --force to keep them beside the imported plan)\n");
  EXPECT_FALSE(s.has("B/PLAN.KVP"));
  EXPECT_FALSE(s.has("B/PLAN.KVT"));
  r = s.kv6c({"import", "plain.xml", "--as", "B:PLAN", "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("kv6c: B:PLAN.KVB: the baselines OLD-PLAN are kept"), std::string::npos) << r.err;
  // The imported plan has no baselines, and with --force the old ones must stay byte for byte.
  EXPECT_EQ(s.file("B/PLAN.KVB"), left);
}

TEST(TrackingCommands, BothAnswerHelpOnStandardOutputWhereverItStands) {
  Sample s;
  // Help is asked for once without a project and once after one, so it must be answered before a
  // missing project is complained of and before a named one is worked on.
  for (const auto& args : {std::vector<std::string>{"baseline", "--help"},
                           std::vector<std::string>{"variance", "B:HOUSE", "-h"}}) {
    test::BinaryRun r = s.kv6c(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_NE(r.out.find(" " + args[0] + " PROJECT"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(s.has("B/HOUSE.KVB")) << "help does nothing else";
}

TEST(TrackingCommands, TheManualPagesAreWellFormed) {
  if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is not installed";
  struct Page {
    const char* file;
    // Besides section headings this holds option names and phrases that the formatted page must
    // contain.
    std::vector<const char*> sections;
  };
  const Page pages[] = {
      {"kv6c-baseline.1", {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "--name", "--list", "--delete", "KVB"}},
      {"kv6c-variance.1", {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "--baseline", "--format", "BAC", "SPI", "CPI",
                           "cannot know"}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.file);
    // With -l man formats this very file instead of searching for an installed page. The fixed
    // width makes the line breaks independent of the terminal, and cat as pager keeps man from
    // waiting for a key.
    const fs::path page = fs::path(KV6_SOURCE_DIR) / "docs" / p.file;
    // As in the installation test: man without a preloaded library.
    const test::BinaryRun man =
        test::runBinary("/usr/bin/env", {"-u", "LD_PRELOAD", "/usr/bin/man", "--warnings", "-l", page.string()},
                        fs::current_path(), {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(man.status, 0);
    // --warnings makes man report formatting problems on standard error, so an empty stream is the
    // actual check that the page is well formed.
    EXPECT_EQ(man.err, "") << "warnings from man:\n" << man.err;
    // A plain search of the formatted text: a phrase of two words is found only if the page does
    // not break the line between them at 80 columns.
    for (const char* section : p.sections) EXPECT_NE(man.out.find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace kv6
