// The screens shown in docs/GUIDE.md are real captures: each one is made here by running the
// package headless on the shipped sample files with a fixed clock, and compared with the text
// block that follows its marker `<!-- capture: NAME -->` in the guide. A screen that changed
// fails the test by name; with KV6_WRITE_GUIDE=1 the test writes the new captures into the
// guide instead, so the guide cannot go stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

constexpr Key kTab = Key::chr(9);

// What the guide shows of a screen: its 25 rows as the user sees them, trailing blanks left out.
std::string capture(const test::Harness& h) {
  std::string out;
  for (const auto& row : h.display.shown()) {
    std::string text;
    for (const Cell& cell : row) text += cp437ToUtf8(cell.ch);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

// The package on a fresh copy of the shipped files, started at the main menu program with the
// keys of `road` queued; the screen it waits on when the keys run out.
std::string screenAfter(const std::function<void(test::Harness&)>& road,
                        const char* program = "KV6C") {
  test::Harness h;
  for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "SCRIPT1.FIL", "B/CALENDAR.KVC", "B/RESOURCE.KVR",
                        "B/HOUSE.KVP", "B/HOUSE.KVT", "B/SCREEN.KVO", "B/PRINTER.KVO", "B/OVERVIEW.KVS"}) {
    std::string target = f;
    if (target.rfind("B/", 0) == 0) target = "B:" + target.substr(2);
    h.install(f, target);
  }
  road(h);
  EXPECT_FALSE(h.run(program)) << "the package ended before the keys ran out";
  return capture(h);
}

// Past the title screen to the main menu, then the sample project in the scheduler.
void toScheduler(test::Harness& h) { h.keys.type("x4\r1\r\r"); }

// Every capture the guide shows, in the order of the tutorial.
const std::vector<std::pair<std::string, std::function<void(test::Harness&)>>>& captures() {
  static const std::vector<std::pair<std::string, std::function<void(test::Harness&)>>> list = {
      {"title", [](test::Harness&) {}},
      {"main-menu", [](test::Harness& h) { h.keys.type("x"); }},
      {"calendar-chooser", [](test::Harness& h) { h.keys.type("x2\r"); }},
      {"calendar-form", [](test::Harness& h) { h.keys.type("x2\r1\r"); }},
      {"resource-form", [](test::Harness& h) { h.keys.type("x3\r1\r"); }},
      {"project-form", [](test::Harness& h) { h.keys.type("x4\r1\r"); }},
      {"tasks", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type("T\r");
       }},
      {"add-task", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type("A\r");
       }},
      {"graph", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type("G\r");
       }},
      {"graph-today", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type(",25\r");
       }},
      {"level", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type("L\r");
       }},
      {"finish-task", [](test::Harness& h) {
         toScheduler(h);
         h.keys.type("F8\r");
       }},
      {"report-menu", [](test::Harness& h) { h.keys.type("x5\r"); }},
      {"profile-form", [](test::Harness& h) { h.keys.type("x5\r1\rSCREEN\r"); }},
      {"report-select", [](test::Harness& h) { h.keys.type("x5\r3\r"); }},
      {"quick-print", [](test::Harness& h) {
         toScheduler(h);
         h.keys.pressExt(scan::F8);
       }},
      {"utilities-menu", [](test::Harness& h) { h.keys.type("x6\r"); }},
  };
  return list;
}

fs::path guidePath() { return fs::path(KV6_SOURCE_DIR) / "docs" / "GUIDE.md"; }

std::string readGuide() {
  std::ifstream in(guidePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A marked block of the guide: where its text starts and ends.
struct Block {
  std::size_t begin = 0;
  std::size_t end = 0;
};

constexpr std::string_view kMarker = "<!-- capture: ";
constexpr std::string_view kFenceOpen = "```text\n";
constexpr std::string_view kFenceClose = "```\n";

// The marked blocks by capture name; a marker without a text block right after it is reported.
std::map<std::string, Block> blocksOf(const std::string& guide, std::vector<std::string>& faults) {
  std::map<std::string, Block> blocks;
  for (std::size_t at = guide.find(kMarker); at != std::string::npos; at = guide.find(kMarker, at + 1)) {
    const std::size_t nameStart = at + kMarker.size();
    const std::size_t nameEnd = guide.find(" -->\n", nameStart);
    if (nameEnd == std::string::npos) {
      faults.push_back("a capture marker without its closing ' -->'");
      continue;
    }
    const std::string name = guide.substr(nameStart, nameEnd - nameStart);
    const std::size_t open = nameEnd + 5;
    if (guide.compare(open, kFenceOpen.size(), kFenceOpen) != 0) {
      faults.push_back("capture " + name + ": no ```text block right after its marker");
      continue;
    }
    const std::size_t begin = open + kFenceOpen.size();
    const std::size_t close = guide.find("\n" + std::string(kFenceClose), begin - 1);
    if (close == std::string::npos) {
      faults.push_back("capture " + name + ": its text block is not closed");
      continue;
    }
    if (blocks.count(name)) faults.push_back("capture " + name + ": marked twice");
    blocks[name] = Block{begin, close + 1};
  }
  return blocks;
}

TEST(GuideCaptures, EveryScreenInTheGuideIsTheScreenThePackageShows) {
  std::string guide = readGuide();
  ASSERT_FALSE(guide.empty()) << guidePath();
  std::vector<std::string> faults;
  std::map<std::string, Block> blocks = blocksOf(guide, faults);
  for (const std::string& f : faults) ADD_FAILURE() << f;

  const bool write = std::getenv("KV6_WRITE_GUIDE") != nullptr;
  std::map<std::string, std::string> made;
  for (const auto& [name, road] : captures()) {
    SCOPED_TRACE("capture " + name);
    made[name] = screenAfter(road);
    if (!blocks.count(name)) ADD_FAILURE() << "docs/GUIDE.md has no marker <!-- capture: " << name << " -->";
  }
  for (const auto& [name, block] : blocks)
    if (!made.count(name)) ADD_FAILURE() << "docs/GUIDE.md marks an unknown capture: " << name;

  if (write) {
    // From the last block back, so that the earlier positions stay right.
    std::vector<std::pair<std::string, Block>> ordered(blocks.begin(), blocks.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.begin > b.second.begin; });
    for (const auto& [name, block] : ordered)
      if (made.count(name)) guide.replace(block.begin, block.end - block.begin, made[name]);
    std::ofstream(guidePath(), std::ios::binary) << guide;
    return;
  }
  for (const auto& [name, block] : blocks) {
    if (!made.count(name)) continue;
    EXPECT_EQ(guide.substr(block.begin, block.end - block.begin), made[name])
        << "the screen of capture '" << name << "' in docs/GUIDE.md is no longer what the package "
        << "shows; run the test with KV6_WRITE_GUIDE=1 to write the new one, and read it";
  }
}

// Each capture is a full 80 x 25 screen, and the roads reach different screens.
TEST(GuideCaptures, EachCaptureIsAFullScreenOfItsOwn) {
  std::map<std::string, std::string> seen;
  for (const auto& [name, road] : captures()) {
    SCOPED_TRACE("capture " + name);
    const std::string screen = screenAfter(road);
    int rows = 0;
    for (char c : screen) rows += c == '\n';
    EXPECT_EQ(rows, 25);
    for (const auto& [other, text] : seen) EXPECT_NE(text, screen) << "same screen as " << other;
    seen[name] = screen;
  }
}

}  // namespace
}  // namespace kv6
