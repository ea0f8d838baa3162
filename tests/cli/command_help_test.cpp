// Every command of kv6c has its own help and its own manual page. The checks run over the
// front door's table of commands, so a command added to it is checked with no new test:
// 'kv6c NAME --help' and 'kv6c help NAME' print its own usage, options, examples and exit
// statuses; docs/kv6c-NAME.1 exists, is installed, is read by man without a warning and names
// every option the help names. The command-line messages say why and what to do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runBinary;

bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
    if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// The long options a text names ("--output", "--force"), --help left out.
std::set<std::string> longOptions(const std::string& text) {
  std::set<std::string> found;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    if (it->str() != "--help") found.insert(it->str());
  return found;
}

// A text with every run of blanks and line breaks made one blank.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  return out;
}

// The statuses listed after the line `heading`, up to the next line that does not start with
// `indent` (a blank line ends the help's list; the page's next section ends its list).
std::set<int> exitStatuses(const std::string& text, const std::string& heading, const std::string& indent) {
  std::set<int> statuses;
  std::istringstream lines(text);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == heading) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.empty()) {
      if (indent.size() == 2) break;
      continue;
    }
    if (line.rfind(indent, 0) != 0) break;
    const std::string rest = line.substr(indent.size());
    if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) statuses.insert(std::stoi(rest));
  }
  return statuses;
}

// Every manual page of docs/: kv6c.1, kv6d.1 and the commands' pages.
std::vector<fs::path> allManualPages() {
  std::vector<fs::path> pages;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(KV6_SOURCE_DIR) / "docs"))
    if (e.path().extension() == ".1") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

fs::path manualPage(const cli::Command& c) {
  return fs::path(KV6_SOURCE_DIR) / "docs" / ("kv6c-" + std::string(c.page()) + ".1");
}

TEST(CommandHelp, EachCommandAnswersHelpWithItsOwnUsageOptionsExamplesAndExitStatuses) {
  test::TempFolder folder;
  const std::string general = runBinary(builtProgram("kv6c"), {"--help"}, folder.path()).out;
  ASSERT_FALSE(general.empty());
  for (const cli::Command* c : cli::commands()) {
    const std::string name(c->name);
    SCOPED_TRACE(name);
    const test::BinaryRun own = runBinary(builtProgram("kv6c"), {name, "--help"}, folder.path());
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.err, "");
    EXPECT_NE(own.out, general) << "the general help instead of the command's own";
    EXPECT_EQ(own.out.rfind("Usage: kv6c ", 0), 0u) << own.out;
    // The usage line may be broken between options; read as one line it is the synopsis.
    EXPECT_NE(oneLine(own.out.substr(0, own.out.find("\n\n"))).find(std::string(c->synopsis)),
              std::string::npos)
        << own.out;
    for (const char* part : {"Options:", "Example", "Exit status:", "  0    ", "  2    usage error"})
      EXPECT_NE(own.out.find(part), std::string::npos) << part << " in:\n" << own.out;
    EXPECT_NE(general.find(std::string(c->summary)), std::string::npos) << "listed in kv6c --help";

    // The help command shows the same, by the name and by the manual page's name.
    for (const std::string& asked : {name, std::string(c->page())}) {
      const test::BinaryRun viaHelp = runBinary(builtProgram("kv6c"), {"help", asked}, folder.path());
      EXPECT_EQ(viaHelp.status, 0) << asked;
      EXPECT_EQ(viaHelp.out, own.out) << asked;
    }
    // -h after other arguments asks for the help too, and runs nothing.
    const test::BinaryRun late = runBinary(builtProgram("kv6c"), {name, "B:HOUSE", "-h"}, folder.path());
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.out, own.out);

    std::size_t start = 0;
    while (start < own.out.size()) {
      const std::size_t end = own.out.find('\n', start);
      const std::string line = own.out.substr(start, end - start);
      EXPECT_LE(line.size(), 80u) << line;
      start = end + 1;
    }
  }
}

