#pragma once
// Locks the kernel owns: POSIX record locks on one lock file per folder. A byte of the file
// stands for something of the folder (its saves, or one file open for editing); a copy of the
// package holds the byte, shared or alone, for as long as it needs it, and the kernel drops
// every lock of a process that ends in any way, so that no stale lock can block the next copy.
//
// Open-file-description locks (F_OFD_SETLK) are used where the kernel has them: two open lock
// files conflict even within one process, as two copies of the package do. Elsewhere the
// classic process locks (F_SETLK) serve; the lock file then stays open for the life of the
// disk, since closing any descriptor of it would drop all the process's locks on it.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

namespace kv6 {

// The name of the lock file in every folder that a copy locks (never removed: a copy that
// holds a lock holds it on this file).
inline constexpr std::string_view kLockFileName = "KV6.LCK";

// Byte 0 stands for the folder's saves: a unit of several files holds it alone from its first
// step to its last, recovery holds it alone while it finishes or undoes a unit, readers that
// need a consistent set of files hold it shared.
inline constexpr off_t kSaveLockByte = 0;
// The byte that stands for a file of the folder open for editing ("HOUSE.KVP").
off_t editLockByte(std::string_view fileName);

enum class LockOutcome {
  held,         // this copy holds it now
  busy,         // another copy holds it
  unsupported,  // the folder's file system has no record locks (some FUSE and sync folders)
  noLockFile,   // the lock file cannot be opened here (a write-protected folder)
};

// The lock file of one folder, opened when first needed.
class FolderLocks {
 public:
  explicit FolderLocks(std::filesystem::path dir);
  ~FolderLocks();
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  // Takes the byte, without waiting (tryLock) or waiting for the other copies (waitLock).
  // A byte this object already holds is counted again, not locked again: release it as often.
  LockOutcome tryLock(off_t byte, bool exclusive) { return lock(byte, exclusive, false); }
  LockOutcome waitLock(off_t byte, bool exclusive) { return lock(byte, exclusive, true); }
  void release(off_t byte);

 private:
  LockOutcome lock(off_t byte, bool exclusive, bool wait);
  int setLock(off_t byte, short type, bool wait);
  bool open(bool forWriting);

  std::filesystem::path dir_;
  int fd_ = -1;
  bool writable_ = false;
  bool useOfd_ = true;
  std::map<off_t, int> held_;  // byte -> times taken
};

// A byte held until the handle goes (or the process ends).
class HeldLock {
 public:
  HeldLock(std::shared_ptr<FolderLocks> locks, off_t byte)
      : locks_(std::move(locks)), byte_(byte) {}
  ~HeldLock() {
    if (locks_) locks_->release(byte_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  std::shared_ptr<FolderLocks> locks_;
  off_t byte_;
};

}  // namespace kv6
