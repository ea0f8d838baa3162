#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/folderdisk.h"

namespace kv6 {

off_t editLockByte(std::string_view fileName) {
  // FNV-1a over the upper-case name; 2^40 bytes above the save byte make two names of one
  // folder meet by chance practically never.
  std::uint64_t h = 14695981039346656037ull;
  for (char c : fileName) {
    const unsigned char u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    h = (h ^ u) * 1099511628211ull;
  }
  return static_cast<off_t>(1 + (h & ((std::uint64_t{1} << 40) - 1)));
}

FolderLocks::FolderLocks(std::filesystem::path dir) : dir_(std::move(dir)) {}

FolderLocks::~FolderLocks() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderLocks::open(bool forWriting) {
  if (fd_ >= 0 && (writable_ || !forWriting)) return true;
  const std::filesystem::path file = dir_ / std::string(kLockFileName);
  // The file is made by whichever copy needs it first (readers too, so that a save that
  // starts after a reader cannot miss it), as open for writing to the others as the folder
  // is, whatever the umask of the copy that made it: a lock held alone needs a descriptor open
  // for writing, and another user who may change the folder (a folder shared by a group)
  // would otherwise find no lock to take, and edit without the other copies being told. A
  // shared lock needs only a descriptor open for reading, so that a reader in a folder it may
  // not change still waits for saves.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    struct stat folder{};
    if (::stat(dir_.c_str(), &folder) == 0) (void)::fchmod(fd, 0666 & folder.st_mode);
  } else if (errno == EEXIST) {
    fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  }
  bool writable = fd >= 0;
  if (fd < 0 && !forWriting) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (fd_ >= 0) {
    // Reopened for writing: only while nothing is held, since closing drops the process locks.
    if (!held_.empty()) {
      ::close(fd);
      return false;
    }
    ::close(fd_);
  }
  fd_ = fd;
  writable_ = writable;
  return true;
}

int FolderLocks::setLock(off_t byte, short type, bool wait) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
#ifdef F_OFD_SETLK
  if (useOfd_) {
    const int r = ::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    if (r == 0) return 0;
    if (errno != EINVAL) return errno;
    useOfd_ = false;  // a kernel without them: the process locks instead
    fl.l_pid = 0;
  }
#endif
  for (;;) {
    if (::fcntl(fd_, wait ? F_SETLKW : F_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

LockOutcome FolderLocks::lock(off_t byte, bool exclusive, bool wait) {
  auto it = held_.find(byte);
  if (it != held_.end()) {
    ++it->second;
    return LockOutcome::held;
  }
  if (!open(exclusive)) return LockOutcome::noLockFile;
  if (exclusive && !writable_) return LockOutcome::noLockFile;
  int e = 0;
  do {
    e = setLock(byte, exclusive ? F_WRLCK : F_RDLCK, wait);
  } while (e == EINTR);
  switch (e) {
    case 0: held_[byte] = 1; return LockOutcome::held;
    case EAGAIN: case EACCES: case EDEADLK: return LockOutcome::busy;
    default: return LockOutcome::unsupported;  // ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL ...
  }
}

void FolderLocks::release(off_t byte) {
  auto it = held_.find(byte);
  if (it == held_.end()) return;
  if (--it->second > 0) return;
  held_.erase(it);
  setLock(byte, F_UNLCK, false);
}

}  // namespace kv6

// ---- The folder disk's locks ----

namespace kv6 {

EditClaim FolderDisk::lockForEditing(std::string_view path) {
  EditClaim claim;
  auto host = hostPath(path, false);
  std::error_code ec;
  // A file whose folder is not there yet has no other copy to tell (its save makes the folder).
  if (!host || !std::filesystem::is_directory(host->parent_path(), ec)) return claim;
  std::string name = host->filename().string();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  std::shared_ptr<FolderLocks> locks = locksOf(host->parent_path());
  const off_t byte = editLockByte(name);
  switch (locks->tryLock(byte, true)) {
    case LockOutcome::held: claim.lock = std::make_shared<HeldLock>(locks, byte); break;
    case LockOutcome::busy: claim.access = EditClaim::Access::openElsewhere; break;
    case LockOutcome::unsupported: claim.access = EditClaim::Access::unguarded; break;
    case LockOutcome::noLockFile:
      // A folder this copy may not change saves nothing, and needs no claim. One it may change
      // whose lock file it cannot open for writing (another user's, made before such files
      // were made as writable as their folder) edits unguarded, and is told so.
      if (::access(host->parent_path().c_str(), W_OK) == 0)
        claim.access = EditClaim::Access::unguarded;
      break;
  }
  return claim;
}

LockHandle FolderDisk::holdSaves() {
  std::vector<std::filesystem::path> dirs{root_};
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(root_, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const char d = name.size() == 1 ? static_cast<char>(name[0] & ~0x20) : 0;
    if (d >= 'A' && d <= 'Z' && it->is_directory(ec)) dirs.push_back(it->path());
  }
  std::sort(dirs.begin(), dirs.end());  // the order saves take them in
  auto held = std::make_shared<std::vector<LockHandle>>();
  for (const std::filesystem::path& d : dirs) {
    std::shared_ptr<FolderLocks> locks = locksOf(d);
    if (locks->waitLock(kSaveLockByte, false) == LockOutcome::held)
      held->push_back(std::make_shared<HeldLock>(locks, kSaveLockByte));
  }
  return held;
}

}  // namespace kv6
