// A command's result written to a host file: a regular file is replaced as a whole, while what
// is not a regular file (a named pipe, a device) is written into and never replaced, and a
// link stays a link.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/temp_dir.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using testing_platform::TempDir;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutputFile, ARegularFileIsReplacedAsAWholeAndNothingElseStays) {
  TempDir dir;
  const fs::path out = dir.path() / "report.txt";
  ASSERT_EQ(writeHostFileWhole(out.string(), "first"), 0);
  ASSERT_EQ(writeHostFileWhole(out.string(), "second"), 0);
  EXPECT_EQ(contents(out), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A name as long as a name may be (255 bytes): the new file beside it still has a name.
TEST(OutputFile, ATargetOfTheLongestNameIsWritten) {
  TempDir dir;
  const fs::path out = dir.path() / std::string(255, 'n');
  ASSERT_EQ(writeHostFileWhole(out.string(), "first"), 0);
  ASSERT_EQ(writeHostFileWhole(out.string(), "second"), 0);
  EXPECT_EQ(contents(out), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(OutputFile, ANamedPipeIsWrittenIntoNotReplaced) {
  TempDir dir;
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = contents(pipe); });
  const int e = writeHostFileWhole(pipe.string(), "through the pipe");
  reader.join();
  EXPECT_EQ(e, 0);
  EXPECT_EQ(read, "through the pipe");
  struct stat st{};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a file";
}

TEST(OutputFile, ALinkStaysALinkAndItsFileTakesTheResult) {
  TempDir dir;
  const fs::path real = dir.path() / "real.csv";
  const fs::path link = dir.path() / "latest.csv";
  { std::ofstream(real) << "old"; }
  fs::create_symlink(real, link);
  ASSERT_EQ(writeHostFileWhole(link.string(), "new"), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(real), "new");

  const fs::path dangling = dir.path() / "to-be.csv";
  fs::create_symlink(dir.path() / "made.csv", dangling);
  ASSERT_EQ(writeHostFileWhole(dangling.string(), "made"), 0);
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(contents(dir.path() / "made.csv"), "made");
}

// A link to what has no name of its own (as /dev/stdout leads through /proc/self/fd/1 to a
// pipe) is written through, not taken for a link that leads nowhere.
TEST(OutputFile, ALinkToAPipeIsWrittenThrough) {
  TempDir dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const fs::path link = dir.path() / "stdout";
  fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), link);
  EXPECT_EQ(writeHostFileWhole(link.string(), "through"), 0);
  ::close(ends[1]);
  char got[16] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 7);
  ::close(ends[0]);
  EXPECT_EQ(std::string(got), "through");
  EXPECT_TRUE(fs::is_symlink(link));
}

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The wait status of a child process that runs `body` and exits with what it returns.
template <typename Body>
int inChild(Body body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(body());
  int status = 0;
  return ::waitpid(child, &status, 0) == child ? status : -1;
}

// The contents come in parts, as a writer makes them; they are in the file only once it is
// finished, whole.
TEST(OutputFile, PartsWrittenAsTheyComeReplaceTheFileOnlyWhenFinished) {
  TempDir dir;
  const fs::path out = dir.path() / "plan.xml";
  { std::ofstream(out) << "old"; }
  HostFileOutput file;
  ASSERT_EQ(file.open(out.string()), 0);
  std::string whole;
  for (int part = 0; part < 40; ++part) {
    const std::string text(static_cast<std::size_t>(1000 + 97 * part), static_cast<char>('a' + part % 26));
    file.write(text);
    whole += text;
  }
  EXPECT_EQ(contents(out), "old") << "the file changed before the contents were complete";
  EXPECT_EQ(names(dir.path()).size(), 2u) << "the new contents go to a file beside it";
  ASSERT_EQ(file.finish(), 0);
  EXPECT_EQ(contents(out), whole);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plan.xml"});
}

// A writer that stops halfway (an exception, a refusal): the old file stays, nothing beside it.
TEST(OutputFile, ContentsNeverFinishedLeaveTheOldFileAndNoTemporary) {
  TempDir dir;
  const fs::path out = dir.path() / "plan.xml";
  { std::ofstream(out) << "old"; }
  {
    HostFileOutput file;
    ASSERT_EQ(file.open(out.string()), 0);
    file.write(std::string(100000, 'x'));
  }
  EXPECT_EQ(contents(out), "old");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plan.xml"});
}

// A real failure halfway through: the process's file-size limit stops the writes once the
// new file holds 64 KB (EFBIG), as a disk that fills up does. The limit is set in a child
// process, so that nothing else of the tests meets it.
TEST(OutputFile, AWriteThatFailsHalfwayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const fs::path out = dir.path() / "plan.xml";
  { std::ofstream(out) << "old"; }
  const int status = inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 64 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 100;
    HostFileOutput file;
    if (file.open(out.string()) != 0) return 101;
    const std::string part(30000, 'y');
    for (int i = 0; i < 10; ++i) file.write(part);
    return file.finish();
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_EQ(contents(out), "old");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plan.xml"});
}

