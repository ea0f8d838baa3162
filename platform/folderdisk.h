#pragma once
// The disk as folders: the working folder is the current drive A; every other drive X is the
// folder X inside it, made when a file is first written there. Look-up ignores case; new files
// are created in upper case.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace kv6 {

// The run-time error number for a host errno value.
int diskErrorOf(int errnoValue);

// Writes all bytes to an open file. 0 or an error number (a write that makes no progress
// counts as a full disk); the file stays open either way.
int writeAllBytes(int fd, std::string_view bytes);

class FolderLocks;

// The primitive steps a disk operation is made of, for injecting failures in tests.
enum class DiskOp { Read, Write, Append, Exists, List, Rename, Remove };

class FolderDisk : public Disk {
 public:
  explicit FolderDisk(std::filesystem::path root);

  int readFile(std::string_view path, std::string& bytes) override;
  int writeFile(std::string_view path, std::string_view bytes) override;
  int appendFile(std::string_view path, std::string_view bytes) override;
  int exists(std::string_view path) override;
  int list(char drive, std::string_view ext, std::vector<std::string>& names) override;
  int rename(std::string_view from, std::string_view to) override;
  int remove(std::string_view path) override;
  int replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) override;
  int renameFiles(const std::vector<std::pair<std::string, std::string>>& moves) override;
  int removeFiles(const std::vector<std::string>& paths) override;
  int replaceAndRemoveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                            const std::vector<std::string>& removed) override;
  RecoveryReport recoverUnfinished() override;
  RecoveryReport takeSaveRecovery() override;
  void resolveBeforeSaving(const std::vector<std::string>& paths) override;
  std::string hostFileName(std::string_view path) override;
  // Locks on the folder's lock file (platform/file_lock.h): the file's own byte, held alone.
  EditClaim lockForEditing(std::string_view path) override;
  // The save byte of every drive folder, held shared (in the one order saves take them).
  LockHandle holdSaves() override;
  FileStamp stampOf(std::string_view path) override;

  // Test hook: the nth (1-based, counted from now) step of kind op fails with error.
  // With persistent set, that step and every later one of the kind fail.
  void failAt(DiskOp op, int nth, int error, bool persistent = false);
  void clearFaults() { faults_.clear(); }
  // How many steps of a kind ran since the last clearFaults/resetCounts.
  int count(DiskOp op) const { return counts_[static_cast<int>(op)]; }
  void resetCounts() { counts_.fill(0); }

  // Test hook for the kill-at-every-step harness: every system step of a save (each write of a
  // whole file, sync, link, rename and unlink) is counted from 1 in the process; after
  // crashAtStep(N) the process kills itself with SIGKILL just before step N. Only the
  // harness's helper program sets it (from KV6_CRASH_AT_STEP); the package never does.
  int savingSteps() const { return savingSteps_; }
  void crashAtStep(int n) { crashAtStep_ = n; }
  // Test hook for the two-copies tests: the process stops itself (SIGSTOP) just before step N,
  // in the middle of a save, until it is continued.
  void pauseAtStep(int n) { pauseAtStep_ = n; }

  const std::filesystem::path& root() const { return root_; }
  // The host path a package name resolves to (existing file of any case, else upper case).
  std::optional<std::filesystem::path> hostPath(std::string_view path, bool forWriting);

 private:
  struct Fault {
    DiskOp op;
    int at;  // the step number (of counts_) that fails
    int error;
    bool persistent;
  };
  int step(DiskOp op);  // counts a step; returns the injected error or 0
  std::filesystem::path driveFolder(char drive, bool create);
  int writeWhole(const std::filesystem::path& target, std::string_view bytes);

  // One change of a unit of several files.
  struct Change;
  // Carries out changes as one unit: after a failure, or a kill at any step and the recovery
  // that follows, every target holds either its old or its new contents, all of them alike.
  int commitChanges(std::vector<Change>& changes);
  // The changes of a unit that writes `files` (a name the disk cannot hold: badFileName), and
  // of one that removes `paths` (those that are not there are passed over).
  int addWrites(const std::vector<std::pair<std::string, std::string>>& files, std::vector<Change>& changes);
  int addRemovals(const std::vector<std::string>& paths, std::vector<Change>& changes);
  void undoChanges(std::vector<Change>& changes, const std::filesystem::path& journal);
  // `lockHeld`: the caller holds the folder's save lock already (a unit in progress); else
  // the folder is left alone while another copy holds it.
  RecoveryReport recoverFolder(const std::filesystem::path& dir, bool lockHeld);
  std::vector<std::string> twinsOfBackups(const std::filesystem::path& dir,
                                          const std::vector<std::filesystem::path>& leftovers) const;
  std::shared_ptr<FolderLocks> locksOf(const std::filesystem::path& dir);
  // The save byte of each folder, held alone, waiting for the other copies (sorted order).
  std::vector<LockHandle> holdFoldersForSaving(std::vector<std::filesystem::path> dirs);
  std::string packageName(const std::filesystem::path& host) const;

  // The system steps, counted for the kill harness. Each returns 0 or the error number.
  void stepTaken();
  // `keepMode`: `mode` is the mode of the file the new one replaces, given to it whatever the
  // process's umask (else the umask applies, as to any new file).
  int stepWrite(const std::filesystem::path& path, std::string_view bytes, unsigned mode, bool keepMode = false);
  int stepLink(const std::filesystem::path& from, const std::filesystem::path& to);
  int stepRename(const std::filesystem::path& from, const std::filesystem::path& to);
  int stepUnlink(const std::filesystem::path& path);
  int stepSyncFolder(const std::filesystem::path& dir);

  std::filesystem::path root_;
  std::vector<Fault> faults_;
  std::array<int, 7> counts_{};
  int savingSteps_ = 0;
  int crashAtStep_ = 0;  // KV6_CRASH_AT_STEP, 0 when not set
  int pauseAtStep_ = 0;
  std::map<std::string, std::shared_ptr<FolderLocks>> locks_;  // by folder
  // What the units since the last takeSaveRecovery finished or undid of other units' leftovers
  // (completed or undone); the leftovers kept as found that the last unit was refused for, or
  // that it went on beside (empty when there were none).
  RecoveryReport resolvedBySaves_;
  std::vector<std::string> refusedFor_;
  std::vector<std::string> keptBeside_;
};

}  // namespace kv6
