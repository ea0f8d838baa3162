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

// Ends the run at the second start of the demonstration program.
struct StopAtRestart {};

// The viewer's keyboard: the colour answer, then nothing. Every poll (every moment of a pause)
// looks at the screen: the message line must never show an error, and the screens seen are
// kept for the trace.
class WatchingViewer : public KeySource {
 public:
  WatchingViewer() { typed_ = "n\r"; }
  const TextScreen* screen = nullptr;  // the screen the programs draw on

  std::optional<Key> poll() override {
    look();
    return std::nullopt;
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

  FullDemo() {
    viewer.screen = &machine.screen;
    for (const char* name : {"KV6C", "KV6S", "KV6R", "KV6P", "KV6E", "KV6D"}) {
      std::string n = name;
      registry.add(n, [this, n](Context& c) {
        started.push_back(n);
        viewer.program = n;
        if (n == "KV6D" && std::count(started.begin(), started.end(), "KV6D") == 2)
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
  for (const char* f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"}) EXPECT_TRUE(d.h.hasFile(f)) << f;
}

}  // namespace
}  // namespace kv6
