// The tutorial on baselines in docs/GUIDE.md shows real output: the road it describes (a
// baseline taken, task 8 finished late and task 12 made longer in the scheduler, saved) is run
// here, the scheduler headless with the guide's keys and the commands as the real kv6c, and
// what they print must be the guide's text, line for line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

// The lines of the guide's code block that begins with the line `command`, up to its end.
std::string guideBlockAfter(const std::string& command) {
  std::ifstream in(fs::path(KV6_SOURCE_DIR) / "docs" / "GUIDE.md");
  std::string line, out;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == command;
      continue;
    }
    if (line == "```") return out;
    out += line + "\n";
  }
  ADD_FAILURE() << "no block after '" << command << "' in the guide";
  return out;
}

std::string stdoutOf(const fs::path& folder, const std::vector<std::string>& args) {
  const test::BinaryRun r = test::runBinary(test::builtProgram("kv6c"), args, folder);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return r.out;
}

TEST(GuideTracking, TheTutorialsOutputIsWhatTheRealCommandsPrint) {
  test::Harness h;
  for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "B/CALENDAR.KVC", "B/RESOURCE.KVR", "B/HOUSE.KVP",
                        "B/HOUSE.KVT", "B/SCREEN.KVO", "B/PRINTER.KVO", "B/OVERVIEW.KVS"}) {
    std::string target = f;
    if (target.rfind("B/", 0) == 0) target = "B:" + target.substr(2);
    h.install(f, target);
  }
  const fs::path folder = h.folder.path();
  EXPECT_EQ(stdoutOf(folder, {"--status-date", "1986-12-12", "baseline", "B:HOUSE"}),
            guideBlockAfter("$ kv6c --status-date 1986-12-12 baseline B:HOUSE"));

  // The guide's keys: the project in the scheduler, F8 (100, period 34), C12 (TAB TAB, 8), save.
  h.clock.set(DateTime{1986, 12, 19, 9, 0, 0});
  h.keys.type("x4\r1\r\rF8\r10034\rC12\r\t\t8\rS\r\r");
  h.run("KV6C");

  EXPECT_EQ(stdoutOf(folder, {"--status-date", "1986-12-19", "baseline", "B:HOUSE", "--list"}),
            guideBlockAfter("$ kv6c --status-date 1986-12-19 baseline B:HOUSE --list"));
  EXPECT_EQ(stdoutOf(folder, {"--status-date", "1986-12-19", "variance", "B:HOUSE"}),
            guideBlockAfter("$ kv6c --status-date 1986-12-19 variance B:HOUSE"));
  std::string csv = stdoutOf(folder, {"--status-date", "1986-12-19", "variance", "B:HOUSE", "--format", "csv"});
  std::istringstream rows(csv);
  std::string heading, first, last, row;
  std::getline(rows, heading);
  std::getline(rows, first);
  while (std::getline(rows, row)) last = row;
  auto plain = [](std::string s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s + "\n";
  };
  EXPECT_EQ(plain(heading) + plain(first) + plain(last),
            guideBlockAfter("$ kv6c --status-date 1986-12-19 variance B:HOUSE --format csv   (the first task and the project)"));
}

}  // namespace
}  // namespace kv6
