#pragma once
// The package's own executables in a tmux pane, on a fresh copy of the shipped files, driven
// step by step: each step sends keys and waits for the screen that answers them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kv6::e2e::pane {

namespace fs = std::filesystem;

inline std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A working folder holding the shipped files (drive A) and their drive folders.
class Installation {
 public:
  Installation() {
    std::string pattern = (fs::temp_directory_path() / "kv6road-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    fs::copy(fs::path(KV6_SOURCE_DIR) / "data", path_, fs::copy_options::recursive);
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path file(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The status date the packages under test take as today, whatever the machine's clock says:
// Monday 22 December 2026, which the package reads as 12/22/86.
inline constexpr const char* kStatusDate = "2026-12-22";

// kv6c in a pane, driven step by step: each step sends keys and waits for the screen that
// answers them; a step that does not come tells which keys were sent and what the pane shows.
class Package {
 public:
  // The executable is kv6c or kv6d of this build, started with the status date given; a
  // launcher (shell words) goes before it, to start it as a program that starts it would.
  explicit Package(const Installation& at, const char* program = "kv6c", int cols = 80, int rows = 25,
                   const std::string& statusDate = kStatusDate, const std::string& launcher = "")
      : tmux_(at.path(),
              launcher + shellQuote(std::string(KV6_BINARY_DIR "/") + program) + " --status-date " +
                  shellQuote(statusDate),
              cols, rows) {}
  bool started() const { return tmux_.started(); }
  TmuxSession& tmux() { return tmux_; }

  // Types `text` literally, then presses each named key in turn.
  ::testing::AssertionResult step(const std::string& text, const std::vector<std::string>& keys,
                                  const std::string& expected, int timeoutMs = 5000) {
    if (!text.empty()) tmux_.sendText(text);
    for (const std::string& k : keys) tmux_.sendKeys({k});
    std::string screen;
    if (tmux_.waitForText(expected, timeoutMs, &screen)) return ::testing::AssertionSuccess();
    std::string sent = "\"" + text + "\"";
    for (const std::string& k : keys) sent += " " + k;
    return ::testing::AssertionFailure() << "after keys " << sent << " the screen did not show \""
                                         << expected << "\":\n" << screen;
  }
  // A single named key (Enter, Tab, Escape, F8 ...) and the screen it leads to.
  ::testing::AssertionResult press(const std::string& key, const std::string& expected,
                                   int timeoutMs = 5000) {
    return step("", {key}, expected, timeoutMs);
  }

  // Waits until the file holds `text` (a print run writes its file while the screen may still
  // show what it showed before).
  ::testing::AssertionResult fileShows(const fs::path& file, const std::string& text,
                                       int timeoutMs = 15000) {
    if (tmux_.waitFor([&](const std::string&) { return fileText(file).find(text) != std::string::npos; },
                      timeoutMs))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file << " does not show \"" << text << "\":\n"
                                         << fileText(file) << "\nscreen:\n" << tmux_.capture();
  }

  // The process id of kv6c (the child of the pane's shell), or 0.
  int programPid() {
    const std::string shell = tmux_.query("#{pane_pid}");
    if (shell.empty()) return 0;
    const std::string children = fileText("/proc/" + shell + "/task/" + shell + "/children");
    return children.empty() ? 0 : std::stoi(children);
  }

 private:
  TmuxSession tmux_;
};

}  // namespace kv6::e2e::pane
