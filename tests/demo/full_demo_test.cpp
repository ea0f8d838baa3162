// The shipped demonstration run from start to end against the real programs, headless. The
// clock makes the pauses free; the viewer's keyboard is never touched after the colour
// question. The run stops when the demonstration starts again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "package/programs.h"
#include "common/demo_playback.h"
#include "demo/demo_program.h"
#include "demo/welcome_screens.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

// Ends the run when the demonstration program starts once more than the passes wanted (or,
// with `throughCleanUp`, when that start has handed over to the main menu).
struct StopAtRestart {};

// The viewer's keyboard: the colour answer, then a blank at every poll, which ends each pause
// at once (the pauses are shortened, not left out). Every poll looks at the screen first: the
// message line must never show an error, and the screens seen are kept for the trace.
// A patient viewer presses nothing, so every pause runs its full length on the test clock; it
// looks at the screen once every thousand polls.
class WatchingViewer : public KeySource {
 public:
  WatchingViewer() { typed_ = "n\r"; }
  const TextScreen* screen = nullptr;  // the screen the programs draw on
  bool patient = false;

  std::optional<Key> poll() override {
    ++pauses;
    if (speedKey != 0 && !speedKeyPressed &&
        screen->rowText(17).find("DEMO SPEED") != std::string::npos) {
      // The viewer chooses a speed on the second welcome screen.
      speedKeyPressed = true;
      if (onSpeedKey) onSpeedKey();
      return Key::ext(speedKey);
    }
    if (patient) {
      if (pauses % 1000 == 1) look();
      return std::nullopt;
    }
    look();
    return Key::chr(' ');
  }
  Key wait() override {
    look();
    if (typed_.empty()) throw NoMoreKeys();
    Key k = Key::chr(static_cast<uint8_t>(typed_.front()));
    typed_.erase(0, 1);
    return k;
  }

  std::vector<std::string> errors;  // error lines seen on row 24
  std::vector<std::string> screens;  // each different visible screen, in order
  std::vector<std::string> printedPages;  // the print program's screens at a single-sheet wait
  std::string program;               // set by the registry wrapper
  int pauses = 0;
  uint8_t speedKey = 0;               // pressed at the first poll of the second welcome screen
  bool speedKeyPressed = false;
  std::function<void()> onSpeedKey;

 private:
  void look() {
    std::string visible;
    for (int r = 1; r <= kRows; ++r) visible += screen->rowText(r, screen->visiblePage()) + "\n";
    if (!screens.empty() && screens.back() == visible) return;
    screens.push_back(visible);
    if (program == "KV6P" && visible.find("Press Any Key When Ready...") != std::string::npos)
      printedPages.push_back(visible);
    const std::string row24 = screen->rowText(24, screen->visiblePage());
    if (row24.find("ERROR") != std::string::npos) errors.push_back(program + ": " + row24);
  }
  std::string typed_;
};

struct FullDemo {
  Harness h;
  WatchingViewer viewer;
  Machine machine{h.display, viewer, h.disk, h.clock, h.devices};
  Context ctx{h.session, machine, h.script};
  ProgramRegistry registry;
  std::vector<std::string> started;

  explicit FullDemo(int passes = 1, bool patient = false, bool throughCleanUp = false) {
    viewer.patient = patient;
    viewer.screen = &machine.screen;
    for (const char* name : {"KV6C", "KV6S", "KV6R", "KV6P", "KV6E", "KV6D"}) {
      std::string n = name;
      registry.add(n, [this, n, passes, throughCleanUp](Context& c) {
        started.push_back(n);
        viewer.program = n;
        const auto demoStarts = std::count(started.begin(), started.end(), "KV6D");
        if (demoStarts == passes + 1 && n == (throughCleanUp ? "KV6C" : "KV6D"))
          throw StopAtRestart{};
        return packagePrograms().make(n, c);
      });
    }
    // The package as shipped: the working folder holds the configuration, the messages and
    // the script; drive B the sample calendar, resources and project.
    h.install("CONFIG.KV6");
    h.install("MESSAGES.KV6");
    h.install("SCRIPT1.FIL");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
      h.install(std::string("B/") + f, std::string("B:") + f);
  }

  // Runs until the restart; true when it got there.
  bool run() {
    try {
      runPrograms(registry, "KV6D", ctx);
    } catch (const StopAtRestart&) {
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    }
    return false;
  }

  void writeTrace() {
    const char* path = std::getenv("KV6_DEMO_TRACE");
    if (!path) return;
    std::ofstream out(path, std::ios::binary);
    for (const std::string& s : viewer.screens) out << s << std::string(80, '=') << "\n";
  }
};

