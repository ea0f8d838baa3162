// The commands of kv6c that write a user's files (import, baseline), run as real processes
// beside a copy of the package (kv6_copy) on the same folder and beside each other:
//  - a project, calendar or resource list open in the screens (with edits not saved yet) is
//    not written by a command: it is refused in one line with status 4, the files stay as they
//    were, and the screens' save then goes through unasked with their edits; the commands
//    that only read (print, export, variance, baseline --list) go on working;
//  - of several commands writing at once, none writes over another's work unsaid: every
//    baseline a command reports taken is in the file, and of imports to one new name one
//    writes and the others are refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/baseline_file.h"
#include "tests/cli/run_binary.h"
#include "tests/faults/copy_process.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Copy;
using test::hostFile;

const std::string kDate = "1986-11-20";

std::string refusal(const std::string& name) {
  return "kv6c: " + name +
         " is open in another copy of the package; nothing was written (close it there first)\n";
}

class CommandLineWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(test::kCopyProgram)) GTEST_SKIP() << "no " << test::kCopyProgram;
    folder_ = test::samplePlansFolder(base_.path());
    ASSERT_EQ(kv6c({"export", "B:HOUSE", "--format", "xml", "--output", "house.xml"}).status, 0);
  }
  test::BinaryRun kv6c(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--status-date", kDate});
    return test::runBinary(test::builtProgram("kv6c"), args, folder_);
  }
  // kv6c started and left running, its stderr into `err`.
  pid_t start(std::vector<std::string> args, const fs::path& err) const {
    args.insert(args.begin(), {"kv6c", "--status-date", kDate});
    const std::string program = test::builtProgram("kv6c").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder_.c_str()) != 0) ::_exit(127);
      const int out = ::open("/dev/null", O_WRONLY);
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || fd < 0) ::_exit(127);
      ::dup2(out, 1);
      ::dup2(fd, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }
  std::string files(const std::string& name) const {
    return hostFile(folder_ / "B" / (name + ".KVP")) + hostFile(folder_ / "B" / (name + ".KVT")) +
           hostFile(folder_ / "B" / (name + ".KVB"));
  }

  test::TempFolder base_;
  fs::path folder_;
};

// Keys: the title screen, main menu option 4, the project HOUSE, its definition accepted.
constexpr const char* kOpenHouse = "x4\\rHOUSE\\r\\r";

