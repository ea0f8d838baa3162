// kv6c in a folder whose MESSAGES.KV6 comes from an earlier release (it ends before the messages
// added since), or that has none: the commands' one line about a damaged task file is the same.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/messages.h"
#include "tests/cli/run_binary.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::shippedFile;

// kv6c print on the cut task file: the one stderr line is the same with the full file, a file
// of an earlier release, and no message file at all.
TEST(OlderMessageFileCommand, PrintSaysWhatItFoundWhateverTheMessageFileLacks) {
  const std::string expected = "kv6c: B:HOUSE.KVT: WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ.\n";
  for (int records : {kMessageCount, 48, 0, -1}) {  // -1: no file
    SCOPED_TRACE(records);
    test::Harness h;
    h.install("CONFIG.KV6");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "OVERVIEW.KVS", "SCREEN.KVO"})
      h.install(std::string("B/") + f, std::string("B:") + f);
    h.putFile("B:HOUSE.KVT", shippedFile("B/HOUSE.KVT").substr(0, 1830));
    if (records >= 0) {
      const std::size_t bytes = static_cast<std::size_t>(records) * kMessageRecordSize;
      h.putFile("MESSAGES.KV6", shippedFile("MESSAGES.KV6").substr(0, bytes));
    }
    const test::BinaryRun run =
        test::runBinary(test::builtProgram("kv6c"),
                        {"--status-date", "1986-12-22", "print", "B:HOUSE", "B:OVERVIEW",
                         "--output", "-"},
                        h.folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, expected);
  }
}

}  // namespace
}  // namespace kv6
