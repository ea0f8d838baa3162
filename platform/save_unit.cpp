// Saves of several files as one unit, and their recovery after a kill (see below).
#include "platform/folderdisk.h"

#include "platform/ascii.h"
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace kv6 {

namespace fs = std::filesystem;

namespace {

// 70 when an existing file may not be changed (read-only), a disk error when a folder holds
// the name, else 0.
int writable(const fs::path& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return err::ok;  // absent: it will be created
  // A folder, a named pipe or a device in the file's place is never replaced by a file.
  if (!S_ISREG(st.st_mode)) return diskErrorOf(EISDIR);
  if (::access(path.c_str(), W_OK) != 0) return diskErrorOf(errno);
  return err::ok;
}

}  // namespace


// One change of a unit of several files (see "Saves of several files as one unit" below).
struct FolderDisk::Change {
  enum class Kind : char { write = 'W', link = 'L', remove = 'R' };
  Kind kind = Kind::write;
  fs::path target;
  std::string bytes;  // write: the new content
  fs::path from;      // link: the file that takes the target's name
  fs::path temp;      // write, link: the new file under its temporary name
  fs::path backup;    // a second name of the old target while the unit runs
  bool hadOld = false;
  bool done = false;  // moved into place or unlinked
};


// Writes the whole file through a temporary file that is synced and then takes the file's
// place, the folder synced after: a failed write leaves the old contents as they were, and a
// save that has returned survives a power cut.
int FolderDisk::writeWhole(const fs::path& target, std::string_view bytes) {
  std::vector<Change> one(1);
  one[0].kind = Change::Kind::write;
  one[0].target = target;
  one[0].bytes = std::string(bytes);
  return commitChanges(one);
}

// ---- Saves of several files as one unit ----
//
// A unit is a list of changes, each to one target file: a new content written in full, a file
// given the target's name (a rename), or the target deleted. It is carried out so that a kill
// or a power cut at any instant leaves either every old file or, after the recovery at the
// next start, every new one:
//   1. each new content is written to a temporary file ~KV6TMPn.$$$ beside its target and
//      synced; a renamed file gets a second name ~KV6TMPn.$$$ (a hard link);
//   2. each target that exists gets a hard-linked backup ~KV6BAKn.$$$; the folders are synced;
//   3. the journal ~KV6JRNL.$$$ naming every change is written as ~KV6JNEW.$$$, synced, renamed
//      into place and its folder synced: this is the commit point;
//   4. the temporaries are moved over their targets (deleted targets are unlinked), the
//      folders synced;
//   5. the backups are removed, the folders synced; then the journal, and its folder synced.
//      Only then has the save succeeded.
// A failure in step 4 renames the journal to ~KV6UNDO.$$$ (synced) and puts the backups back.
// At the next start, recoverUnfinished finishes a unit whose journal is there (roll forward),
// undoes one whose ~KV6UNDO.$$$ is there, and removes the temporaries and backups of a unit
// that never reached its commit point. A single new content needs no journal: its rename is
// atomic, and a temporary left by a kill is removed at the next start.
//
// Two copies of the package on one folder: a unit holds the save byte of every folder it
// touches alone from its first step to its last (platform/file_lock.h), so two units never
// run in one folder at once, and the recovery at another copy's start leaves a folder alone
// while its save byte is held (the unit's writer is alive). Every temporary, backup and
// journal is created exclusively (O_EXCL, or a link that fails on a name that is taken), so
// that even on a folder without record locks two saves cannot write into each other's files.

namespace {

constexpr std::string_view kJournal = "~KV6JRNL.$$$";
constexpr std::string_view kJournalNew = "~KV6JNEW.$$$";
constexpr std::string_view kUndoJournal = "~KV6UNDO.$$$";
constexpr std::string_view kJournalHead = "KV6 UNIT 1";
constexpr std::string_view kJournalEnd = "END";

bool isLeftoverName(const std::string& name) {
  return name.size() == 12 && name.compare(0, 4, "~KV6") == 0 && name.compare(8, 4, ".$$$") == 0;
}

bool present(const fs::path& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  struct stat sa{}, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The reports of several folders as one: the worst outcome, with the files of that outcome.
void merge(RecoveryReport& into, const RecoveryReport& one) {
  using O = RecoveryReport::Outcome;
  auto rank = [](O o) { return o == O::kept ? 3 : o == O::completed ? 2 : o == O::undone ? 1 : 0; };
  if (one.outcome == O::nothing) return;
  if (rank(one.outcome) > rank(into.outcome)) {
    into.outcome = one.outcome;
    into.files.clear();
  }
  if (one.outcome == into.outcome)
    into.files.insert(into.files.end(), one.files.begin(), one.files.end());
}

// "B:~KV6JRNL.$$$" and "B:~KV6UNDO.$$$", as a report names them.
bool namesAJournal(const std::string& packageName) {
  const std::size_t colon = packageName.find(':');
  const std::string_view file = std::string_view(packageName).substr(colon + 1);
  return file == kJournal || file == kUndoJournal;
}

// A free name ~KV6<stem>n.$$$ in dir, n counted on from `next`.
fs::path freeName(const fs::path& dir, std::string_view stem, int& next) {
  for (;; ++next) {
    fs::path p = dir / ("~KV6" + std::string(stem) + std::to_string(next) + ".$$$");
    if (!present(p)) return ++next, p;
  }
}

}  // namespace

void FolderDisk::stepTaken() {
  ++savingSteps_;
  if (crashAtStep_ > 0 && savingSteps_ == crashAtStep_) ::raise(SIGKILL);
  if (pauseAtStep_ > 0 && savingSteps_ == pauseAtStep_) ::raise(SIGSTOP);
}

// Two steps: the write of the whole file, then its sync. The file is a new one (58 when the
// name is taken); a file that could not be written completely is removed again.
int FolderDisk::stepWrite(const fs::path& path, std::string_view bytes, unsigned mode, bool keepMode) {
  stepTaken();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return diskErrorOf(errno);
  auto fail = [&](int e) {
    ::close(fd);
    ::unlink(path.c_str());
    return e;
  };
  // A file saved over keeps its mode: the umask of the copy that saves it (077, say) must not
  // shut the other users of a shared folder out of it.
  if (keepMode && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(diskErrorOf(errno));
  if (int e = writeAllBytes(fd, bytes)) return fail(e);
  stepTaken();
  if (::fsync(fd) != 0 && errno != EINVAL) return fail(diskErrorOf(errno));
  if (::close(fd) != 0) {
    const int e = diskErrorOf(errno);
    ::unlink(path.c_str());
    return e;
  }
  return err::ok;
}

// A file system without hard links gets a synced copy instead.
int FolderDisk::stepLink(const fs::path& from, const fs::path& to) {
  stepTaken();
  if (::link(from.c_str(), to.c_str()) == 0) return err::ok;
  if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK)
    return diskErrorOf(errno);
  std::ifstream in(from, std::ios::binary);
  if (!in) return err::deviceIO;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct stat st{};
  const bool known = ::stat(from.c_str(), &st) == 0;
  return stepWrite(to, bytes, known ? (st.st_mode & 07777) : 0666, known);
}

int FolderDisk::stepRename(const fs::path& from, const fs::path& to) {
  stepTaken();
  return ::rename(from.c_str(), to.c_str()) == 0 ? err::ok : diskErrorOf(errno);
}

int FolderDisk::stepUnlink(const fs::path& path) {
  stepTaken();
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? err::ok : diskErrorOf(errno);
}

// A sync of the folder makes its renames and unlinks durable. A file system that cannot sync
// a folder (EINVAL) has nothing to sync.
int FolderDisk::stepSyncFolder(const fs::path& dir) {
  stepTaken();
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return diskErrorOf(errno);
  int e = ::fsync(fd) == 0 || errno == EINVAL ? err::ok : diskErrorOf(errno);
  ::close(fd);
  return e;
}

std::string FolderDisk::packageName(const fs::path& host) const {
  fs::path dir = host.parent_path();
  std::string drive = dir == root_ ? std::string(1, currentDrive())
                                   : upperAscii(dir.filename().string());
  return drive + ":" + host.filename().string();
}

namespace {

// The folders the changes touch, each once, in order of first use.
std::vector<fs::path> foldersOf(const std::vector<fs::path>& files) {
  std::vector<fs::path> dirs;
  for (const fs::path& f : files) {
    fs::path d = f.parent_path();
    if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
  }
  return dirs;
}

// The journal names each file by its path below the package's folder as the disk spells it,
// lexically: a drive folder or a file that is a link is named, not followed, so that the
// recovery goes the same way through it (a path resolved through the link would lead out of
// the folder, and a journal naming such a path is not one the recovery follows).
std::string relativeText(const fs::path& p, const fs::path& root) {
  fs::path folder = root.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "/plans/" is "/plans"
  return p.lexically_normal().lexically_relative(folder).generic_string();
}

}  // namespace

std::shared_ptr<FolderLocks> FolderDisk::locksOf(const fs::path& dir) {
  // One lock file object per folder however its path is spelt: two would be two copies.
  std::shared_ptr<FolderLocks>& locks = locks_[(dir / "").lexically_normal().string()];
  if (!locks) locks = std::make_shared<FolderLocks>(dir);
  return locks;
}

std::vector<LockHandle> FolderDisk::holdFoldersForSaving(std::vector<fs::path> dirs) {
  std::sort(dirs.begin(), dirs.end());  // one order for every copy: no two wait for each other
  std::vector<LockHandle> held;
  for (const fs::path& d : dirs) {
    std::shared_ptr<FolderLocks> locks = locksOf(d);
    // A folder without record locks (or one this copy may not change) is saved unlocked.
    if (locks->waitLock(kSaveLockByte, true) == LockOutcome::held)
      held.push_back(std::make_shared<HeldLock>(locks, kSaveLockByte));
  }
  return held;
}

int FolderDisk::commitChanges(std::vector<Change>& changes) {
  std::vector<fs::path> targets;
  for (const Change& c : changes) targets.push_back(c.target);
  const std::vector<fs::path> dirs = foldersOf(targets);
  const std::vector<LockHandle> saving = holdFoldersForSaving(dirs);
  // What a unit of these folders cut off left behind is resolved before this unit makes a
  // single file, as at a start: its writer is gone, since this unit holds the folders. Past
  // its commit point its targets may be half moved, and its journal names temporaries whose
  // names this unit would take again (finishing it later would move this unit's files in
  // their place); before it, its backups would become the only names of the old files once
  // this unit replaces them, and be kept as found at the next start. A folder without record
  // locks is only cleared of a journal, which no save in progress leaves for long.
  const bool holdsAll = saving.size() == dirs.size();
  RecoveryReport resolved;
  for (const fs::path& d : dirs)
    if (holdsAll || present(d / std::string(kJournal)) || present(d / std::string(kUndoJournal)))
      merge(resolved, recoverFolder(d, true));
  // What it did is for the screen that made this save to tell (takeSaveRecovery). A journal
  // kept as found stops this unit before it makes a single file: its own journal could not go
  // past it, and a later finish of that one (once the disk lets it) could move older files
  // over what this unit wrote, even a single file saved without a journal. Other leftovers
  // kept as found (a backup that is the only name of its file) are beside this unit, not in
  // its way.
  refusedFor_.clear();
  keptBeside_.clear();
  if (resolved.outcome == RecoveryReport::Outcome::kept) {
    if (std::any_of(resolved.files.begin(), resolved.files.end(), namesAJournal)) {
      refusedFor_ = resolved.files;
      return err::fileExists;
    }
    keptBeside_ = resolved.files;
  } else {
    merge(resolvedBySaves_, resolved);
  }
  auto syncFolders = [&]() {
    for (const fs::path& d : dirs)
      if (int e = stepSyncFolder(d)) return e;
    return static_cast<int>(err::ok);
  };
  auto removeTemporaries = [&]() {
    for (Change& c : changes) {
      if (!c.temp.empty() && !c.done) stepUnlink(c.temp);
      if (c.hadOld && !c.backup.empty()) stepUnlink(c.backup);
    }
  };

  // 1. The new files under temporary names.
  int next = 0;
  for (Change& c : changes) {
    if (c.kind == Change::Kind::remove) {
      if (int e = step(DiskOp::Remove)) return removeTemporaries(), e;
      if (int e = writable(c.target)) return removeTemporaries(), e;
      continue;
    }
    int e = c.kind == Change::Kind::write ? step(DiskOp::Write) : 0;
    if (!e) e = writable(c.target);
    mode_t mode = 0666;
    struct stat st{};
    const bool replacing = ::stat(c.target.c_str(), &st) == 0;
    if (replacing) mode = st.st_mode & 07777;
    // A name another save took between the look and the creation: the next free one.
    for (int tries = 0; !e && tries < 100; ++tries) {
      c.temp = freeName(c.target.parent_path(), "TMP", next);
      e = c.kind == Change::Kind::write ? stepWrite(c.temp, c.bytes, mode, replacing)
                                        : stepLink(c.from, c.temp);
      if (e != err::fileExists) break;
      e = err::ok;
    }
    if (e) {
      c.temp.clear();  // nothing of this change is on the disk
      return removeTemporaries(), e;
    }
  }

  // One new content alone: its rename is the whole change.
  if (changes.size() == 1 && changes[0].kind == Change::Kind::write) {
    Change& c = changes[0];
    int e = step(DiskOp::Rename);
    if (!e) e = stepRename(c.temp, c.target);
    if (e) return removeTemporaries(), e;
    c.done = true;
    return syncFolders();
  }

  // 2. Backups of the old files, and the folders synced so that every temporary is there.
  for (Change& c : changes) {
    if (!present(c.target)) continue;
    int e = err::fileExists;
    for (int tries = 0; e == err::fileExists && tries < 100; ++tries) {
      c.backup = freeName(c.target.parent_path(), "BAK", next);
      e = stepLink(c.target, c.backup);
    }
    if (e) {
      c.backup.clear();
      return removeTemporaries(), e;
    }
    c.hadOld = true;
  }
  if (int e = syncFolders()) return removeTemporaries(), e;

  // 3. The journal: the commit point.
  const fs::path journalDir = dirs.front();
  const fs::path journal = journalDir / std::string(kJournal);
  // A journal there now came from a copy on a folder without record locks (one kept as found
  // stopped this unit above): this unit does not go past it.
  if (present(journal) || present(journalDir / std::string(kUndoJournal)))
    return removeTemporaries(), err::fileExists;
  std::string text = std::string(kJournalHead) + '\n';
  for (const Change& c : changes) {
    text += static_cast<char>(c.kind);
    text += c.hadOld ? "\t1\t" : "\t0\t";
    text += relativeText(c.target, root_) + '\t';
    text += (c.temp.empty() ? "-" : relativeText(c.temp, root_)) + '\t';
    text += (c.backup.empty() ? "-" : relativeText(c.backup, root_)) + '\n';
  }
  text += std::string(kJournalEnd) + '\n';
  const fs::path journalNew = journalDir / std::string(kJournalNew);
  // A journal begun by a unit killed before its commit point (this unit holds the folder).
  if (!saving.empty() && present(journalNew)) ::unlink(journalNew.c_str());
  int e = stepWrite(journalNew, text, 0666);
  if (!e) e = stepRename(journalNew, journal);
  if (!e) e = stepSyncFolder(journalDir);
  if (e) {
    if (e != err::fileExists) ::unlink(journalNew.c_str());
    if (present(journal)) ::unlink(journal.c_str());
    return removeTemporaries(), e;
  }

  // 4. Into place.
  for (Change& c : changes) {
    if (c.kind == Change::Kind::remove) {
      if (!c.hadOld) continue;
      e = stepUnlink(c.target);
    } else {
      e = step(DiskOp::Rename);
      if (!e) e = stepRename(c.temp, c.target);
    }
    if (e) {
      undoChanges(changes, journal);
      return e;
    }
    c.done = true;
  }
  if ((e = syncFolders())) {
    undoChanges(changes, journal);
    return e;
  }

  // 5. Done: the backups go, then the journal.
  for (Change& c : changes)
    if (c.hadOld) stepUnlink(c.backup);
  syncFolders();
  stepUnlink(journal);
  return stepSyncFolder(journalDir);
}

// Puts the old files back after a failure past the commit point. The journal is renamed to
// the undo journal first, so that a kill during the undo is undone at the next start too.
void FolderDisk::undoChanges(std::vector<Change>& changes, const fs::path& journal) {
  const fs::path undo = journal.parent_path() / std::string(kUndoJournal);
  const bool marked = stepRename(journal, undo) == 0 && stepSyncFolder(undo.parent_path()) == 0;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    Change& c = *it;
    if (c.hadOld) {
      if (sameFile(c.backup, c.target)) stepUnlink(c.backup);
      else stepRename(c.backup, c.target);
    } else if (c.done) {
      stepUnlink(c.target);
    }
    if (!c.temp.empty() && !c.done) stepUnlink(c.temp);
  }
  std::vector<fs::path> targets;
  for (const Change& c : changes) targets.push_back(c.target);
  for (const fs::path& d : foldersOf(targets)) stepSyncFolder(d);
  stepUnlink(marked ? undo : journal);
  stepSyncFolder(journal.parent_path());
}

int FolderDisk::addWrites(const std::vector<std::pair<std::string, std::string>>& files,
                          std::vector<Change>& changes) {
  for (const auto& [path, bytes] : files)
    if (!parseFileName(path)) return err::badFileName;
  for (const auto& [path, bytes] : files) {
    auto host = hostPath(path, true);
    if (!host) return err::badFileName;
    Change c;
    c.kind = Change::Kind::write;
    c.target = *host;
    c.bytes = bytes;
    changes.push_back(std::move(c));
  }
  return err::ok;
}

int FolderDisk::addRemovals(const std::vector<std::string>& paths, std::vector<Change>& changes) {
  std::error_code ec;
  for (const std::string& path : paths) {
    auto host = hostPath(path, false);
    if (!host) return err::badFileName;
    if (!fs::is_regular_file(*host, ec)) continue;
    Change c;
    c.kind = Change::Kind::remove;
    c.target = *host;
    changes.push_back(std::move(c));
  }
  return err::ok;
}

int FolderDisk::replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<Change> changes;
  if (int e = addWrites(files, changes)) return e;
  return commitChanges(changes);
}

