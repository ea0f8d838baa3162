// The locks of two copies on one folder, as two disks in one process: open-file-description
// locks conflict between two open lock files even within a process, as between two copies.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/folderdisk.h"
#include "tests/platform/temp_dir.h"

namespace kv6 {
namespace {

using testing_platform::TempDir;

struct TwoDisks : ::testing::Test {
  TwoDisks() {
    dir.put("B/HOUSE.KVP", "definition");
    dir.put("B/HOUSE.KVT", "tasks");
  }
  TempDir dir;
  FolderDisk first{dir.path()};
  FolderDisk second{dir.path()};
};

TEST_F(TwoDisks, AFileClaimedByOneDiskIsOpenElsewhereForTheOtherUntilTheClaimGoes) {
  EditClaim held = first.lockForEditing("B:HOUSE.KVP");
  ASSERT_EQ(held.access, EditClaim::Access::editing);
  ASSERT_TRUE(held.lock);
  EXPECT_EQ(second.lockForEditing("b:house.kvp").access, EditClaim::Access::openElsewhere);
  // Another file of the folder is free; the same disk may claim its own file again.
  EXPECT_EQ(second.lockForEditing("B:OTHER.KVP").access, EditClaim::Access::editing);
  EditClaim again = first.lockForEditing("B:HOUSE.KVP");
  EXPECT_EQ(again.access, EditClaim::Access::editing);
  // Held until the last handle of the first disk goes.
  held.lock.reset();
  EXPECT_EQ(second.lockForEditing("B:HOUSE.KVP").access, EditClaim::Access::openElsewhere);
  again.lock.reset();
  EXPECT_EQ(second.lockForEditing("B:HOUSE.KVP").access, EditClaim::Access::editing);
}

TEST_F(TwoDisks, AClaimOutlivesTheSavesThatReplaceTheFile) {
  EditClaim held = first.lockForEditing("B:HOUSE.KVP");
  ASSERT_EQ(first.replaceFiles({{"B:HOUSE.KVT", "new tasks"}, {"B:HOUSE.KVP", "new"}}), 0);
  EXPECT_EQ(second.lockForEditing("B:HOUSE.KVP").access, EditClaim::Access::openElsewhere);
}

// A unit of the first disk stopped before its commit point leaves temporaries and backups;
// while a reader of the other disk holds the folder's saves, the recovery passes them over.
TEST_F(TwoDisks, RecoveryLeavesAFolderAloneWhileAnotherDiskHoldsItsSaves) {
  dir.put("B/~KV6TMP0.$$$", "a temporary of a save in progress");
  LockHandle reading = second.holdSaves();
  ASSERT_TRUE(reading);
  EXPECT_EQ(first.recoverUnfinished().outcome, RecoveryReport::Outcome::nothing);
  EXPECT_TRUE(dir.has("B/~KV6TMP0.$$$"));
  reading.reset();
  EXPECT_EQ(first.recoverUnfinished().outcome, RecoveryReport::Outcome::undone);
  EXPECT_FALSE(dir.has("B/~KV6TMP0.$$$"));
}

TEST_F(TwoDisks, AStampChangesWithTheBytesAndNotWithAnEqualSave) {
  const FileStamp read = first.stampOf("B:HOUSE.KVT");
  EXPECT_TRUE(read.exists);
  ASSERT_EQ(second.writeFile("B:HOUSE.KVT", "tasks"), 0);  // the same bytes, a new file
  EXPECT_EQ(first.stampOf("B:HOUSE.KVT"), read);
  dir.put("B/HOUSE.KVT", "taskz");  // one byte, the size kept
  EXPECT_NE(first.stampOf("B:HOUSE.KVT"), read);
  EXPECT_FALSE(first.stampOf("B:NONE.KVT").exists);
}

// The lock file is as open for writing as its folder, whatever the umask of the copy that made
// it: another user who may change a folder shared by a group takes locks on it too (a lock held
// alone needs the file open for writing), instead of editing untold.
TEST(LockFile, IsAsWritableForTheOthersAsItsFolder) {
  const ::mode_t umaskBefore = ::umask(022);
  for (const ::mode_t folderMode : {0775, 0777, 0755, 0700}) {
    SCOPED_TRACE(folderMode);
    TempDir dir;
    dir.put("B/HOUSE.KVP", "definition");
    std::filesystem::permissions(dir.path() / "B", static_cast<std::filesystem::perms>(folderMode));
    FolderDisk disk{dir.path()};
    const EditClaim claim = disk.lockForEditing("B:HOUSE.KVP");
    EXPECT_EQ(claim.access, EditClaim::Access::editing);
    struct ::stat st{};
    ASSERT_EQ(::stat((dir.path() / "B" / std::string(kLockFileName)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, folderMode & 0666);
  }
  ::umask(umaskBefore);
}

// A lock file this copy cannot open for writing in a folder it may change (another user's
// KV6.LCK; here a folder holds its name, since the tests may run as root): the claim is
// unguarded, so that the copy is told that a second copy will not be told, not left to edit
// in silence.
TEST(LockFile, OneThisCopyCannotOpenInAFolderItMayChangeLeavesTheClaimUnguarded) {
  TempDir dir;
  dir.put("B/HOUSE.KVP", "definition");
  std::filesystem::create_directories(dir.path() / "B" / std::string(kLockFileName));
  FolderDisk disk{dir.path()};
  EXPECT_EQ(disk.lockForEditing("B:HOUSE.KVP").access, EditClaim::Access::unguarded);
}

TEST(EditLockByte, NamesOfOneFolderGetTheirOwnByteWhateverTheirCase) {
  EXPECT_EQ(editLockByte("HOUSE.KVP"), editLockByte("house.kvp"));
  EXPECT_NE(editLockByte("HOUSE.KVP"), editLockByte("HOUSE.KVT"));
  EXPECT_NE(editLockByte("HOUSE.KVP"), kSaveLockByte);
}

}  // namespace
}  // namespace kv6
