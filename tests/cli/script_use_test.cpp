// The real kv6c as shell scripts use it: outputs that lead back to the files the result is made
// from, a read-only output file, a folder that is not set up, a plan piped in, and names that
// are no names of the package. Each refusal is one line on stderr with its exit status, and
// leaves every file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The shipped sample in a folder of its own.
struct Sample {
  Sample() {
    for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6"}) fs::copy_file(test::dataFolder() / f, dir() / f);
    fs::create_directories(dir() / "B");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT", "OVERVIEW.KVS", "SCREEN.KVO"})
      fs::copy_file(test::dataFolder() / "B" / f, dir() / "B" / f);
  }
  const fs::path& dir() const { return folder.path(); }
  test::BinaryRun kv6c(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--status-date", "1986-12-15"});
    return test::runBinary(test::builtProgram("kv6c"), args, dir());
  }
  // Every file of the folder but the lock files, which any run may make, with its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir())) {
      if (e.path().filename() == "KV6.LCK") continue;
      const std::string name = fs::relative(e.path(), dir()).string();
      all[name] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                  : e.is_regular_file() ? slurp(e.path())
                                        : "(folder)";
    }
    return all;
  }
  test::TempFolder folder;
};

// An output that is one of the files it is made from (by its name, a link or a hard link), or
// a file the folder needs to be the package's, is refused before anything is written.
TEST(ScriptUse, AnOutputNeverTakesThePlaceOfAFileItIsMadeFrom) {
  Sample s;
  fs::create_symlink("B/HOUSE.KVT", s.dir() / "tasks.lnk");
  fs::create_hard_link(s.dir() / "B" / "CALENDAR.KVC", s.dir() / "calendar.copy");
  // A profile whose device, a file, is the project's task file.
  {
    std::string profile = slurp(s.dir() / "B" / "SCREEN.KVO");
    profile.replace(profile.find("\"SCRN:\""), 7, "\"HOUSE.KVT\"");
    std::ofstream(s.dir() / "B" / "TASKS.KVO", std::ios::binary) << profile;
  }
  ASSERT_EQ(s.kv6c({"baseline", "B:HOUSE"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"export", "B:HOUSE", "--format", "xml", "--output", "B/HOUSE.KVP"},
       "kv6c: B/HOUSE.KVP: is B:HOUSE.KVP, which the output is made from; nothing was written\n"},
      {{"export", "house", "--format", "json", "-o", "B/../B/HOUSE.KVP"},
       "kv6c: B/../B/HOUSE.KVP: is B:HOUSE.KVP, which the output is made from; nothing was written\n"},
      {{"print", "B:HOUSE", "B:OVERVIEW", "--output", "tasks.lnk"},
       "kv6c: tasks.lnk: is B:HOUSE.KVT, which the output is made from; nothing was written\n"},
      {{"export", "B:HOUSE", "--format", "html", "--output=calendar.copy"},
       "kv6c: calendar.copy: is B:CALENDAR.KVC, which the output is made from; nothing was written\n"},
      {{"variance", "B:HOUSE", "--format", "csv", "-o", "B/HOUSE.KVB"},
       "kv6c: B/HOUSE.KVB: is B:HOUSE.KVB, which the output is made from; nothing was written\n"},
      {{"variance", "B:HOUSE", "-o", "./CONFIG.KV6"},
       "kv6c: ./CONFIG.KV6: is CONFIG.KV6, which the output is made from; nothing was written\n"},
      {{"print", "B:HOUSE", "B:OVERVIEW", "--profile", "TASKS"},
       "kv6c: the device B:HOUSE.KVT: is B:HOUSE.KVT, which the output is made from; nothing was written\n"},
      {{"print", "B:HOUSE", "B:OVERVIEW", "-o", "MESSAGES.KV6"},
       "kv6c: MESSAGES.KV6: is the package's own MESSAGES.KV6; nothing was written\n"},
      {{"print", "B:HOUSE", "B:OVERVIEW", "-o", "B/KV6.LCK"},
       "kv6c: B/KV6.LCK: is the package's own B:KV6.LCK; nothing was written\n"},
  };
  // The lock files are there once a command has run.
  ASSERT_TRUE(fs::exists(s.dir() / "B" / "KV6.LCK"));
  const auto before = s.files();
  for (const Case& c : cases) {
    const test::BinaryRun r = s.kv6c(c.args);
    EXPECT_EQ(r.status, 4) << c.said;
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_EQ(s.files(), before) << c.said;
  }
  // Another file of the folder is written as usual.
  const test::BinaryRun fine = s.kv6c({"export", "B:HOUSE", "--format", "xml", "-o", "B/HOUSE.XML"});
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_NE(slurp(s.dir() / "B" / "HOUSE.XML").find("<Project"), std::string::npos);
}

