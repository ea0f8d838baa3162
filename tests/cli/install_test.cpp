// cmake --install into a fresh prefix: the programs, the manual page and the shipped files land
// in bin/, share/man/man1/ and share/kv6/, and the installed kv6c sets a folder up from its own
// share/kv6, wherever the prefix is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::runBinary;

bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
    if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

TEST(Install, PutsProgramsManualAndShippedFilesInTheUsualPlaces) {
  test::TempFolder scratch;
  const fs::path prefix = scratch.path() / "opt" / "kv6";
  const test::BinaryRun install =
      runBinary(KV6_CMAKE_COMMAND, {"--install", KV6_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  for (const char* f : {"bin/kv6c", "bin/kv6d", "share/man/man1/kv6c.1", "share/man/man1/kv6d.1",
                        "share/kv6/CONFIG.KV6", "share/kv6/MESSAGES.KV6", "share/kv6/SCRIPT1.FIL",
                        "share/kv6/B/CALENDAR.KVC", "share/kv6/B/RESOURCE.KVR",
                        "share/kv6/B/HOUSE.KVP", "share/kv6/B/HOUSE.KVT", "share/doc/kv6/GUIDE.md"})
    EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
  EXPECT_FALSE(fs::exists(prefix / "share/kv6/.keep"));

  const test::BinaryRun version = runBinary(prefix / "bin/kv6c", {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kv6c 6.", 0), 0u) << version.out;

  // The installed program takes the shipped files from its own prefix.
  const fs::path folder = scratch.path() / "plans";
  const test::BinaryRun init = runBinary(prefix / "bin/kv6c", {"--init", folder.string()}, scratch.path());
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_NE(init.out.find("(from " + (prefix / "share" / "kv6").string() + ")"), std::string::npos)
      << init.out;
  EXPECT_TRUE(fs::is_regular_file(folder / "CONFIG.KV6"));
  EXPECT_TRUE(fs::is_regular_file(folder / "B" / "HOUSE.KVT"));

  // Moved elsewhere, the installation still finds its files.
  const fs::path moved = scratch.path() / "elsewhere";
  fs::rename(prefix, moved);
  const test::BinaryRun movedInit = runBinary(moved / "bin/kv6c", {"--init", "again"}, scratch.path());
  EXPECT_EQ(movedInit.status, 0) << movedInit.err;
  EXPECT_NE(movedInit.out.find("(from " + (moved / "share" / "kv6").string() + ")"), std::string::npos)
      << movedInit.out;
}

// The README's build (cmake -S . -B build -G Ninja) makes the package only: it configures on a
// machine without GoogleTest or the benchmark library, and its build has no test in it.
TEST(Install, TheDefaultBuildNeedsNoTestFramework) {
  test::TempFolder scratch;
  const fs::path build = scratch.path() / "build";
  const test::BinaryRun configure =
      runBinary(KV6_CMAKE_COMMAND, {"-S", KV6_SOURCE_DIR, "-B", build.string(), "-G", "Ninja",
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"},
                scratch.path(), {"CXXFLAGS=", "LDFLAGS="});
  ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  // The variables were never used: nothing asked for either library.
  EXPECT_NE(configure.err.find("CMAKE_DISABLE_FIND_PACKAGE_GTest"), std::string::npos) << configure.err;
  std::ifstream in(build / "build.ninja");
  const std::string ninja((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(ninja.find("build kv6c:"), std::string::npos);
  EXPECT_NE(ninja.find("build kv6d:"), std::string::npos);
  EXPECT_EQ(ninja.find("test_"), std::string::npos) << "a test is built by default";
  EXPECT_EQ(ninja.find("gtest"), std::string::npos);
}

TEST(Install, TheManualPageIsWellFormed) {
  const fs::path page = fs::path(KV6_SOURCE_DIR) / "docs" / "kv6c.1";
  if (onPath("lexgrog")) {
    const test::BinaryRun names = runBinary("/usr/bin/lexgrog", {page.string()});
    EXPECT_EQ(names.status, 0) << names.err;
    EXPECT_NE(names.out.find("\"kv6c - "), std::string::npos) << names.out;
    EXPECT_NE(names.out.find("\"kv6d - "), std::string::npos) << names.out;
  }
  if (!onPath("man")) GTEST_SKIP() << "man is not installed";
  // man runs its formatters in a sandbox where a preloaded library (faketime, when the suite
  // runs at another date) cannot work: it is started without one.
  const test::BinaryRun man =
      runBinary("/usr/bin/env", {"-u", "LD_PRELOAD", "/usr/bin/man", "--warnings", "-l", page.string()},
                fs::current_path(), {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
  EXPECT_EQ(man.status, 0);
  EXPECT_EQ(man.err, "") << "warnings from man:\n" << man.err;
  for (const char* section : {"SYNOPSIS", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "FILES",
                              "--status-date", "KV6_STATUS_DATE", "--init"})
    EXPECT_NE(man.out.find(section), std::string::npos) << section;
}

}  // namespace
}  // namespace kv6
