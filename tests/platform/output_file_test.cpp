// A command's result written to a host file: a regular file is replaced as a whole, while what
// is not a regular file (a named pipe, a device) is written into and never replaced, and a
// link stays a link.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace kv6
