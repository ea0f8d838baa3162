// Hand-over between programs: the next program starts with the session and the screen as they
// were, and nothing of the old program survives.
#include <gtest/gtest.h>

#include "common/program.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// Raised by the constructor of DeepProgram and lowered by its destructor, so it is 0 again once
// each such object has been destroyed.
int liveFirstPrograms = 0;

// Hands over from three calls deep, leaving a mark on the screen and in the session.
class DeepProgram : public Program {
 public:
  explicit DeepProgram(Context& ctx) : Program(ctx) { ++liveFirstPrograms; }
  ~DeepProgram() override { --liveFirstPrograms; }
  void run() override { outer(); }

 private:
  void outer() { middle(); }
  void middle() { inner(); }
  // All marks are set before handOver, which is called here directly, with outer, middle and run
  // still active.
  void inner() {
    session().projectName = "BRIDGE";
    screen().writeAt(5, 10, "LEFT BEHIND");
    // A second page gets its own text, so the observer can tell that more than one page is carried
    // over.
    screen().setActivePage(1);
    screen().writeAt(2, 2, "PAGE ONE");
    screen().setActivePage(0);
    // The name is in lower case on purpose: the program is registered as "KV6E" and must still be
    // found.
    handOver("kv6e");
  }
};

class ObserverProgram : public Program {
 public:
  explicit ObserverProgram(Context& ctx) : Program(ctx) {}
  void run() override {
    liveAtStart = liveFirstPrograms;
    seenName = session().projectName;
    // Screen columns count from 1 and string positions from 0, so column 10 is position 9. The
    // length 11 is that of "LEFT BEHIND".
    seenRow = screen().rowText(5).substr(9, 11);
    seenPageOne = screen().rowText(2, 1).substr(1, 8);
    quitToSystem();
  }
  // Static, because the test never holds the observer object itself. The start value -1 differs
  // from the expected 0, so an observer that never ran cannot pass.
  static inline int liveAtStart = -1;
  static inline std::string seenName, seenRow, seenPageOne;
};

TEST(HandOver, ReachesNextProgramFromDeepInsideWithSessionAndScreenIntact) {
  test::Harness h;
  ProgramRegistry registry;
  registry.add("KV6C", [](Context& c) { return std::make_unique<DeepProgram>(c); });
  registry.add("KV6E", [](Context& c) { return std::make_unique<ObserverProgram>(c); });
  std::string last = runPrograms(registry, "KV6C", h.ctx);
  EXPECT_EQ(last, "KV6E");
  EXPECT_EQ(ObserverProgram::liveAtStart, 0) << "the old program must be gone";
  EXPECT_EQ(ObserverProgram::seenName, "BRIDGE");
  EXPECT_EQ(ObserverProgram::seenRow, "LEFT BEHIND");
  EXPECT_EQ(ObserverProgram::seenPageOne, "PAGE ONE");
}

TEST(HandOver, UpperAndLowerCaseNameTheSameProgram) {
  EXPECT_EQ(programName("kv6d"), "KV6D");
  ProgramRegistry registry;
  registry.add("KV6D", [](Context& c) { return std::make_unique<ObserverProgram>(c); });
  EXPECT_TRUE(registry.has("kv6d"));
  EXPECT_FALSE(registry.has("kv6x"));
}

// Only KV6C is registered, while DeepProgram asks for kv6e. The run ends without an observer, and
// the name returned is the one asked for last, not that of the last program that ran.
TEST(HandOver, UnknownProgramEndsTheRun) {
  test::Harness h;
  ProgramRegistry registry;
  registry.add("KV6C", [](Context& c) { return std::make_unique<DeepProgram>(c); });
  EXPECT_EQ(runPrograms(registry, "KV6C", h.ctx), "KV6E");
}

}  // namespace
}  // namespace kv6
