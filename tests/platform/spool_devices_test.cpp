// Printers and serial ports spool to files named after the device; other names are files; a
// finished job is handed to the print command without a shell.
#include "platform/spool_devices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/folderdisk.h"
#include "tests/platform/temp_dir.h"

namespace kv6 {
namespace {

using testing_platform::TempDir;

// A device name counts in either letter case, with or without its colon. LPT and COM need a single
// digit here: with none, as in "LPT:", or two, as in "LPT12:", the name is a file. A drive in
// front or an extension behind also makes it a file.
TEST(Devices, KindOfEachName) {
  const std::pair<const char*, DeviceKind> cases[] = {
      {"SCRN:", DeviceKind::Screen},   {"scrn:", DeviceKind::Screen},
      {"LPT1:", DeviceKind::Printer},  {"lpt2:", DeviceKind::Printer},
      {"LPT3", DeviceKind::Printer},   {"PRN", DeviceKind::Printer},
      {"PRN:", DeviceKind::Printer},   {"COM1:", DeviceKind::Serial},
      {"com2", DeviceKind::Serial},    {"LPT:", DeviceKind::File},
      {"LPT12:", DeviceKind::File},    {"B:REPORT.TXT", DeviceKind::File},
      {"REPORT.PRN", DeviceKind::File}, {"B:LPT1", DeviceKind::File},
  };
  // The kinds are compared as integers so that a failure prints readable numbers, and the name
  // tells which row failed.
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(static_cast<int>(deviceKindOf(name)), static_cast<int>(kind)) << name;
}

class SpoolTest : public ::testing::Test {
 protected:
  // The order of these members matters. disk takes its path from dir, and the handler in devices
  // writes to handed, so both must be built first. Destruction runs backwards and removes the
  // folder last.
  TempDir dir;
  FolderDisk disk{dir.path()};
  std::vector<std::string> handed;
  // This handler takes the place of a print command: it notes the spool name, starts no process
  // and reports success with 0. The name is copied into a string because the view need not outlive
  // the call.
  SpoolDevices devices{disk, [this](std::string_view spool) {
                         handed.emplace_back(spool);
                         return 0;
                       }};

  // Runs one whole job and returns the first error that is not 0. After a failed write the channel
  // is destroyed without close() being called here.
  int print(const char* device, bool append, std::string_view bytes) {
    std::unique_ptr<OutputChannel> out;
    if (int e = devices.open(device, append, out)) return e;
    if (int e = out->write(bytes)) return e;
    return out->close();
  }
};

TEST_F(SpoolTest, EachDeviceSpoolsToItsOwnFileWithBytesUnchanged) {
  // The length is 3 bytes up to \x0f, 9 for the text and 3 for the line end and form feed, 15 in
  // all. Control bytes and "\r\n" must arrive untranslated.
  const std::string job = std::string("\x1b@\x0f" "WIDE LINE\r\n\x0c", 15);
  const std::pair<const char*, const char*> cases[] = {
      {"LPT1:", "LPT1.PRN"}, {"lpt2:", "LPT2.PRN"}, {"PRN", "PRN.PRN"}, {"COM1:", "COM1.PRN"}};
  for (const auto& [device, file] : cases) {
    EXPECT_EQ(print(device, false, job), 0) << device;
    EXPECT_EQ(dir.get(file), job) << device;
  }
  // The handler gets the bare spool name in capitals, one per job, in the order the jobs were
  // closed.
  std::vector<std::string> want = {"LPT1.PRN", "LPT2.PRN", "PRN.PRN", "COM1.PRN"};
  EXPECT_EQ(handed, want);
}

// Holds where the handler succeeds. Appending adds to the spool file even though its earlier job
// has already been handed on, so "second" grows to "second more".
TEST_F(SpoolTest, ANewJobReplacesTheSpoolFileAnAppendingOneAddsToIt) {
  EXPECT_EQ(print("LPT1:", false, "first job"), 0);
  EXPECT_EQ(print("LPT1:", false, "second"), 0);
  EXPECT_EQ(dir.get("LPT1.PRN"), "second");
  EXPECT_EQ(print("LPT1:", true, " more"), 0);
  EXPECT_EQ(dir.get("LPT1.PRN"), "second more");
}

// The drive letter becomes a folder under the disk's root, and "b:out.txt" reaches the same host
// file as "B:OUT.TXT".
TEST_F(SpoolTest, OtherNamesAreFilesAndAreNotHandedOn) {
  dir.put("B/OUT.TXT", "old");
  EXPECT_EQ(print("B:OUT.TXT", true, "+added"), 0);
  EXPECT_EQ(dir.get("B/OUT.TXT"), "old+added");
  EXPECT_EQ(print("b:out.txt", false, "fresh"), 0);
  EXPECT_EQ(dir.get("B/OUT.TXT"), "fresh");
  EXPECT_TRUE(handed.empty());
}

// Refusal happens at open, before a channel exists, so out stays null. Folder parts in a name are
// refused with or without a drive.
TEST_F(SpoolTest, ScreenAndBadNamesAreRefused) {
  std::unique_ptr<OutputChannel> out;
  EXPECT_EQ(devices.open("SCRN:", false, out), err::badFileName);
  EXPECT_EQ(devices.open("../X.TXT", false, out), err::badFileName);
  EXPECT_EQ(devices.open("B:DIR/X.TXT", false, out), err::badFileName);
  EXPECT_FALSE(out);
}

TEST_F(SpoolTest, DiskFailuresReachTheCaller) {
  std::unique_ptr<OutputChannel> out;
  // Opening without append already writes the spool file, so the failure comes out of open. It
  // strikes once: the same open succeeds on the next line.
  disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  EXPECT_EQ(devices.open("LPT1:", false, out), err::permissionDenied);
  ASSERT_EQ(devices.open("LPT1:", false, out), 0);
  // Job bytes go out through the disk's append operation. The failed write does not block close,
  // which still hands the job on.
  disk.failAt(DiskOp::Append, 1, err::diskFull);
  EXPECT_EQ(out->write("line"), err::diskFull);
  EXPECT_EQ(out->close(), 0);
  EXPECT_EQ(out->close(), 0) << "a job is handed on once";
  EXPECT_EQ(handed.size(), 1u);
}

// Spaces and tabs both separate, a run of them counts as one, and blanks at the ends give no empty
// words.
TEST(PrintCommand, SplitAtBlanks) {
  EXPECT_EQ(splitCommand("lp"), std::vector<std::string>{"lp"});
  EXPECT_EQ(splitCommand("  lp  -d\tdesk  "), (std::vector<std::string>{"lp", "-d", "desk"}));
  EXPECT_TRUE(splitCommand(" \t ").empty());
}

// A print command that copies the job and its arguments next to itself.
class PrintCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder whose name a shell would expand: the path must reach the command as it is.
    work = dir.path() / "work $(touch INJECTED) `x` ;";
    std::filesystem::create_directories(work);
    script = dir.path() / "print.sh";
    dir.put("print.sh",
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")\"\n"
            "printf '%s\\n' \"$@\" > \"$out/args.out\"\n"
            "last=\"\"; for a in \"$@\"; do last=\"$a\"; done\n"
            "cat \"$last\" > \"$out/job.out\"\n"
            "echo noise on stdout\n");
    ::chmod(script.c_str(), 0755);
  }
  TempDir dir;
  std::filesystem::path work;
  std::filesystem::path script;
};