TEST(FullDemonstration, RunsThroughEveryStepAndStartsAgain) {
  FullDemo d;
  const bool restarted = d.run();
  d.writeTrace();
  EXPECT_TRUE(restarted) << "stopped in " << d.viewer.program;
  EXPECT_TRUE(d.viewer.errors.empty()) << d.viewer.errors.front();
  EXPECT_EQ(std::count(d.started.begin(), d.started.end(), "KV6E"), 0);
  EXPECT_EQ(d.started, (std::vector<std::string>{"KV6D", "KV6C", "KV6R", "KV6P", "KV6R", "KV6C",
                                                 "KV6S", "KV6D"}));
  for (const char* f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"}) EXPECT_TRUE(d.h.hasFile(f)) << f;
  // What the tour made: the resource list, and the project with its nine tasks saved.
  EXPECT_NE(d.h.readFile("DEMORESC.KVR").find("\"INSP\",\"Deck inspector\",\"120\""),
            std::string::npos);
  EXPECT_NE(d.h.readFile("DECK.KVP").find("Building a garden deck"), std::string::npos);
  EXPECT_NE(d.h.readFile("DECK.KVT").find("Final inspection"), std::string::npos);
  EXPECT_TRUE(d.h.hasFile("DEMOSCRN.KVO"));
  EXPECT_TRUE(d.h.hasFile("DEMOLIST.KVS"));
  // The report DEMOLIST of the sample project HOUSE on the screen, read from HOUSE's own files:
  // its pages in order, each ended by the single-sheet wait, from the first task to the
  // twelfth, the last the definition selects. One script key per page: a key too many would
  // land in the report menu as an error, one too few would leave the print program waiting.
  const std::vector<std::string>& pages = d.viewer.printedPages;
  ASSERT_FALSE(pages.empty());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_NE(pages[i].find("Tasks and their dates"), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("Page: " + std::to_string(i + 1)), std::string::npos) << pages[i];
  }
  EXPECT_NE(pages.front().find("New house at 14 Elm Street"), std::string::npos);
  EXPECT_NE(pages.front().find("  1  Site survey"), std::string::npos) << pages.front();
  EXPECT_NE(pages.back().find(" 12  Frame floors"), std::string::npos) << pages.back();
  EXPECT_EQ(pages.back().find(" 13  "), std::string::npos) << pages.back();
  // The sample data on drive B is left as shipped.
  EXPECT_EQ(d.h.readFile("B:CALENDAR.KVC"), [] {
    Harness fresh;
    fresh.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
    return fresh.readFile("B:CALENDAR.KVC");
  }());
}

// The files the tour makes are the files the demonstration program deletes when it starts
// again: the script writes them to the drive it was found on (the working folder, drive A).
TEST(FullDemonstration, TheRestartDeletesWhatTheTourMade) {
  FullDemo d(1, false, /*throughCleanUp=*/true);
  ASSERT_TRUE(d.run()) << "stopped in " << d.viewer.program;
  EXPECT_EQ(d.h.session.demoScript, "SCRIPT1.FIL");
  for (const char* f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"}) {
    EXPECT_FALSE(d.h.hasFile(f)) << f;
    EXPECT_FALSE(d.h.hasFile(std::string("B:") + f)) << f;
  }
  // The profile and the report definition are not demonstration files: they stay, and the
  // next pass opens them again (see below).
  EXPECT_TRUE(d.h.hasFile("DEMOSCRN.KVO"));
  EXPECT_TRUE(d.h.hasFile("DEMOLIST.KVS"));
}

// The second pass finds the report files of the first one and the demonstration files
// deleted again; it must go the same way.
TEST(FullDemonstration, ASecondPassGoesTheSameWay) {
  FullDemo d(2);
  ASSERT_TRUE(d.run()) << "stopped in " << d.viewer.program;
  EXPECT_TRUE(d.viewer.errors.empty()) << d.viewer.errors.front();
  EXPECT_EQ(std::count(d.started.begin(), d.started.end(), "KV6E"), 0);
  EXPECT_EQ(std::count(d.started.begin(), d.started.end(), "KV6S"), 2);
  EXPECT_NE(d.h.readFile("DECK.KVT").find("Final inspection"), std::string::npos);
}

// Left alone, the tour runs about as long as the second welcome screen says: from the speed
// key on that screen until the demonstration starts again, the pauses of the shipped script
// (on the test clock) add up to the minutes of the key's line, within a tenth, at every speed.
TEST(FullDemonstration, EachSpeedRunsAboutAsLongAsTheWelcomeScreenSays) {
  for (const demo::SpeedChoice& choice : demo::kSpeedTable) {
    SCOPED_TRACE(std::string(choice.lineText));
    FullDemo d(1, /*patient=*/true);
    long atKey = -1;
    d.viewer.speedKey = choice.scanCode;
    d.viewer.onSpeedKey = [&] { atKey = d.h.clock.slept(); };
    ASSERT_TRUE(d.run()) << "stopped in " << d.viewer.program;
    EXPECT_TRUE(d.viewer.errors.empty()) << d.viewer.errors.front();
    ASSERT_GE(atKey, 0) << "the second welcome screen was never polled";
    EXPECT_EQ(d.h.session.demoSpeed, choice.demoSpeed);
    // "F5 - 20 min. (AVERAGE)": the minutes the line promises.
    const double promised = std::stod(std::string(choice.lineText.substr(5)));
    const double minutes = static_cast<double>(d.h.clock.slept() - atKey) / 60000;
    EXPECT_GE(minutes, promised * 0.9);
    EXPECT_LE(minutes, promised * 1.1);
  }
}

// The shipped script is built from its source; an edit of the source that was not built into
// data/SCRIPT1.FIL would leave the package running the old tour.
TEST(ShippedScript, IsBuiltFromItsSource) {
  constexpr const char* kPython = "/usr/bin/python3";
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " builds the script";
  const std::filesystem::path source = test::dataFolder().parent_path() / "demo" / "script";
  test::TempFolder out;
  const std::filesystem::path built = out.path() / "SCRIPT1.FIL";
  const std::string command = std::string(kPython) + " " + (source / "build_script.py").string() +
                              " " + (source / "SCRIPT1.src").string() + " " + built.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto bytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(bytes(built), bytes(test::dataFolder() / "SCRIPT1.FIL"))
      << "run: python3 demo/script/build_script.py demo/script/SCRIPT1.src data/SCRIPT1.FIL";
}

}  // namespace
}  // namespace kv6