int FolderDisk::renameFiles(const std::vector<std::pair<std::string, std::string>>& moves) {
  for (const auto& [from, to] : moves)
    if (!parseFileName(from) || !parseFileName(to)) return err::badFileName;
  std::vector<Change> changes;
  std::error_code ec;
  for (const auto& [from, to] : moves) {
    if (int e = step(DiskOp::Rename)) return e;
    auto src = hostPath(from, false);
    auto dst = hostPath(to, true);
    if (!src || !dst) return err::badFileName;
    if (!fs::is_regular_file(*src, ec)) return err::fileNotFound;
    // Renaming onto another existing file would destroy it: refused as the PC refuses it.
    if (fs::exists(*dst, ec) && !fs::equivalent(*src, *dst, ec)) return err::fileExists;
    Change give;
    give.kind = Change::Kind::link;
    give.target = dst->parent_path() / upperAscii(dst->filename().string());
    give.from = *src;
    changes.push_back(give);
    Change take;  // also for a change of case only: the old spelling goes
    take.kind = Change::Kind::remove;
    take.target = *src;
    changes.push_back(take);
  }
  return commitChanges(changes);
}

int FolderDisk::removeFiles(const std::vector<std::string>& paths) {
  std::vector<Change> changes;
  if (int e = addRemovals(paths, changes)) return e;
  if (changes.empty()) return err::fileNotFound;
  return commitChanges(changes);
}

