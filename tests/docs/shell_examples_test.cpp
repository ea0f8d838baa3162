// Every shell example of docs/GUIDE.md and README.md runs as printed, from the folder it names.
//
// An example is a fenced block marked on the line before it:
//
//   <!-- shell: FOLDER [needs=TOOL,TOOL] -->      run from FOLDER, when the tools are there
//   <!-- shell: not run (REASON) -->               shown only (it starts the screens, builds ...)
//
// followed by a ```sh block. FOLDER is one of the places the documents send a reader to:
//   source  the folder of the source tree, after the first 'bash scripts/run.sh': its scripts/,
//           data/, build/kv6c and build/kv6d, and work/ filled from data/
//   work    work/ of that source tree
//   home    the home folder, with the package installed (kv6c, kv6d on PATH)
//   plans   ~/plans of that home, set up with 'kv6c --init'
// Each example runs in a fresh copy of its place, with 'bash -e' (so each line must succeed,
// as typed one after the other), the status date set and no terminal. A ```sh block without a
// marker, a marker on anything else, and a fence without a language that holds commands are
// faults, so no example escapes the check; a new example needs only its marker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::runBinary;

struct Example {
  std::string document;  // "docs/GUIDE.md"
  int line = 0;          // of the marker
  std::string folder;    // "" when it is not run
  std::vector<std::string> needs;
  std::string script;
};

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// A line that reads as a command a reader would type.
bool looksLikeACommand(const std::string& line) {
  for (std::string_view word : {"kv6c ", "kv6d", "bash ", "cmake ", "cd ", "mkdir ", "scripts/", "../",
                                "build/", "sudo ", "man "})
    if (startsWith(line, word)) return true;
  return false;
}

constexpr std::string_view kMarker = "<!-- shell: ";
constexpr std::string_view kPlaces[] = {"source", "work", "home", "plans"};

// The examples of one document; what is wrong with its markers goes to `faults`.
std::vector<Example> examplesOf(const std::string& document, std::vector<std::string>& faults) {
  const std::vector<std::string> lines = linesOf(readText(fs::path(KV6_SOURCE_DIR) / document));
  if (lines.empty()) faults.push_back(document + ": cannot be read");
  std::vector<Example> examples;
  bool inFence = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = document + ":" + std::to_string(i + 1);
    if (startsWith(line, "```")) {
      if (inFence) {
        inFence = false;
        continue;
      }
      inFence = true;
      const std::string language = line.substr(3);
      const bool marked = i > 0 && startsWith(lines[i - 1], kMarker);
      if ((language == "sh" || language == "bash" || language == "shell") && !marked)
        faults.push_back(where + ": a shell example without a '<!-- shell: FOLDER -->' marker");
      if (language.empty() && i + 1 < lines.size() && looksLikeACommand(lines[i + 1]))
        faults.push_back(where + ": commands in a block without a language; make it ```sh with a marker");
      continue;
    }
    if (inFence || !startsWith(line, kMarker)) continue;

    const std::size_t close = line.find(" -->");
    if (close == std::string::npos) {
      faults.push_back(where + ": a shell marker without its closing ' -->'");
      continue;
    }
    if (i + 1 >= lines.size() || lines[i + 1] != "```sh") {
      faults.push_back(where + ": a shell marker not followed by a ```sh block");
      continue;
    }
    Example e;
    e.document = document;
    e.line = static_cast<int>(i + 1);
    std::istringstream spec(line.substr(kMarker.size(), close - kMarker.size()));
    std::string word;
    spec >> word;
    if (word == "not") {
      std::string rest;
      std::getline(spec, rest);
      if (rest.find("run (") == std::string::npos || rest.back() != ')')
        faults.push_back(where + ": 'not run' needs its reason: <!-- shell: not run (REASON) -->");
    } else {
      e.folder = word;
      bool known = false;
      for (std::string_view place : kPlaces) known = known || place == word;
      if (!known) faults.push_back(where + ": unknown folder '" + word + "'");
      while (spec >> word) {
        if (!startsWith(word, "needs=")) {
          faults.push_back(where + ": unknown word '" + word + "' in the marker");
          continue;
        }
        std::istringstream tools(word.substr(6));
        for (std::string tool; std::getline(tools, tool, ',');) e.needs.push_back(tool);
      }
    }
    for (std::size_t j = i + 2; j < lines.size() && lines[j] != "```"; ++j) e.script += lines[j] + "\n";
    examples.push_back(e);
  }
  if (inFence) faults.push_back(document + ": a fence that is never closed");
  return examples;
}