TEST_F(PrintCommandTest, FinishedJobIsHandedToTheCommandWithoutAShell) {
  FolderDisk disk(work);
  ::setenv("KV6_PRINT_COMMAND", (script.string() + " -o  raw").c_str(), 1);
  // The command is taken from the environment during construction: the variable is gone before the
  // job is opened, yet the script still runs.
  SpoolDevices devices(disk);
  ::unsetenv("KV6_PRINT_COMMAND");
  std::unique_ptr<OutputChannel> out;
  ASSERT_EQ(devices.open("LPT1:", false, out), 0);
  EXPECT_EQ(out->write("page one\r\n\x0c"), 0);
  EXPECT_FALSE(dir.has("job.out")) << "the job is handed on only when it is finished";
  // close must wait for the command to end, because its output files are read straight afterwards.
  EXPECT_EQ(out->close(), 0);
  EXPECT_EQ(dir.get("job.out"), "page one\r\n\x0c");
  // The script writes one argument per line. The double blank before "raw" adds no empty argument,
  // and the spool path comes last, whole, with its blanks and shell characters.
  EXPECT_EQ(dir.get("args.out"), "-o\nraw\n" + (work / "LPT1.PRN").string() + "\n");
  EXPECT_FALSE(dir.has("INJECTED"));
  EXPECT_FALSE(std::filesystem::exists(work / "INJECTED"));
}

// A command that exits with a failure, one that cannot be started and an empty one give the same
// error, so callers need a single check.
TEST_F(PrintCommandTest, FailingOrMissingCommandIsADeviceError) {
  dir.put("job.txt", "x");
  EXPECT_EQ(runPrintCommand(script.string(), (dir.path() / "job.txt").string()), 0);
  EXPECT_EQ(runPrintCommand("false", (dir.path() / "job.txt").string()), err::deviceIO);
  EXPECT_EQ(runPrintCommand("/no/such/command", (dir.path() / "job.txt").string()), err::deviceIO);
  EXPECT_EQ(runPrintCommand("", (dir.path() / "job.txt").string()), err::deviceIO);
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// An empty handler means nobody takes the jobs away, so the spool file is their one copy. Opening
// without append must then keep what is there, unlike the case with a handler above.
TEST(SpoolWithoutCommand, ThePrintersSpoolFileCollectsEveryJob) {
  testing_platform::TempDir dir;
  FolderDisk disk{dir.path()};
  SpoolDevices devices{disk, SpoolDevices::JobHandler{}};
  for (const char* job : {"first job\r\n", "second job\r\n"}) {
    std::unique_ptr<OutputChannel> out;
    ASSERT_EQ(devices.open("LPT1:", false, out), 0);
    ASSERT_EQ(out->write(job), 0);
    ASSERT_EQ(out->close(), 0);
  }
  EXPECT_EQ(dir.get("LPT1.PRN"), "first job\r\nsecond job\r\n");
}

TEST(SpoolWithCommand, AHandOverThatFailedIsTriedAgainAtTheNextClose) {
  testing_platform::TempDir dir;
  FolderDisk disk{dir.path()};
  int tries = 0;
  // Fails on the first call and succeeds from the second on. Of the three closes below, the first
  // two reach this handler and the third does not, which leaves tries at 2.
  SpoolDevices devices{disk, [&](std::string_view) { return ++tries == 1 ? err::deviceIO : 0; }};
  std::unique_ptr<OutputChannel> out;
  ASSERT_EQ(devices.open("LPT1:", false, out), 0);
  ASSERT_EQ(out->write("job"), 0);
  EXPECT_EQ(out->close(), err::deviceIO);
  EXPECT_EQ(out->close(), 0) << "the retry after the device error hands the job on";
  EXPECT_EQ(out->close(), 0);
  EXPECT_EQ(tries, 2) << "and a job handed on is not handed on again";
}

}  // namespace
}  // namespace kv6