int FolderDisk::replaceAndRemoveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                                      const std::vector<std::string>& removed) {
  std::vector<Change> changes;
  if (int e = addWrites(files, changes)) return e;
  if (int e = addRemovals(removed, changes)) return e;
  if (changes.empty()) return err::ok;
  return commitChanges(changes);
}


// ---- Recovery ----

namespace {

struct JournalEntry {
  char kind = 0;
  bool hadOld = false;
  fs::path target, temp, backup;
};

// The entries of a journal; false when it is not one this disk wrote in full.
bool readJournal(const fs::path& file, const fs::path& root, std::vector<JournalEntry>& out) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return false;
  while (std::getline(in, line)) {
    if (line == kJournalEnd) return !out.empty();
    std::istringstream fields(line);
    std::string kind, hadOld, target, temp, backup;
    if (!std::getline(fields, kind, '\t') || !std::getline(fields, hadOld, '\t') ||
        !std::getline(fields, target, '\t') || !std::getline(fields, temp, '\t') ||
        !std::getline(fields, backup))
      return false;
    if (kind.size() != 1 || std::string_view("WLR").find(kind[0]) == std::string_view::npos)
      return false;
    for (const std::string* p : {&target, &temp, &backup})
      if (p->find("..") != std::string::npos || (!p->empty() && (*p)[0] == '/')) return false;
    JournalEntry e;
    e.kind = kind[0];
    e.hadOld = hadOld == "1";
    e.target = root / target;
    if (temp != "-") e.temp = root / temp;
    if (backup != "-") e.backup = root / backup;
    if (e.kind != 'R' && e.temp.empty()) return false;
    if (e.hadOld && e.backup.empty()) return false;
    out.push_back(e);
  }
  return false;  // cut short
}