std::vector<Example> allExamples(std::vector<std::string>& faults) {
  std::vector<Example> all;
  for (const char* document : {"docs/GUIDE.md", "README.md"}) {
    std::vector<Example> some = examplesOf(document, faults);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
  return false;
}

void copyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The places of the documents, made afresh for one example.
class Places {
 public:
  explicit Places(const fs::path& prefix) : prefix_(prefix) {
    const fs::path source = source_dir();
    copyFolder(fs::path(KV6_SOURCE_DIR) / "scripts", source / "scripts");
    copyFolder(test::dataFolder(), source / "data");
    copyFolder(test::dataFolder(), source / "work");
    fs::create_directories(source / "build");
    for (const char* program : {"kv6c", "kv6d"})
      fs::create_symlink(test::builtProgram(program), source / "build" / program);
    fs::create_directories(home());
  }
  fs::path source_dir() const { return root_.path() / "src"; }
  fs::path home() const { return root_.path() / "home"; }
  fs::path bin() const { return prefix_ / "bin"; }
  // The search path of a reader there: the installed programs come first at home; in the
  // source tree nothing is installed, so "kv6c" alone is not found there.
  std::string path(const std::string& place) const {
    const char* system = std::getenv("PATH");
    const std::string systemPath = system ? system : "/usr/bin:/bin";
    if (place == "source" || place == "work") return systemPath;
    return bin().string() + ":" + systemPath;
  }

  // The folder an example names; "plans" is set up as the guide sets it up.
  fs::path folder(const std::string& place, std::string& problem) const {
    if (place == "source") return source_dir();
    if (place == "work") return source_dir() / "work";
    if (place == "home") return home();
    const fs::path plans = home() / "plans";
    const test::BinaryRun init = runBinary(bin() / "kv6c", {"--init", plans.string()}, home());
    if (init.status != 0) problem = "kv6c --init ~/plans: " + init.err;
    return plans;
  }

 private:
  test::TempFolder root_;
  fs::path prefix_;
};

// One installation of this build for every example: kv6c and kv6d on PATH with their shipped
// files, as 'cmake --install' makes it.
class ShellExamples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installed_ = new test::TempFolder();
    const test::BinaryRun install = runBinary(
        KV6_CMAKE_COMMAND, {"--install", KV6_BINARY_DIR, "--prefix", (installed_->path() / "usr").string()});
    installFailure_ = install.status == 0 ? "" : install.out + install.err;
  }
  static void TearDownTestSuite() {
    delete installed_;
    installed_ = nullptr;
  }
  static fs::path prefix() { return installed_->path() / "usr"; }
  static test::TempFolder* installed_;
  static std::string installFailure_;
};
test::TempFolder* ShellExamples::installed_ = nullptr;
std::string ShellExamples::installFailure_;

TEST_F(ShellExamples, EveryExampleIsMarkedWithTheFolderItRunsIn) {
  std::vector<std::string> faults;
  const std::vector<Example> examples = allExamples(faults);
  for (const std::string& f : faults) ADD_FAILURE() << f;
  int run = 0;
  for (const Example& e : examples) run += !e.folder.empty();
  EXPECT_GE(run, 8) << "the documents' examples are not found: has the marker changed?";
}

TEST_F(ShellExamples, EveryExampleRunsAsPrintedFromItsFolder) {
  ASSERT_EQ(installFailure_, "");
  std::vector<std::string> faults;
  const std::vector<Example> examples = allExamples(faults);
  std::vector<std::string> skipped;
  for (const Example& e : examples) {
    if (e.folder.empty()) continue;
    const std::string where = e.document + ":" + std::to_string(e.line);
    SCOPED_TRACE(where + "\n" + e.script);
    std::string missing;
    for (const std::string& tool : e.needs)
      if (!onPath(tool)) missing += " " + tool;
    if (!missing.empty()) {
      skipped.push_back(where + " (no" + missing + ")");
      continue;
    }
    Places places(prefix());
    std::string problem;
    const fs::path folder = places.folder(e.folder, problem);
    ASSERT_EQ(problem, "");
    const fs::path script = places.home() / ".example.sh";
    std::ofstream(script, std::ios::binary) << e.script;
    // env sets the variables (runBinary adds them after the inherited ones); the status date
    // keeps the examples off the real date.
    const test::BinaryRun r =
        runBinary("/usr/bin/env",
                  {"HOME=" + places.home().string(), "PATH=" + places.path(e.folder), "KV6_STATUS_DATE=1986-12-22",
                   "/bin/bash", "-e", script.string()},
                  folder);
    EXPECT_EQ(r.status, 0) << "stdout:\n" << r.out.substr(0, 2000) << "\nstderr:\n" << r.err;
    EXPECT_EQ(r.err, "") << "the example said something on stderr";
  }
  for (const std::string& s : skipped) std::cout << "[ SKIPPED  ] example at " << s << "\n";
}

}  // namespace
}  // namespace kv6
