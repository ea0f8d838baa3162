// A project saved under another name in the scheduler is the same project, baselines included:
// kv6c variance of the copy measures it against the project's baselines, and never against
// baselines another project left under the new name. The real screens run headless in a folder,
// then the real kv6c in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

struct SampleFolder {
  SampleFolder() {
    for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "B/CALENDAR.KVC", "B/RESOURCE.KVR",
                          "B/HOUSE.KVP", "B/HOUSE.KVT"}) {
      std::string target = f;
      if (target.rfind("B/", 0) == 0) target = "B:" + target.substr(2);
      h.install(f, target);
    }
    h.clock.set(DateTime{1986, 12, 19, 9, 0, 0});
  }
  test::BinaryRun kv6c(std::vector<std::string> args) {
    args.insert(args.begin(), {"--status-date", "1986-12-19"});
    return test::runBinary(test::builtProgram("kv6c"), args, h.folder.path());
  }
  // The project HOUSE opened from the main menu, a task changed (C12: 8 periods) and saved
  // under the name COPY; the keys end there.
  void saveHouseAsCopy() {
    h.keys.type("x4\rHOUSE\r\rC12\r\t\t8\rS\rCOPY \r");  // a blank over the E of HOUSE
    h.run("KV6C");
  }
  fs::path file(const std::string& name) const { return h.folder.path() / name; }
  test::Harness h;
};

TEST(SaveAsBaselines, TheCopyIsMeasuredAgainstTheProjectsBaselines) {
  SampleFolder f;
  ASSERT_EQ(f.kv6c({"baseline", "B:HOUSE", "--name", "CONTRACT"}).status, 0);
  const std::string baselines = f.h.readFile("B:HOUSE.KVB");
  f.saveHouseAsCopy();
  ASSERT_TRUE(f.h.hasFile("B:COPY.KVP")) << f.h.messageLine();
  EXPECT_EQ(f.h.messageLine(), "");
  EXPECT_EQ(f.h.readFile("B:COPY.KVB"), baselines);
  EXPECT_EQ(f.h.readFile("B:HOUSE.KVB"), baselines) << "the old name's baselines stay";

  const test::BinaryRun copy = f.kv6c({"variance", "B:COPY"});
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.out.rfind("Variance of B:COPY.KVP against baseline CONTRACT", 0), 0u) << copy.out;
  // Task 12 made 3 periods longer in the copy: it and the project finish 3 periods late.
  EXPECT_NE(copy.out.find(" 12 Frame floors         12/23/86 12/23/86      0  12/29/86  1/02/87     +3   +3"),
            std::string::npos) << copy.out;
  EXPECT_NE(copy.out.find("  Finish      baseline period 86, now 89, slip +3"), std::string::npos) << copy.out;
  const test::BinaryRun house = f.kv6c({"variance", "B:HOUSE"});
  ASSERT_EQ(house.status, 0) << house.err;
  EXPECT_NE(house.out.find("  Finish      baseline period 86, now 86, slip 0"), std::string::npos)
      << "the project itself as it was\n" << house.out;
}

TEST(SaveAsBaselines, BaselinesAnotherProjectLeftUnderTheNewNameAreRemovedAndSaidSo) {
  SampleFolder f;
  // COPY.KVB left behind by an older project COPY deleted without it.
  ASSERT_EQ(f.kv6c({"baseline", "B:HOUSE", "--name", "OLD-COPY"}).status, 0);
  fs::rename(f.file("B/HOUSE.KVB"), f.file("B/COPY.KVB"));
  f.saveHouseAsCopy();
  ASSERT_TRUE(f.h.hasFile("B:COPY.KVP")) << f.h.messageLine();
  EXPECT_EQ(f.h.messageLine(), "WARNING-068  SAVED. OTHER BASELINES UNDER THE NAME REMOVED: B:COPY.KVB");
  EXPECT_FALSE(f.h.hasFile("B:COPY.KVB"));
  EXPECT_FALSE(f.h.hasFile("B:HOUSE.KVB"));

  const test::BinaryRun copy = f.kv6c({"variance", "B:COPY"});
  EXPECT_EQ(copy.status, 1) << copy.out;
  EXPECT_EQ(copy.out, "");
}

}  // namespace
}  // namespace kv6