// The names a unit leaves behind in a folder, sorted.
std::vector<fs::path> leftoversIn(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (isLeftoverName(it->path().filename().string())) leftovers.push_back(it->path());
  std::sort(leftovers.begin(), leftovers.end());
  return leftovers;
}

}  // namespace

// The files of `dir` of which a backup among `leftovers` is a second name, by package name.
std::vector<std::string> FolderDisk::twinsOfBackups(const fs::path& dir,
                                                    const std::vector<fs::path>& leftovers) const {
  std::vector<std::pair<dev_t, ino_t>> backups;
  for (const fs::path& f : leftovers) {
    struct stat st{};
    if (f.filename().string().compare(0, 7, "~KV6BAK") == 0 && ::lstat(f.c_str(), &st) == 0 &&
        st.st_nlink >= 2)
      backups.emplace_back(st.st_dev, st.st_ino);
  }
  std::vector<std::string> twins;
  if (backups.empty()) return twins;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    struct stat st{};
    if (isLeftoverName(it->path().filename().string()) || ::lstat(it->path().c_str(), &st) != 0)
      continue;
    if (std::find(backups.begin(), backups.end(), std::make_pair(st.st_dev, st.st_ino)) !=
        backups.end())
      twins.push_back(packageName(it->path()));
  }
  std::sort(twins.begin(), twins.end());
  return twins;
}

