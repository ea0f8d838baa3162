// The real kv6c as a script starts it: no terminal, standard input closed, no TERM and no
// locale. What it prints, what it says on stderr and its exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/print_fixture.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

enum class Stdout { pipe, closedPipe, devFull, closed };

struct Finished {
  // Becomes the exit status, or 128 plus the signal number when a signal ended the child.
  int status = -1;
  std::string out;
  std::string err;
};

// Reads up to end of file, which a pipe reports only once its last write end is closed. The caller
// must close its own copy first, or this waits forever. An interrupted read is tried again;
// another error ends the loop with the bytes read so far.
std::string drain(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Runs build/kv6c with `args` in `folder`, its stdin closed, with only PATH (and `extraEnv`)
// in its environment. stderr is read after stdout; the outputs here are small enough.
Finished runKv6c(const fs::path& folder, std::vector<std::string> args,
                 Stdout out = Stdout::pipe, std::vector<std::string> extraEnv = {}) {
  const std::string binary = std::string(KV6_BINARY_DIR) + "/kv6c";
  args.insert(args.begin(), binary);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"PATH=/usr/bin:/bin"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  EXPECT_EQ(::pipe(outPipe), 0);
  EXPECT_EQ(::pipe(errPipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  if (out == Stdout::devFull)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
  else if (out == Stdout::closed)
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  else
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The reader of a closed pipe has gone before the command writes anything.
  if (out == Stdout::closedPipe) ::close(outPipe[0]);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Finished f;
  EXPECT_EQ(rc, 0) << binary;
  if (out != Stdout::closedPipe) {
    f.out = drain(outPipe[0]);
    ::close(outPipe[0]);
  }
  f.err = drain(errPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return f;
}

// A file that is missing gives an empty string, so the comparisons in the tests fail and nothing
// is thrown.
std::string readHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixed status date keeps the heading the same on whatever day the suite runs, so outputs of
// separate runs can be compared byte for byte. Neither profile nor output is named, which leaves
// the choice to the definition.
const std::vector<std::string> kPrintOverview{"--status-date", "1986-11-12T08:00", "print",
                                              "B:HOUSE", "B:OVERVIEW"};

// Takes its vectors by value, so the shared kPrintOverview is never altered.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(PrintProcess, PrintsIntoAPipeWithoutATerminal) {
  test::SampleFolder sample;
  const Finished f = runKv6c(sample.h.folder.path(), with(kPrintOverview, {"--output", "-"}));
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.err, "");
  EXPECT_NE(f.out.find("11-12-1986  08:00:00           Schedule Overview"), std::string::npos)
      << f.out;
  EXPECT_NE(f.out.find("Hand over to owner"), std::string::npos);

  // The screen profile's device is standard output too; a file gets the same bytes.
  const Finished toScreen = runKv6c(sample.h.folder.path(), kPrintOverview);
  EXPECT_EQ(toScreen.status, 0) << toScreen.err;
  EXPECT_EQ(toScreen.out, f.out);
  const Finished toFile =
      runKv6c(sample.h.folder.path(), with(kPrintOverview, {"--output", "report.txt"}));
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(readHost(sample.h.folder.path() / "report.txt"), f.out);
}

// No --status-date is given, and the child's environment holds only PATH and this variable, so the
// date in the heading can come from nowhere else in the call.
TEST(PrintProcess, TheStatusDateComesFromTheEnvironmentToo) {
  test::SampleFolder sample;
  const Finished f = runKv6c(sample.h.folder.path(), {"print", "B:HOUSE", "B:OVERVIEW"},
                             Stdout::pipe, {"KV6_STATUS_DATE=1986-11-19T07:30"});
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.out.find("11-19-1986  07:30:00"), std::string::npos);
}

TEST(PrintProcess, TheProfilesDeviceGetsTheJobWhenNoOutputIsGiven) {
  test::SampleFolder sample;
  const fs::path dir = sample.h.folder.path();
  const Finished f = runKv6c(dir, with(kPrintOverview, {"--profile", "PRINTER"}));
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out, "");
  const std::string spooled = readHost(dir / "LPT1.PRN");
  EXPECT_NE(spooled.find("Schedule Overview"), std::string::npos);
  // The form feed shows that the job was laid out in pages for the printer.
  EXPECT_NE(spooled.find('\f'), std::string::npos);
}

