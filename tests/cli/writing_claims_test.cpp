// The claims a writing command takes on the files it writes (cli/project_load.h), in the
// process: what it says on a folder whose file system has no record locks. (The claims beside
// real copies of the package: tests/faults/command_line_writers_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/project_load.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// A folder on a file system that refuses record locks (an NFS mount without its lock service,
// some FUSE file systems): no claim can tell another copy.
class NoRecordLocks : public FolderDisk {
 public:
  using FolderDisk::FolderDisk;
  EditClaim lockForEditing(std::string_view) override {
    return {EditClaim::Access::unguarded, {}};
  }
};

cli::Invocation invocation() {
  cli::Invocation inv;
  inv.program = "kv6c";
  return inv;
}

TEST(WritingClaims, WithoutRecordLocksTheCommandGoesAheadAndSaysOnceWhatIsNotSeen) {
  test::TempFolder folder;
  NoRecordLocks disk(folder.path());
  std::vector<EditClaim> held;
  ::testing::internal::CaptureStderr();
  const int status = cli::claimForWriting(invocation(), disk, {"B:PLAN.KVP", "B:PLANCAL.KVC"}, held);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "kv6c: this folder has no file locks: a copy of the package that has B:PLAN open "
                  "is not seen\n");
}

}  // namespace
}  // namespace kv6