TEST_F(CommandLineWriters, AProjectOpenInTheScreensIsNotWrittenAndTheScreensSaveTheirEdits) {
  ASSERT_EQ(kv6c({"baseline", "B:HOUSE", "--name", "FIRST"}).status, 0);
  Copy screens(folder_);
  screens.type(kOpenHouse);
  screens.type("A\\rFrom the screens\\r");  // a task added, not saved
  const std::string before = files("HOUSE");

  const std::vector<std::string> writers[] = {
      {"import", "house.xml", "--as", "B:HOUSE", "--force"},
      {"import", "house.xml", "--as", "house", "--force"},
      {"baseline", "B:HOUSE"},
      {"baseline", "B:HOUSE", "--name", "SECOND"},
      {"baseline", "B:HOUSE", "--delete", "FIRST"},
  };
  for (const auto& args : writers) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const test::BinaryRun r = kv6c(args);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, refusal("B:HOUSE"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(files("HOUSE"), before);
  }
  const std::vector<std::string> readers[] = {
      {"print", "B:HOUSE", "B:OVERVIEW", "--output", "-"},
      {"export", "B:HOUSE", "--format", "xml", "--output", "-"},
      {"variance", "B:HOUSE"},
      {"baseline", "B:HOUSE", "--list"},
  };
  for (const auto& args : readers) {
    SCOPED_TRACE(args[0]);
    const test::BinaryRun r = kv6c(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "");
  }

  // Nothing changed under the screens: their save is not asked about and keeps the new task.
  const std::string saved = screens.type("S\\r\\r");
  EXPECT_EQ(saved.find("CHANGED ON DISK"), std::string::npos) << saved;
  EXPECT_NE(hostFile(folder_ / "B/HOUSE.KVT").find("From the screens"), std::string::npos);
  // Left by the screens, the project is the commands' again.
  screens.type("\\e");
  EXPECT_EQ(kv6c({"baseline", "B:HOUSE", "--name", "SECOND"}).status, 0);
  const test::BinaryRun r = kv6c({"import", "house.xml", "--as", "B:HOUSE", "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(screens.timedOut());
}

TEST_F(CommandLineWriters, ACalendarOrResourceListOpenInTheScreensIsNotImportedOver) {
  const struct {
    const char* keys;  // the file opened in the screens and an entry typed, not saved
    const char* option;
    const char* name;
    const char* file;
  } cases[] = {
      {"x2\\rCALENDAR\\r", "--calendar", "B:CALENDAR", "B/CALENDAR.KVC"},
      {"x3\\rRESOURCE\\rZZA\\rFrom the screens\\t5\\r", "--resources", "B:RESOURCE", "B/RESOURCE.KVR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Copy screens(folder_);
    screens.type(c.keys);
    const std::string before = hostFile(folder_ / c.file);
    const std::string name = std::string(c.name).substr(2);
    const test::BinaryRun r =
        kv6c({"import", "house.xml", "--as", "B:PLAN", c.option, name, "--force"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, refusal(c.name));
    EXPECT_EQ(hostFile(folder_ / c.file), before);
    EXPECT_FALSE(fs::exists(folder_ / "B/PLAN.KVP"));
    EXPECT_FALSE(screens.timedOut());
  }
}

// Commands started together, as a script that runs them in the background may: each one
// either did what it says or was refused in one line.
TEST_F(CommandLineWriters, CommandsWritingOneProjectAtOnceNeverWriteOverEachOther) {
  constexpr int kCommands = 6;
  pid_t pids[kCommands];
  for (int k = 0; k < kCommands; ++k)
    pids[k] = start({"baseline", "B:HOUSE", "--name", "AT-ONCE-" + std::to_string(k)},
                    base_.path() / ("baseline" + std::to_string(k) + ".err"));
  int statuses[kCommands];
  for (int k = 0; k < kCommands; ++k) {
    ASSERT_TRUE(test::ended(pids[k], statuses[k]));
    ASSERT_TRUE(WIFEXITED(statuses[k]));
  }
  const BaselineRead read = parseBaselineFile(hostFile(folder_ / "B/HOUSE.KVB"));
  int taken = 0;
  for (int k = 0; k < kCommands; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "AT-ONCE-" + std::to_string(k);
    if (WEXITSTATUS(statuses[k]) == 0) {
      ++taken;
      EXPECT_NE(read.set.find(name), nullptr) << "reported taken, but not in the file";
    } else {
      EXPECT_EQ(WEXITSTATUS(statuses[k]), 4);
      EXPECT_EQ(hostFile(base_.path() / ("baseline" + std::to_string(k) + ".err")), refusal("B:HOUSE"));
      EXPECT_EQ(read.set.find(name), nullptr);
    }
  }
  EXPECT_TRUE(read.ok());
  EXPECT_GE(taken, 1);
  EXPECT_EQ(static_cast<int>(read.set.baselines.size()), taken);

  // Imports to one new name: one writes it, the others are refused (the name is taken, or
  // being written); none replaces another's project without --force.
  for (int k = 0; k < kCommands; ++k)
    pids[k] = start({"import", "house.xml", "--as", "B:NEWPLAN"},
                    base_.path() / ("import" + std::to_string(k) + ".err"));
  int written = 0;
  for (int k = 0; k < kCommands; ++k) {
    SCOPED_TRACE(k);
    int status = 0;
    ASSERT_TRUE(test::ended(pids[k], status));
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = hostFile(base_.path() / ("import" + std::to_string(k) + ".err"));
    if (WEXITSTATUS(status) == 0) {
      ++written;
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_TRUE(err == refusal("B:NEWPLAN") ||
                err == "kv6c: B:NEWPLAN.KVP exists; nothing was written (give --force to replace it)\n")
        << err;
  }
  EXPECT_EQ(written, 1);
}

}  // namespace
}  // namespace kv6
