#pragma once
// Files addressed by drive letter, a name of up to 8 characters and an extension of up to 3.
// Every operation opens, uses and closes its file, and reports failure as the run-time error
// number the programs know.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv6 {

namespace err {
inline constexpr int ok = 0;
inline constexpr int deviceIO = 57;
inline constexpr int fileNotFound = 53;
inline constexpr int fileExists = 58;  // a rename onto a name that is taken
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
}  // namespace err

// A file name of the package's world: optional drive letter, name, optional extension.
struct FileName {
  char drive = 0;    // 'A'..'Z', or 0 for the current drive
  std::string name;  // 1-8 characters, upper case
  std::string ext;   // 0-3 characters, upper case
  std::string text() const;  // "B:NAME.EXT" (drive only when given)
};

// Parses "B:NAME.EXT", "name.ext", "NAME". Refuses path separators, "..", blanks, control
// characters and over-long parts: anything that could reach outside the drive folders.
// A name and an extension are made of letters, digits and  _ - $ # & @ ! % ( ) { } ' ~ ^ `
// (ASCII only); "NAME." is the name without extension.
std::optional<FileName> parseFileName(std::string_view text);

// What the recovery of interrupted saves did, for one line on the message line.
struct RecoveryReport {
  enum class Outcome {
    nothing,    // no save had been interrupted
    completed,  // an interrupted save was finished: every file holds what was being saved
    undone,     // an interrupted save was undone: every file is as it was before it
    kept,       // something left behind could not be resolved: kept as found
  };
  Outcome outcome = Outcome::nothing;
  // completed / undone: the files of the save ("B:HOUSE.KVT"); kept: the files left as found.
  std::vector<std::string> files;
};

// What a file held when it was read, to tell at a save whether anything changed it since.
struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::uint64_t digest = 0;  // FNV-1a of the bytes
  bool operator==(const FileStamp&) const = default;
};
// The stamp of bytes as read (a missing file when `exists` is false).
FileStamp stampOfBytes(bool exists, std::string_view bytes);

// A lock the disk holds for its owner until the last copy of the handle goes; the kernel
// drops it when the process ends in any way.
using LockHandle = std::shared_ptr<void>;

// A claim to edit a file (see Disk::lockForEditing).
struct EditClaim {
  enum class Access {
    editing,        // this copy holds the file's lock: no other copy can edit it
    openElsewhere,  // another copy has it open for editing
    unguarded,      // the folder has no record locks: nothing tells another copy
  };
  Access access = Access::editing;
  LockHandle lock;  // held while access is editing (empty on a disk without other copies)
};

class Disk {
 public:
  virtual ~Disk() = default;
  virtual int readFile(std::string_view path, std::string& bytes) = 0;       // 53 when absent
  virtual int writeFile(std::string_view path, std::string_view bytes) = 0;  // creates or replaces
  virtual int appendFile(std::string_view path, std::string_view bytes) = 0; // creates if absent
  virtual int exists(std::string_view path) = 0;                             // 0, or 53
  // Names "NAME.EXT" matching drive:*.EXT (drive 0 = current), in directory order.
  virtual int list(char drive, std::string_view ext, std::vector<std::string>& names) = 0;
  // Refused with 58 when `to` names another file that exists (a change of case only is fine).
  virtual int rename(std::string_view from, std::string_view to) = 0;
  virtual int remove(std::string_view path) = 0;
  // Replaces several files as one: every file is written completely to a temporary file first,
  // then moved into place in the order given. On failure every target is as it was before.
  virtual int replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) = 0;
  // Renames several files as one (a project's pair): either every file gets its new name or
  // none does. 58 when a new name is taken, 53 when a file to rename is not there.
  virtual int renameFiles(const std::vector<std::pair<std::string, std::string>>& moves);
  // Deletes several files as one; files that are not there are passed over (53 when none is).
  virtual int removeFiles(const std::vector<std::string>& paths);
  // Replaces some files and deletes others as one unit: `files` are written as replaceFiles
  // writes them and the files of `removed` that are there are deleted, all or none (a project
  // saved under a name whose baseline file is not the project's). Files of `removed` that are
  // not there are passed over.
  virtual int replaceAndRemoveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                                    const std::vector<std::string>& removed);
  // Finishes or undoes whatever an interrupted save of this disk left behind (see
  // RecoveryReport). A disk whose saves cannot be interrupted has nothing to do.
  virtual RecoveryReport recoverUnfinished() { return {}; }
  // What the saves since the last call met of other saves' leftovers in their folders, for the
  // screen that made the save to tell (taking it clears it): when the last save was refused
  // (58) because a journal there was kept as found, the files kept (kept); else what the saves
  // finished or undid before they made their own files (completed, undone: the files of those
  // saves); else the leftovers kept as found beside the last save (kept); or nothing.
  virtual RecoveryReport takeSaveRecovery() { return {}; }
  // Finishes or undoes what interrupted saves left in the folders of these files, as a save of
  // them does before it makes its own (and told the same way, by takeSaveRecovery): called
  // before the files are compared with what was read, so that a save another copy had
  // committed before it ended counts as a change on disk. Waits for a save in progress there.
  virtual void resolveBeforeSaving(const std::vector<std::string>& /*paths*/) {}
  // Claims a file ("B:HOUSE.KVP") for editing by this copy of the package, until the claim's
  // lock goes. A disk that no other copy can reach grants every claim.
  virtual EditClaim lockForEditing(std::string_view /*path*/) { return {}; }
  // While the handle lives, no save of several files runs on this disk (in any copy): a
  // reader that holds it reads every file of a set from the same save. Waits for a save in
  // progress to end. Empty when the disk has nothing to wait for.
  virtual LockHandle holdSaves() { return {}; }
  // The stamp of a file as it is now (see FileStamp); taken before a file is read for
  // editing and again before it is saved over.
  virtual FileStamp stampOf(std::string_view path);
  // The letter of the current drive (the working folder).
  virtual char currentDrive() const { return 'A'; }
  // Where a file lives on the host, for handing a finished print job to a host command;
  // "" when the disk has no host files or the name is bad.
  virtual std::string hostFileName(std::string_view /*path*/) { return ""; }
};

}  // namespace kv6