// /dev/stdout (and /dev/fd/N) names the process's own descriptor: written through it, in its
// append mode and at its place, never by replacing the file it has open, so that what the
// others of a `{ ...; } > file` or a `>> log` wrote stays.
TEST(OutputFile, TheNameOfAnOpenDescriptorWritesThroughIt) {
  TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  { std::ofstream(log) << "old\n"; }
  const int status = inChild([&] {
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, 7) < 0) return 100;
    if (writeHostFileWhole("/dev/stdout", "first\n") != 0) return 101;
    if (writeHostFileWhole("/dev/fd/7", "second\n") != 0) return 102;
    if (::write(STDOUT_FILENO, "third\n", 6) != 6) return 103;
    ::close(7);
    return writeHostFileWhole("/dev/fd/7", "lost") == EBADF ? 0 : 104;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contents(log), "old\nfirst\nsecond\nthird\n");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"log.txt"});
}

// A dangling link's file is made as any new file is, whole or not at all: a write that fails
// halfway leaves nothing where the link leads. A link into a folder that is not there, and
// links in a circle, are refused with the system's reason.
TEST(OutputFile, ADanglingLinkGetsItsFileWholeOrNotAtAll) {
  TempDir dir;
  const fs::path link = dir.path() / "latest.csv";
  fs::create_symlink("made.csv", link);
  const int status = inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 64 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 100;
    HostFileOutput file;
    if (file.open(link.string()) != 0) return 101;
    for (int i = 0; i < 10; ++i) file.write(std::string(30000, 'z'));
    return file.finish();
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"latest.csv"}) << "a part of the file stayed";

  const fs::path intoNowhere = dir.path() / "far.csv";
  fs::create_symlink("no-such-folder/far.csv", intoNowhere);
  EXPECT_EQ(writeHostFileWhole(intoNowhere.string(), "x"), ENOENT);
  fs::create_symlink("loop-b", dir.path() / "loop-a");
  fs::create_symlink("loop-a", dir.path() / "loop-b");
  EXPECT_EQ(writeHostFileWhole((dir.path() / "loop-a").string(), "x"), ELOOP);
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"far.csv", "latest.csv", "loop-a", "loop-b"}));
}

// A file made read-only is not replaced, though the folder would let the new file take its
// place: EACCES, and it keeps what it held. (Run as an ordinary user: the superuser may write
// any file, as the shell's > lets it.)
TEST(OutputFile, AReadOnlyFileIsRefusedAndKeepsWhatItHeld) {
  TempDir dir;
  const fs::path out = dir.path() / "report.txt";
  const fs::path writable = dir.path() / "notes.txt";
  { std::ofstream(out) << "old"; }
  { std::ofstream(writable) << "old"; }
  ::chmod(out.c_str(), 0444);
  const int status = inChild([&] {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      for (const fs::path& p : {dir.path(), out, writable})
        if (::chown(p.c_str(), kNobody, kNobody) != 0) return 100;
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 101;
    }
    const int refused = writeHostFileWhole(out.string(), "new");
    if (refused != EACCES) return 102;
    return writeHostFileWhole(writable.string(), "new") == 0 ? 0 : 103;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contents(out), "old");
  EXPECT_EQ(contents(writable), "new");
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"notes.txt", "report.txt"}));
}

// Ended by a signal while the output is being made (Ctrl+C, Ctrl+\, a closed terminal, kill): the new
// file is removed, the old one stays, and the process ends by that signal as it would have.
// A signal the process ignores stays ignored, and once the output is finished each signal does
// what it did before.
TEST(OutputFile, AnEndingSignalHalfwayLeavesTheOldFileAndNoTemporary) {
  for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const fs::path out = dir.path() / "plan.xml";
    { std::ofstream(out) << "old"; }
    const int status = inChild([&] {
      const rlimit noCore{0, 0};  // SIGQUIT's default action would leave a core file
      ::setrlimit(RLIMIT_CORE, &noCore);
      std::signal(sig, SIG_DFL);
      HostFileOutput file;
      if (file.open(out.string()) != 0) return 101;
      file.write(std::string(50000, 'x'));
      ::raise(sig);
      return 102;  // not reached: the signal ends the process
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(contents(out), "old");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plan.xml"});
  }
}

TEST(OutputFile, AnIgnoredSignalStaysIgnoredAndEachSignalIsGivenBackWhenFinished) {
  TempDir dir;
  const fs::path out = dir.path() / "plan.xml";
  const int status = inChild([&] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    std::signal(SIGTERM, SIG_DFL);
    HostFileOutput file;
    if (file.open(out.string()) != 0) return 101;
    file.write("new");
    ::raise(SIGHUP);
    if (file.finish() != 0) return 102;
    struct sigaction hup{}, term{};
    ::sigaction(SIGHUP, nullptr, &hup);
    ::sigaction(SIGTERM, nullptr, &term);
    return hup.sa_handler == SIG_IGN && term.sa_handler == SIG_DFL ? 0 : 103;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contents(out), "new");
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"plan.xml"});
}

}  // namespace
}  // namespace kv6