RecoveryReport FolderDisk::recoverFolder(const fs::path& dir, bool lockHeld) {
  using O = RecoveryReport::Outcome;
  RecoveryReport report;
  std::vector<fs::path> leftovers = leftoversIn(dir);
  if (leftovers.empty()) return report;
  LockHandle recovering;
  if (!lockHeld) {
    // What another copy's save in progress has made is its own: left alone, and not a word.
    std::shared_ptr<FolderLocks> locks = locksOf(dir);
    const LockOutcome got = locks->tryLock(kSaveLockByte, true);
    if (got == LockOutcome::busy) return report;
    if (got == LockOutcome::held) recovering = std::make_shared<HeldLock>(locks, kSaveLockByte);
    leftovers = leftoversIn(dir);  // a save may have ended since the look
    if (leftovers.empty()) return report;
  }

  auto keep = [&](const std::vector<fs::path>& files) {
    RecoveryReport kept{O::kept, {}};
    for (const fs::path& f : files) kept.files.push_back(packageName(f));
    return kept;
  };
  auto targetsOf = [&](const std::vector<JournalEntry>& entries) {
    std::vector<std::string> names;
    for (const JournalEntry& e : entries) names.push_back(packageName(e.target));
    return names;
  };
  auto syncAll = [&](const std::vector<JournalEntry>& entries) {
    std::vector<fs::path> files{dir / "x"};
    for (const JournalEntry& e : entries) files.push_back(e.target);
    for (const fs::path& d : foldersOf(files)) stepSyncFolder(d);
  };

  const fs::path journal = dir / std::string(kJournal);
  const fs::path undo = dir / std::string(kUndoJournal);
  if (present(journal)) {
    // Past the commit point: every temporary is complete, so the unit is finished.
    std::vector<JournalEntry> entries;
    if (!readJournal(journal, root_, entries)) return keep(leftovers);
    for (const JournalEntry& e : entries)
      if (e.kind != 'R' && !present(e.temp) && !present(e.target)) return keep(leftovers);
    // A move the disk refuses (a file system gone read-only after the crash) leaves the unit
    // unfinished: it is not said to be finished, and its journal stays for the next start.
    bool moved = true;
    for (const JournalEntry& e : entries) {
      if (e.kind == 'R') moved = stepUnlink(e.target) == err::ok && moved;
      else if (present(e.temp)) moved = stepRename(e.temp, e.target) == err::ok && moved;
    }
    syncAll(entries);
    if (!moved) return keep(leftoversIn(dir));
    for (const JournalEntry& e : entries)
      if (e.hadOld) stepUnlink(e.backup);
    syncAll(entries);
    stepUnlink(journal);
    stepSyncFolder(dir);
    return {O::completed, targetsOf(entries)};
  }
  if (present(undo)) {
    // An undo after a failure was under way: every old file goes back.
    std::vector<JournalEntry> entries;
    if (!readJournal(undo, root_, entries)) return keep(leftovers);
    for (const JournalEntry& e : entries)
      if (e.hadOld && !present(e.backup) && !present(e.target)) return keep(leftovers);
    bool restored = true;  // as in the roll forward: a refused move keeps the undo journal
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const JournalEntry& e = *it;
      if (e.hadOld) {
        if (!present(e.backup)) {
          // already back
        } else if (sameFile(e.backup, e.target)) {
          stepUnlink(e.backup);
        } else {
          restored = stepRename(e.backup, e.target) == err::ok && restored;
        }
      } else if (e.kind != 'R' && !present(e.temp)) {
        // the new file had been moved into place
        restored = stepUnlink(e.target) == err::ok && restored;
      }
      if (!e.temp.empty()) stepUnlink(e.temp);
    }
    syncAll(entries);
    if (!restored) return keep(leftoversIn(dir));
    stepUnlink(undo);
    stepSyncFolder(dir);
    return {O::undone, targetsOf(entries)};
  }
  // Before the commit point: the old files stand. The files of the save, for the line that
  // says it was undone: its journal begun in full names them all, else each backup that is a
  // second name of a file names that file (temporaries alone name nothing).
  std::vector<std::string> saveFiles;
  std::vector<JournalEntry> begun;
  if (readJournal(dir / std::string(kJournalNew), root_, begun)) saveFiles = targetsOf(begun);
  else saveFiles = twinsOfBackups(dir, leftovers);
  // Temporaries go; a backup goes only while it is a second name of a file still there (a
  // backup that is the only name of its file is kept: it is all that is left of something).
  std::vector<fs::path> unresolved;
  bool removed = false;
  for (const fs::path& f : leftovers) {
    struct stat st{};
    const bool backup = f.filename().string().compare(0, 7, "~KV6BAK") == 0;
    if (backup && (::lstat(f.c_str(), &st) != 0 || st.st_nlink < 2)) {
      unresolved.push_back(f);
      continue;
    }
    if (stepUnlink(f) != err::ok) unresolved.push_back(f);
    else removed = true;
  }
  if (removed) stepSyncFolder(dir);
  if (!unresolved.empty()) return keep(unresolved);
  return {O::undone, saveFiles};
}

