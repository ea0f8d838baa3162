// The shipped demonstration run from start to end against the real programs, headless. The
// clock makes the pauses free; the viewer's keyboard is never touched after the colour
// question. The run stops when the demonstration starts again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "app/programs.h"
#include "demo/demo_program.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;

// Ends the run when the demonstration program starts once more than the passes wanted.
struct StopAtRestart {};

// The viewer's keyboard: the colour answer, then a blank at every poll, which ends each pause
// at once (the pauses are shortened, not left out). Every poll looks at the screen first: the
// message line must never show an error, and the screens seen are kept for the trace.
class WatchingViewer : public KeySource {
 public:
  WatchingViewer() { typed_ = "n\r"; }
  const TextScreen* screen = nullptr;  // the screen the programs draw on

  std::optional<Key> poll() override {
    look();
    ++pauses;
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
  std::string program;               // set by the registry wrapper
  int pauses = 0;

 private:
  void look() {
    std::string visible;
    for (int r = 1; r <= kRows; ++r) visible += screen->rowText(r, screen->visiblePage()) + "\n";
    if (!screens.empty() && screens.back() == visible) return;
    screens.push_back(visible);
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

  explicit FullDemo(int passes = 1) {
    viewer.screen = &machine.screen;
    for (const char* name : {"KV6C", "KV6S", "KV6R", "KV6P", "KV6E", "KV6D"}) {
      std::string n = name;
      registry.add(n, [this, n, passes](Context& c) {
        started.push_back(n);
        viewer.program = n;
        if (n == "KV6D" && std::count(started.begin(), started.end(), "KV6D") == passes + 1)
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
  EXPECT_EQ(d.started, (std::vector<std::string>{"KV6D", "KV6C", "KV6R", "KV6C", "KV6S", "KV6D"}));
  for (const char* f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"}) EXPECT_TRUE(d.h.hasFile(f)) << f;
  // What the tour made: the resource list, and the project with its nine tasks saved.
  EXPECT_NE(d.h.readFile("DEMORESC.KVR").find("\"INSP\",\"Building inspector\",\"120\""),
            std::string::npos);
  EXPECT_NE(d.h.readFile("DECK.KVP").find("Building a garden deck"), std::string::npos);
  EXPECT_NE(d.h.readFile("DECK.KVT").find("Final inspection"), std::string::npos);
  EXPECT_TRUE(d.h.hasFile("DEMOSCRN.KVO"));
  EXPECT_TRUE(d.h.hasFile("DEMOLIST.KVS"));
  // The sample data on drive B is left as shipped.
  EXPECT_EQ(d.h.readFile("B:CALENDAR.KVC"), [] {
    Harness fresh;
    fresh.install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
    return fresh.readFile("B:CALENDAR.KVC");
  }());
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

}  // namespace
}  // namespace kv6