TEST(CommandHelp, TheHelpCommandAloneIsTheGeneralHelpAndAnUnknownCommandIsAUsageError) {
  const test::BinaryRun general = runBinary(builtProgram("kv6c"), {"--help"});
  const test::BinaryRun help = runBinary(builtProgram("kv6c"), {"help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, general.out);
  const test::BinaryRun unknown = runBinary(builtProgram("kv6c"), {"help", "frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "kv6c: help: no command 'frobnicate' (see 'kv6c --help')\n");
}

TEST(CommandHelp, EachCommandHasAWellFormedManualPageThatNamesItsOptions) {
  for (const cli::Command* c : cli::commands()) {
    const fs::path page = manualPage(*c);
    SCOPED_TRACE(page.filename().string());
    ASSERT_TRUE(fs::is_regular_file(page));
    if (onPath("lexgrog")) {
      const test::BinaryRun names = runBinary("/usr/bin/lexgrog", {page.string()});
      EXPECT_EQ(names.status, 0) << names.err;
      EXPECT_NE(names.out.find("\"kv6c-" + std::string(c->page()) + " - "), std::string::npos) << names.out;
    }
    if (!onPath("man")) continue;
    // man runs its formatters in a sandbox where a preloaded library (faketime, when the suite
    // runs at another date) cannot work: it is started without one.
    const test::BinaryRun man =
        runBinary("/usr/bin/env", {"-u", "LD_PRELOAD", "/usr/bin/man", "--warnings", "-l", page.string()},
                  fs::current_path(), {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "") << "warnings from man:\n" << man.err;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"})
      EXPECT_NE(man.out.find(section), std::string::npos) << section;
    // man may write a hyphen as U+2010 at a line break; the options stand whole on their lines.
    const test::BinaryRun help = runBinary(builtProgram("kv6c"), {std::string(c->name), "--help"});
    for (const std::string& option : longOptions(help.out))
      EXPECT_NE(man.out.find(option), std::string::npos) << option << " is in the help, not in the page";
    // The page and the help give the same exit statuses.
    const std::set<int> helpStatuses = exitStatuses(help.out, "Exit status:", "  ");
    EXPECT_GE(helpStatuses.size(), 3u) << help.out;
    EXPECT_EQ(exitStatuses(man.out, "EXIT STATUS", "       "), helpStatuses);
  }
}

TEST(CommandHelp, EveryManualPageIsInstalled) {
  test::TempFolder scratch;
  const test::BinaryRun install =
      runBinary(KV6_CMAKE_COMMAND, {"--install", KV6_BINARY_DIR, "--prefix", scratch.path().string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const cli::Command* c : cli::commands())
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "share/man/man1" / manualPage(*c).filename()))
        << manualPage(*c).filename();
  // Every page of docs/, the programs' own too.
  for (const fs::path& page : allManualPages())
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "share/man/man1" / page.filename())) << page.filename();
  // The guide and every picture it links to beside it, so that its links work where it is
  // installed.
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "share/doc/kv6/GUIDE.md"));
  std::ifstream in(fs::path(KV6_SOURCE_DIR) / "docs" / "GUIDE.md");
  const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex picture(R"(\]\(([A-Za-z0-9_-]+\.png)\))");
  int pictures = 0;
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), picture); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "share/doc/kv6" / (*it)[1].str())) << (*it)[1];
    ++pictures;
  }
  EXPECT_GE(pictures, 3);
  // The README installed beside the guide: every file it links to is there too.
  std::ifstream readmeIn(fs::path(KV6_SOURCE_DIR) / "README.md");
  const std::string readme((std::istreambuf_iterator<char>(readmeIn)), std::istreambuf_iterator<char>());
  const std::regex link(R"(\]\((docs/[A-Za-z0-9_.-]+)(#[^)]*)?\))");
  int links = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "share/doc/kv6" / (*it)[1].str())) << (*it)[1];
    ++links;
  }
  EXPECT_GE(links, 2);
}