void FolderDisk::resolveBeforeSaving(const std::vector<std::string>& paths) {
  std::vector<fs::path> targets;
  for (const std::string& path : paths)
    if (auto host = hostPath(path, false)) targets.push_back(*host);
  const std::vector<fs::path> dirs = foldersOf(targets);
  // Without every folder's save lock a unit there may be in progress: left to the save.
  const std::vector<LockHandle> saving = holdFoldersForSaving(dirs);
  if (saving.size() != dirs.size()) return;
  // What it keeps as found the save meets again, and decides on.
  for (const fs::path& d : dirs) {
    const RecoveryReport one = recoverFolder(d, true);
    if (one.outcome != RecoveryReport::Outcome::kept) merge(resolvedBySaves_, one);
  }
}

RecoveryReport FolderDisk::takeSaveRecovery() {
  using O = RecoveryReport::Outcome;
  // One line: a refusal first; then files another save changed (or left as they were); then
  // leftovers beside the last save, which every start names again too.
  std::vector<std::string> refused = std::exchange(refusedFor_, {});
  std::vector<std::string> beside = std::exchange(keptBeside_, {});
  if (!refused.empty()) return {O::kept, refused};
  if (resolvedBySaves_.outcome != O::nothing) return std::exchange(resolvedBySaves_, {});
  if (!beside.empty()) return {O::kept, beside};
  return {};
}

RecoveryReport FolderDisk::recoverUnfinished() {
  RecoveryReport report;
  std::error_code ec;
  merge(report, recoverFolder(root_, false));
  for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 1 || !it->is_directory(ec)) continue;
    const char d = upperAscii(name[0]);
    if (d < 'A' || d > 'Z') continue;
    merge(report, recoverFolder(it->path(), false));
  }
  return report;
}

}  // namespace kv6