// In a folder without CONFIG.KV6 every command that works on the package's files says so, and
// how to set the folder up, and leaves the folder exactly as it was: no lock file, no project.
TEST(ScriptUse, AFolderThatIsNotSetUpIsLeftAsItWas) {
  Sample sample;
  const test::BinaryRun plan = sample.kv6c({"export", "B:HOUSE", "--format", "xml"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  test::TempFolder bare;
  { std::ofstream(bare.path() / "plan.xml", std::ios::binary) << plan.out; }
  fs::create_directories(bare.path() / "B");
  for (const char* f : {"HOUSE.KVP", "HOUSE.KVT", "CALENDAR.KVC", "RESOURCE.KVR"})
    fs::copy_file(test::dataFolder() / "B" / f, bare.path() / "B" / f);
  auto listing = [&] {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(bare.path()))
      names.push_back(fs::relative(e.path(), bare.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = listing();
  const std::vector<std::vector<std::string>> commands = {
      {"print", "B:HOUSE", "B:OVERVIEW"},
      {"export", "B:HOUSE", "--format", "xml"},
      {"variance", "B:HOUSE"},
      {"baseline", "B:HOUSE"},
      {"baseline", "B:HOUSE", "--list"},
      {"import", "plan.xml", "--as", "B:PLAN"},
  };
  for (const auto& args : commands) {
    std::vector<std::string> dated{"--status-date", "1986-12-15"};
    dated.insert(dated.end(), args.begin(), args.end());
    const test::BinaryRun r = test::runBinary(test::builtProgram("kv6c"), dated, bare.path());
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err.rfind("kv6c: CONFIG.KV6: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("kv6c: no CONFIG.KV6 in this folder; set it up with 'kv6c --init'.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(lineCount(r.err), 2) << r.err;
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(listing(), before) << args[0];
  }
}

// A name that is not one of the package's is a usage error for every command that takes a
// project, said before anything is read or made.
TEST(ScriptUse, AProjectNameThatIsNoneIsAUsageError) {
  Sample s;
  const std::vector<std::vector<std::string>> commands = {
      {"print", "@", "B:OVERVIEW"},
      {"export", "@", "--format", "xml"},
      {"variance", "@"},
      {"baseline", "@"},
      {"baseline", "@", "--list"},
  };
  for (const char* name : {"B:", "../HOUSE", "B:HOUSE.KVT", "B:HOUSEBOAT9"}) {
    for (std::vector<std::string> args : commands) {
      std::replace(args.begin(), args.end(), std::string("@"), std::string(name));
      const test::BinaryRun r = s.kv6c(args);
      EXPECT_EQ(r.status, 2) << args[0] << " " << name << ": " << r.err;
      EXPECT_EQ(r.err.rfind("kv6c: '" + std::string(name) + "' ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("(see 'kv6c --help')"), std::string::npos) << r.err;
      EXPECT_EQ(lineCount(r.err), 1) << r.err;
    }
  }
  // A name of the package in any case, with or without its drive and extension, is the project.
  for (const char* name : {"house", "b:house", "B:House.kvp", "HOUSE"}) {
    const test::BinaryRun r = s.kv6c({"export", name, "--format", "json"});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
}

// A project definition that is not one: print names it as export does, status 3, rather than
// a calendar it could not have named.
TEST(ScriptUse, ADamagedDefinitionIsNamedByEveryCommand) {
  Sample s;
  { std::ofstream(s.dir() / "B" / "HOUSE.KVP", std::ios::binary) << "garbage\r\n"; }
  const test::BinaryRun print = s.kv6c({"print", "B:HOUSE", "B:OVERVIEW"});
  EXPECT_EQ(print.status, 3);
  EXPECT_EQ(print.err, "kv6c: B:HOUSE.KVP: not a project definition (its first item is not \"PROJECT\")\n");
  const test::BinaryRun out = s.kv6c({"export", "B:HOUSE", "--format", "xml"});
  EXPECT_EQ(out.status, 3);
  EXPECT_EQ(out.err, "kv6c: B:HOUSE.KVP: not a project definition file of the package\n");
}

// Runs kv6c in `folder` with `input` on its standard input through a pipe (stdout and stderr to
// files), as `producer | kv6c ...` does.
test::BinaryRun runWithPipedInput(const fs::path& folder, std::vector<std::string> args,
                                  const std::string& input) {
  test::BinaryRun run;
  const fs::path out = folder / ".out", err = folder / ".err";
  args.insert(args.begin(), test::builtProgram("kv6c").string());
  int feed[2];
  if (::pipe(feed) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(feed[0], STDIN_FILENO);
    ::close(feed[0]);
    ::close(feed[1]);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(feed[0]);
  for (std::size_t at = 0; at < input.size();) {
    const ssize_t n = ::write(feed[1], input.data() + at, input.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the reader stopped reading
    at += static_cast<std::size_t>(n);
  }
  ::close(feed[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = slurp(out);
  run.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

// "-" is standard input, as for every Unix tool: a plan piped in is imported as from a file,
// and exported again it is the plan that went in, but for the project's own names.
TEST(ScriptUse, ImportReadsAPlanPipedToStandardInput) {
  Sample s;
  const test::BinaryRun first = s.kv6c({"export", "B:HOUSE", "--format", "xml"});
  ASSERT_EQ(first.status, 0) << first.err;
  const test::BinaryRun piped = runWithPipedInput(
      s.dir(), {"import", "-", "--as", "B:PIPED", "--calendar", "PIPEDCAL", "--resources", "PIPEDRES"},
      first.out);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  const test::BinaryRun again = s.kv6c({"export", "B:PIPED", "--format", "xml"});
  ASSERT_EQ(again.status, 0) << again.err;
  std::string expected = first.out;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"<Name>HOUSE</Name>", "<Name>PIPED</Name>"},
                                 {"<Name>CALENDAR</Name>", "<Name>PIPEDCAL</Name>"}}) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(again.out, expected);

  // Nothing, or no XML, on standard input: refused as a file would be, named as such.
  const test::BinaryRun empty = runWithPipedInput(s.dir(), {"import", "-", "--as", "B:NONE"}, "");
  EXPECT_EQ(empty.status, 3);
  EXPECT_EQ(empty.err.rfind("kv6c: standard input: not well-formed XML", 0), 0u) << empty.err;
  EXPECT_FALSE(fs::exists(s.dir() / "B" / "NONE.KVP"));
}

}  // namespace
}  // namespace kv6