TEST(PrintProcess, ABrokenPipeEndsQuietlyWithItsOwnStatus) {
  test::SampleFolder sample;
  const Finished f =
      runKv6c(sample.h.folder.path(), with(kPrintOverview, {"--output", "-"}), Stdout::closedPipe);
  EXPECT_EQ(f.status, 141);
  EXPECT_EQ(f.err, "");
}

TEST(PrintProcess, OutputThatCannotBeWrittenIsStatusFourAndLeavesNoPartOfAFile) {
  test::SampleFolder sample;
  const fs::path dir = sample.h.folder.path();
  const Finished full = runKv6c(dir, with(kPrintOverview, {"--output", "-"}), Stdout::devFull);
  EXPECT_EQ(full.status, 4);
  EXPECT_EQ(full.err, "kv6c: standard output: No space left on device\n");
  // The help and the version say so the same way.
  for (const char* option : {"--help", "--version"}) {
    const Finished help = runKv6c(dir, {option}, Stdout::devFull);
    EXPECT_EQ(help.status, 4) << option;
    EXPECT_EQ(help.err, "kv6c: standard output: No space left on device\n") << option;
  }
  // Started with standard output closed (a script's >&-): said so, and nothing of the document
  // lands in a file the command opened meanwhile under that descriptor's number (the lock file).
  {
    const auto untouched = sample.snapshot();
    for (const std::vector<std::string>& args :
         {with(kPrintOverview, {"--output", "-"}),
          std::vector<std::string>{"--status-date", "1986-11-12", "export", "B:HOUSE", "--format", "json"}}) {
      const Finished closed = runKv6c(dir, args, Stdout::closed);
      EXPECT_EQ(closed.status, 4) << args[2];
      EXPECT_EQ(closed.err, "kv6c: standard output: Bad file descriptor\n") << args[2];
      for (const auto& [name, bytes] : sample.snapshot())
        if (name.find("KV6.LCK") != std::string::npos) {
          EXPECT_EQ(bytes, "") << name << " took the output";
        }
    }
    for (const auto& [name, bytes] : untouched)
      EXPECT_EQ(sample.snapshot().at(name), bytes) << name;
  }
  // The listing of --init too (its files are copied all the same).
  const Finished init = runKv6c(dir, {"--init", "fresh"}, Stdout::devFull);
  EXPECT_EQ(init.status, 4);
  EXPECT_EQ(init.err, "kv6c: standard output: No space left on device\n");
  EXPECT_TRUE(fs::exists(dir / "fresh" / "CONFIG.KV6"));
  fs::remove_all(dir / "fresh");

  const auto before = sample.snapshot();
  const Finished noFolder =
      runKv6c(dir, with(kPrintOverview, {"--output", "missing/report.txt"}));
  EXPECT_EQ(noFolder.status, 4);
  EXPECT_NE(noFolder.err.find("kv6c: missing/report.txt: No such file or directory"),
            std::string::npos)
      << noFolder.err;
  EXPECT_EQ(sample.snapshot(), before);

  // A file in the way of the folder of the output.
  const Finished blocked = runKv6c(dir, with(kPrintOverview, {"--output", "CONFIG.KV6/x"}));
  EXPECT_EQ(blocked.status, 4);
  EXPECT_EQ(sample.snapshot(), before);
}

