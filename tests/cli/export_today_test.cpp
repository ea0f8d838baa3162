// The "today" an export writes, and the time in a printed report's heading: with a status date
// it is the same on every run, whatever the machine's time of day (a script that compares exports or keeps them under version control
// sees a change only when the plan changed); without one it is the machine's clock. The
// commands run in the process, on the sample project, with the machine's clock given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/harness.h"

namespace kv6::cli {
namespace {

namespace fs = std::filesystem;

// The working folder of the commands for the life of a scope.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

class ExportToday : public ::testing::Test {
 protected:
  ExportToday() { h.installSampleProject(); }

  // The exported file, with the machine's clock at `machine`; "" when the export failed.
  std::string exportAt(const DateTime& machine, std::vector<std::string> args,
                       std::optional<std::string> statusDate) {
    args.insert(args.begin(), {"export", "B:HOUSE"});
    return runAt(machine, args, statusDate);
  }
  // The file a command (its words `args`) wrote to --output, run with the machine's clock at
  // `machine`.
  std::string runAt(const DateTime& machine, std::vector<std::string> args,
                    std::optional<std::string> statusDate) {
    FixedClock clock(machine);
    InFolder in(h.folder.path());
    std::vector<std::string> line;
    if (statusDate) line = {"--status-date", *statusDate};
    line.insert(line.end(), args.begin(), args.end());
    line.push_back("--output");
    line.push_back("out.file");
    fs::remove("out.file");
    testing::internal::CaptureStderr();
    const int status = runCommandLine("kv6c", line, std::nullopt, &clock);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << err;
    std::ifstream file("out.file", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  test::Harness h;
};

// Early in the morning and late at night, on two machine dates.
const DateTime kEarly{1986, 12, 22, 2, 50, 26};
const DateTime kLate{1987, 1, 5, 23, 59, 59};

TEST_F(ExportToday, AStatusDateGivesTheSameFileAtAnyTimeOfDay) {
  const std::vector<std::vector<std::string>> formats = {
      {"--format", "xml"},  {"--format", "json"}, {"--format", "tjp"},
      {"--format", "svg"},  {"--format", "html"}, {"--format", "xml", "--dates", "real"},
      {"--format", "json", "--dates", "real"},    {"--format", "tjp", "--dates", "real"},
  };
  for (const auto& args : formats) {
    std::string what;
    for (const std::string& a : args) what += a + " ";
    SCOPED_TRACE(what);
    for (const char* statusDate : {"1987-03-02", "1987-03-02T14:37"}) {
      SCOPED_TRACE(statusDate);
      const std::string early = exportAt(kEarly, args, statusDate);
      ASSERT_FALSE(early.empty());
      EXPECT_TRUE(early == exportAt(kLate, args, statusDate)) << "the two runs differ";
    }
  }
}

// The instant written: 08:00 of the status date (the working day's start, which the file gives
// as its default start time), or the time given with the date; the machine's clock without a
// status date.
TEST_F(ExportToday, TheExportedTodayIsTheStatusDateAtEightOrAtTheTimeGiven) {
  struct Case {
    std::optional<std::string> statusDate;
    std::string xmlStatus;  // <StatusDate> of the Project XML file
    std::string tjpNow;     // the TaskJuggler file's now, on its 15 minutes
  };
  const Case cases[] = {
      {"1987-03-02", "1987-03-02T08:00:00", "now 1987-03-02-08:00"},
      {"1987-03-02T14:37", "1987-03-02T14:37:00", "now 1987-03-02-14:30"},
      {std::nullopt, "1986-12-22T02:50:26", "now 1986-12-22-02:45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusDate.value_or("no status date"));
    const std::string xml = exportAt(kEarly, {"--format", "xml"}, c.statusDate);
    EXPECT_NE(xml.find("<StatusDate>" + c.xmlStatus + "</StatusDate>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<CurrentDate>" + c.xmlStatus + "</CurrentDate>"), std::string::npos);
    EXPECT_NE(xml.find("<DefaultStartTime>08:00:00</DefaultStartTime>"), std::string::npos);
    const std::string tjp = exportAt(kEarly, {"--format", "tjp"}, c.statusDate);
    EXPECT_NE(tjp.find(c.tjpNow + "\n"), std::string::npos) << tjp;
  }
  // Without a status date the machine's time of day is today's, as before.
  EXPECT_NE(exportAt(kLate, {"--format", "xml"}, std::nullopt)
                .find("<StatusDate>1987-01-05T23:59:59</StatusDate>"),
            std::string::npos);
}

// A report printed from the command line: the heading's time is 08:00 with a date alone, the time
// given with it otherwise, and the machine's without a status date.
TEST_F(ExportToday, APrintedReportHeadsItsPagesWithTheStatusDatesTime) {
  for (const char* f : {"OVERVIEW.KVS", "SCREEN.KVO"}) h.install(std::string("B/") + f, std::string("B:") + f);
  const std::vector<std::string> print = {"print", "B:HOUSE", "B:OVERVIEW"};
  const std::string early = runAt(kEarly, print, "1986-11-12");
  EXPECT_NE(early.find("11-12-1986  08:00:00"), std::string::npos) << early;
  EXPECT_TRUE(early == runAt(kLate, print, "1986-11-12")) << "the two runs differ";
  EXPECT_NE(runAt(kLate, print, "1986-11-12T14:37").find("11-12-1986  14:37:00"), std::string::npos);
  EXPECT_NE(runAt(kLate, print, std::nullopt).find("01-05-1987  23:59:59"), std::string::npos);
}

// The screens keep showing the machine's time of day with a status date given without one.
TEST(CommandClock, TheScreensKeepTheMachinesTimeOfDay) {
  FixedClock machine(DateTime{1986, 12, 22, 13, 45, 10});
  Invocation inv;
  inv.statusDate = parseStatusDate("1987-03-02", &inv.statusTimeGiven);
  inv.machineClock = &machine;
  const DateTime screens = inv.makeClock()->now();
  EXPECT_EQ((std::vector<int>{screens.year, screens.month, screens.day, screens.hour,
                              screens.minute, screens.second}),
            (std::vector<int>{1987, 3, 2, 13, 45, 10}));
  const DateTime command = inv.makeCommandClock()->now();
  EXPECT_EQ((std::vector<int>{command.year, command.month, command.day, command.hour,
                              command.minute, command.second}),
            (std::vector<int>{1987, 3, 2, 8, 0, 0}));
}

}  // namespace
}  // namespace kv6::cli