// Every manual page reads with 'man -l' without a warning wherever it is read from (a page
// that only points at another with .so cannot), and fits an 80-column terminal.
TEST(CommandHelp, EveryManualPageReadsWithoutAWarningAndFitsEightyColumns) {
  if (!onPath("man")) GTEST_SKIP() << "man is not installed";
  test::TempFolder elsewhere;
  const std::vector<fs::path> pages = allManualPages();
  EXPECT_GE(pages.size(), cli::commands().size() + 2) << "kv6c(1), kv6d(1) and one per command";
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const test::BinaryRun man =
        runBinary("/usr/bin/env", {"-u", "LD_PRELOAD", "/usr/bin/man", "--warnings", "-l", page.string()},
                  elsewhere.path(), {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "") << "warnings from man:\n" << man.err;
    EXPECT_NE(man.out.find("NAME"), std::string::npos);
    std::istringstream lines(man.out);
    for (std::string line; std::getline(lines, line);) {
      // Columns, not bytes: man writes a hyphen at a line break as the three bytes of U+2010.
      const auto columns = std::count_if(line.begin(), line.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
      EXPECT_LE(columns, 80) << line;
    }
  }
}

// The messages of the commands say why a file cannot be read and what would allow it.
class CommandMessages : public ::testing::Test {
 protected:
  test::TempFolder folder;
  test::BinaryRun run(const std::vector<std::string>& args) {
    return runBinary(builtProgram("kv6c"), args, folder.path(), {"KV6_STATUS_DATE=1986-12-22"});
  }
  void setUp() {
    const test::BinaryRun init = run({"--init"});
    ASSERT_EQ(init.status, 0) << init.err;
  }
};

TEST_F(CommandMessages, AFolderWithoutAConfigurationIsToldToRunInitByEveryCommandOnTheFolder) {
  const std::string hint = "kv6c: no CONFIG.KV6 in this folder; set it up with 'kv6c --init'.\n";
  const std::vector<std::vector<std::string>> commands = {
      {"print", "B:HOUSE", "B:OVERVIEW", "--output", "-"},
      {"export", "B:HOUSE", "--format", "xml"},
      {"import", "plan.xml", "--as", "B:PLAN"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const test::BinaryRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_GE(r.err.size(), hint.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - hint.size()), hint) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "the failure, then the hint:\n" << r.err;
  }
  // A set-up folder gets no hint for a file that is missing there.
  setUp();
  const test::BinaryRun missing = run({"print", "B:NOSUCH", "B:OVERVIEW"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.find("--init"), std::string::npos) << missing.err;
}

TEST_F(CommandMessages, AnImportThatCannotReadItsFileSaysTheSystemsReason) {
  setUp();
  fs::create_directory(folder.path() / "folder.xml");
  const struct {
    std::string file;
    int error;
  } cases[] = {{"nothere.xml", ENOENT}, {"folder.xml", EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const test::BinaryRun r = run({"import", c.file, "--as", "B:PLAN"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv6c: " + c.file + ": cannot be read: " + std::strerror(c.error) + "\n");
  }
  EXPECT_FALSE(fs::exists(folder.path() / "B" / "PLAN.KVP"));
}

TEST_F(CommandMessages, ASecondImportNamesTheOptionThatWouldReplace) {
  setUp();
  ASSERT_EQ(run({"export", "B:HOUSE", "--format", "xml", "--output", "house.xml"}).status, 0);
  ASSERT_EQ(run({"import", "house.xml", "--as", "B:COPY", "--calendar", "COPYCAL", "--resources", "COPYRES"}).status,
            0);
  // As the guide shows it: the project is the file named, though the calendar is written first.
  const test::BinaryRun again =
      run({"import", "house.xml", "--as", "B:COPY", "--calendar", "COPYCAL", "--resources", "COPYRES"});
  EXPECT_EQ(again.status, 4);
  EXPECT_EQ(again.err, "kv6c: B:COPY.KVP exists; nothing was written (give --force to replace it)\n");
  EXPECT_EQ(run({"import", "house.xml", "--as", "B:COPY", "--force"}).status, 0);
}

}  // namespace
}  // namespace kv6