// kv6c export writes its document into the new file as it makes it; a write that fails
// halfway (the file-size limit the process inherits stops it at 64 KB, as a full disk would)
// leaves the old file as it was and nothing beside it. Standard output gets the same document
// as a file does.
TEST(ExportProcess, AnOutputFileThatFailsHalfwayKeepsWhatItHeld) {
  test::SampleFolder sample;
  const fs::path dir = sample.h.folder.path();
  const std::vector<std::string> page{"--status-date", "1986-12-15T09:00", "export", "B:HOUSE", "--format", "html"};
  const Finished toStdout = runKv6c(dir, page);
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  ASSERT_GT(toStdout.out.size(), 100u * 1024) << "the page should outgrow the limit below";
  const Finished toFile = runKv6c(dir, with(page, {"--output", "house.html"}));
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(readHost(dir / "house.html"), toStdout.out);

  { std::ofstream(dir / "house.html") << "the old page"; }
  const auto before = sample.snapshot();
  struct rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // ignored signals stay ignored in the child
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Finished failed = runKv6c(dir, with(page, {"--output", "house.html"}));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(failed.status, 4);
  EXPECT_EQ(failed.err, "kv6c: house.html: File too large (nothing was written)\n");
  EXPECT_EQ(sample.snapshot(), before) << "the old page changed or a new file stayed behind";
}

// The names of files a project's definition holds are PC characters like its other texts: the
// JSON document has them in UTF-8 (a byte that is no UTF-8 made the export end in an abort).
TEST(ExportProcess, FileNamesOfTheDefinitionReachTheJsonAsUtf8) {
  test::SampleFolder sample;
  const fs::path dir = sample.h.folder.path();
  std::string definition = readHost(dir / "B" / "HOUSE.KVP");
  const std::size_t at = definition.find("\"OVERVIEW\"");
  ASSERT_NE(at, std::string::npos);
  definition.replace(at, 10, "\"OVER\x81IEW\"");
  { std::ofstream(dir / "B" / "HOUSE.KVP", std::ios::binary) << definition; }
  const Finished json = runKv6c(dir, {"--status-date", "1986-12-15T09:00", "export", "B:HOUSE", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"quickPrintReport\": \"OVER\xc3\xbcIEW\""), std::string::npos) << json.out.substr(0, 600);
}

TEST(PrintProcess, ErrorsGoToStderrWithTheirStatus) {
  test::SampleFolder sample;
  const fs::path dir = sample.h.folder.path();
  // Drive B is the folder B on the host, so the file is removed there without going through the
  // harness disk.
  fs::remove(dir / "B" / "CALENDAR.KVC");
  const Finished missing = runKv6c(dir, kPrintOverview);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "kv6c: B:CALENDAR.KVC: ERROR-032  FILE NOT FOUND OR CANNOT BE OPENED, OR NO FILE NAME "
            "WAS ENTERED.\n");

  const Finished noReport = runKv6c(dir, {"print", "B:HOUSE"});
  EXPECT_EQ(noReport.status, 2);
  EXPECT_EQ(noReport.err, "kv6c: print needs a PROJECT and a REPORT (see 'kv6c --help')\n");
  // The calendar is still missing here, yet the status is 2 and not 1: the unknown option is
  // answered ahead of the missing file.
  const Finished unknown = runKv6c(dir, with(kPrintOverview, {"--colour"}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown option '--colour'"), std::string::npos);
}

TEST(PrintProcess, HelpListsTheExitStatuses) {
  test::SampleFolder sample;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"print", "--help"}}) {
    const Finished help = runKv6c(sample.h.folder.path(), args);
    EXPECT_EQ(help.status, 0);
    // A usage line too long for 80 columns is broken between its options: read it as one.
    std::string text;
    for (char ch : help.out) {
      const bool blank = ch == ' ' || ch == '\n';
      if (!(blank && !text.empty() && text.back() == ' ')) text += blank ? ' ' : ch;
    }
    for (const char* line : {"print PROJECT REPORT [--profile PROFILE] [--output FILE|-]",
                             "Exit status", "141"})
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << help.out;
  }
}

}  // namespace
}  // namespace kv6
