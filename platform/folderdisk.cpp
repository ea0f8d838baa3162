#include "platform/folderdisk.h"

#include "platform/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <system_error>

namespace kv6 {

namespace fs = std::filesystem;

namespace {

int errorOf(const std::error_code& ec) { return diskErrorOf(ec.value()); }

bool allowedNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view extra = "_-$#&@!%(){}'~^`";
  return extra.find(c) != std::string_view::npos;
}

// Writes all bytes to an open file. 0 or an error number (a write that makes no progress
// counts as a full disk); the file stays open either way.
int writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? diskErrorOf(errno) : err::diskFull;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return err::ok;
}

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

int diskErrorOf(int errnoValue) {
  switch (errnoValue) {
    case 0: return err::ok;
    case ENOENT: case ENOTDIR: return err::fileNotFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EBUSY:
      return err::permissionDenied;
    // A folder that holds the name of a file to be written: a disk error for the user to put
    // right, not a write-protected disk.
    case EISDIR: return err::deviceIO;
    case ENOSPC: case EDQUOT: case EFBIG: return err::diskFull;
    case EMFILE: case ENFILE: return err::tooManyFiles;
    case ENAMETOOLONG: case EINVAL: case ELOOP: return err::badFileName;
    case EEXIST: case ENOTEMPTY: return err::fileExists;
    case ENXIO: case ENODEV: case ENOMEDIUM: case ESTALE: case ENOTCONN: case EHOSTDOWN:
      return err::diskNotReady;
    default: return err::deviceIO;  // EIO and anything else the host may report
  }
}

std::string FileName::text() const {
  std::string out;
  if (drive) {
    out.push_back(drive);
    out.push_back(':');
  }
  out += name;
  if (!ext.empty()) out += "." + ext;
  return out;
}

std::optional<FileName> parseFileName(std::string_view text) {
  FileName f;
  if (text.size() >= 2 && text[1] == ':') {
    char d = upperAscii(text[0]);
    if (d < 'A' || d > 'Z') return std::nullopt;
    f.drive = d;
    text.remove_prefix(2);
  }
  auto dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  for (char c : base)
    if (!allowedNameChar(c)) return std::nullopt;
  for (char c : ext)
    if (!allowedNameChar(c)) return std::nullopt;  // a second dot is refused here too
  f.name = upperAscii(base);
  f.ext = upperAscii(ext);
  return f;
}

FolderDisk::FolderDisk(fs::path root) : root_(std::move(root)) {}

void FolderDisk::failAt(DiskOp op, int nth, int error, bool persistent) {
  faults_.push_back(Fault{op, counts_[static_cast<int>(op)] + nth, error, persistent});
}

int FolderDisk::step(DiskOp op) {
  int n = ++counts_[static_cast<int>(op)];
  for (const Fault& f : faults_)
    if (f.op == op && (n == f.at || (f.persistent && n > f.at))) return f.error;
  return 0;
}

fs::path FolderDisk::driveFolder(char drive, bool create) {
  if (drive == 0 || drive == currentDrive()) return root_;
  fs::path dir = root_ / std::string(1, drive);
  std::error_code ec;
  // An existing folder of either case serves as the drive.
  fs::path lower = root_ / std::string(1, static_cast<char>(drive - 'A' + 'a'));
  if (!fs::is_directory(dir, ec) && fs::is_directory(lower, ec)) return lower;
  if (create) fs::create_directories(dir, ec);
  return dir;
}

std::optional<fs::path> FolderDisk::hostPath(std::string_view path, bool forWriting) {
  auto name = parseFileName(path);
  if (!name) return std::nullopt;
  fs::path dir = driveFolder(name->drive, forWriting);
  std::string wanted = name->name + (name->ext.empty() ? "" : "." + name->ext);
  fs::path exact = dir / wanted;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  // Look-up ignores case: the first entry in directory order whose name matches.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (upperAscii(it->path().filename().string()) == wanted) return it->path();
  }
  return exact;
}

std::string FolderDisk::hostFileName(std::string_view path) {
  auto host = hostPath(path, false);
  return host ? host->string() : std::string();
}

int FolderDisk::readFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Read)) return e;
  // Opened without waiting, so that a named pipe in the file's place cannot hold the package
  // in open(); only a regular file is read.
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return diskErrorOf(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return err::fileNotFound;  // a folder, a named pipe or a device is not a file of the package
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = diskErrorOf(errno);
      ::close(fd);
      bytes.clear();
      return e;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return err::ok;
}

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

int FolderDisk::writeFile(std::string_view path, std::string_view bytes) {
  if (!parseFileName(path)) return err::badFileName;
  auto host = hostPath(path, true);
  if (!host) return err::badFileName;
  return writeWhole(*host, bytes);  // one Write step
}

int FolderDisk::appendFile(std::string_view path, std::string_view bytes) {
  if (!parseFileName(path)) return err::badFileName;
  if (int e = step(DiskOp::Append)) return e;
  auto host = hostPath(path, true);
  if (!host) return err::badFileName;
  // Not waiting in open() for a reader of a named pipe; only a regular file is appended to.
  int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return errno == ENXIO ? err::deviceIO : diskErrorOf(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return err::deviceIO;  // like a folder in the file's place: a disk error to put right
  }
  // A failed append takes back what it managed to write, so that the operation repeated after
  // the disk trouble does not leave half a line in front of the whole one.
  const off_t oldSize = ::lseek(fd, 0, SEEK_END);
  if (int e = writeAll(fd, bytes)) {
    if (oldSize >= 0 && ::ftruncate(fd, oldSize) != 0) e = diskErrorOf(errno);
    ::close(fd);
    return e;
  }
  if (::close(fd) != 0) return diskErrorOf(errno);
  return err::ok;
}

int FolderDisk::exists(std::string_view path) {
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Exists)) return e;
  std::error_code ec;
  return fs::is_regular_file(*host, ec) ? err::ok : err::fileNotFound;
}

int FolderDisk::list(char drive, std::string_view ext, std::vector<std::string>& names) {
  names.clear();
  char d = upperAscii(drive);
  if (drive != 0 && (d < 'A' || d > 'Z')) return err::badFileName;
  std::string wantedExt = upperAscii(ext);
  if (wantedExt.size() > 3) return err::badFileName;
  for (char c : wantedExt)
    if (!allowedNameChar(c)) return err::badFileName;
  if (int e = step(DiskOp::List)) return e;
  fs::path dir = driveFolder(drive ? d : 0, false);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return err::ok;
  std::set<std::string> seen;  // two host files differing in case only are one name here
  auto it = fs::directory_iterator(dir, ec);
  if (ec) return errorOf(ec);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return errorOf(ec);
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    auto parsed = parseFileName(it->path().filename().string());
    if (!parsed || parsed->ext != wantedExt) continue;
    std::string name = parsed->name + "." + parsed->ext;
    if (seen.insert(name).second) names.push_back(name);
  }
  return err::ok;
}

int FolderDisk::rename(std::string_view from, std::string_view to) {
  if (!parseFileName(from) || !parseFileName(to)) return err::badFileName;
  if (int e = step(DiskOp::Rename)) return e;
  auto src = hostPath(from, false);
  auto dst = hostPath(to, true);
  if (!src || !dst) return err::badFileName;
  std::error_code ec;
  if (!fs::is_regular_file(*src, ec)) return err::fileNotFound;
  // Renaming onto another existing file would destroy it: refused as the PC refuses it.
  if (fs::exists(*dst, ec) && !fs::equivalent(*src, *dst, ec)) return err::fileExists;
  fs::path target = dst->parent_path() / upperAscii(dst->filename().string());
  fs::rename(*src, target, ec);
  return ec ? errorOf(ec) : err::ok;
}

int FolderDisk::remove(std::string_view path) {
  auto host = hostPath(path, false);
  if (!host) return err::badFileName;
  if (int e = step(DiskOp::Remove)) return e;
  std::error_code ec;
  if (!fs::is_regular_file(*host, ec)) return err::fileNotFound;
  fs::remove(*host, ec);
  return ec ? errorOf(ec) : err::ok;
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
}

// Two steps: the write of the whole file, then its sync.
int FolderDisk::stepWrite(const fs::path& path, std::string_view bytes, unsigned mode) {
  stepTaken();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return diskErrorOf(errno);
  if (int e = writeAll(fd, bytes)) {
    ::close(fd);
    return e;
  }
  stepTaken();
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int e = diskErrorOf(errno);
    ::close(fd);
    return e;
  }
  if (::close(fd) != 0) return diskErrorOf(errno);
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
  const unsigned mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
  return stepWrite(to, bytes, mode);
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

std::string relativeText(const fs::path& p, const fs::path& root) {
  return fs::relative(p, root).generic_string();
}

}  // namespace

int FolderDisk::commitChanges(std::vector<Change>& changes) {
  std::vector<fs::path> targets;
  for (const Change& c : changes) targets.push_back(c.target);
  const std::vector<fs::path> dirs = foldersOf(targets);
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
    c.temp = freeName(c.target.parent_path(), "TMP", next);
    int e = c.kind == Change::Kind::write ? step(DiskOp::Write) : 0;
    if (!e) e = writable(c.target);
    if (!e && c.kind == Change::Kind::write) {
      mode_t mode = 0666;
      struct stat st{};
      if (::stat(c.target.c_str(), &st) == 0) mode = st.st_mode & 07777;
      e = stepWrite(c.temp, c.bytes, mode);
    }
    if (!e && c.kind == Change::Kind::link) e = stepLink(c.from, c.temp);
    if (e) {
      if (c.kind == Change::Kind::write) ::unlink(c.temp.c_str());  // a part-written file
      c.temp.clear();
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
    c.backup = freeName(c.target.parent_path(), "BAK", next);
    if (int e = stepLink(c.target, c.backup)) {
      c.backup.clear();
      return removeTemporaries(), e;
    }
    c.hadOld = true;
  }
  if (int e = syncFolders()) return removeTemporaries(), e;

  // 3. The journal: the commit point.
  const fs::path journalDir = dirs.front();
  const fs::path journal = journalDir / std::string(kJournal);
  if (present(journal) || present(journalDir / std::string(kUndoJournal))) {
    recoverFolder(journalDir);  // an earlier unit's journal in the way
    if (present(journal) || present(journalDir / std::string(kUndoJournal)))
      return removeTemporaries(), err::fileExists;
  }
  std::ostringstream text;
  text << kJournalHead << '\n';
  for (const Change& c : changes)
    text << static_cast<char>(c.kind) << '\t' << (c.hadOld ? 1 : 0) << '\t'
         << relativeText(c.target, root_) << '\t'
         << (c.temp.empty() ? "-" : relativeText(c.temp, root_)) << '\t'
         << (c.backup.empty() ? "-" : relativeText(c.backup, root_)) << '\n';
  text << kJournalEnd << '\n';
  const fs::path journalNew = journalDir / std::string(kJournalNew);
  int e = stepWrite(journalNew, text.str(), 0666);
  if (!e) e = stepRename(journalNew, journal);
  if (!e) e = stepSyncFolder(journalDir);
  if (e) {
    ::unlink(journalNew.c_str());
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

int FolderDisk::replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, bytes] : files)
    if (!parseFileName(path)) return err::badFileName;
  std::vector<Change> changes;
  for (const auto& [path, bytes] : files) {
    auto host = hostPath(path, true);
    if (!host) return err::badFileName;
    Change c;
    c.kind = Change::Kind::write;
    c.target = *host;
    c.bytes = bytes;
    changes.push_back(std::move(c));
  }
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
  std::error_code ec;
  for (const std::string& path : paths) {
    auto host = hostPath(path, false);
    if (!host) return err::badFileName;
    if (!fs::is_regular_file(*host, ec)) continue;
    Change c;
    c.kind = Change::Kind::remove;
    c.target = *host;
    changes.push_back(c);
  }
  if (changes.empty()) return err::fileNotFound;
  return commitChanges(changes);
}

int Disk::renameFiles(const std::vector<std::pair<std::string, std::string>>& moves) {
  for (const auto& [from, to] : moves)
    if (int e = rename(from, to)) return e;
  return err::ok;
}

int Disk::removeFiles(const std::vector<std::string>& paths) {
  int removed = 0;
  for (const std::string& path : paths) {
    if (exists(path) != err::ok) continue;
    if (int e = remove(path)) return e;
    ++removed;
  }
  return removed > 0 ? err::ok : err::fileNotFound;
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

}  // namespace

RecoveryReport FolderDisk::recoverFolder(const fs::path& dir) {
  using O = RecoveryReport::Outcome;
  RecoveryReport report;
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (isLeftoverName(it->path().filename().string())) leftovers.push_back(it->path());
  if (leftovers.empty()) return report;
  std::sort(leftovers.begin(), leftovers.end());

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
    for (const JournalEntry& e : entries) {
      if (e.kind == 'R') stepUnlink(e.target);
      else if (present(e.temp)) stepRename(e.temp, e.target);
    }
    syncAll(entries);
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
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const JournalEntry& e = *it;
      if (e.hadOld) {
        if (!present(e.backup)) {
          // already back
        } else if (sameFile(e.backup, e.target)) {
          stepUnlink(e.backup);
        } else {
          stepRename(e.backup, e.target);
        }
      } else if (e.kind != 'R' && !present(e.temp)) {
        stepUnlink(e.target);  // the new file had been moved into place
      }
      if (!e.temp.empty()) stepUnlink(e.temp);
    }
    syncAll(entries);
    stepUnlink(undo);
    stepSyncFolder(dir);
    return {O::undone, targetsOf(entries)};
  }
  // Before the commit point: the old files stand. Temporaries go; a backup goes only while it
  // is a second name of a file still there (a backup that is the only name of its file is
  // kept: it is all that is left of something).
  std::vector<fs::path> unresolved;
  bool removed = false;
  for (const fs::path& f : leftovers) {
    struct stat st{};
    const bool backup = f.filename().string().compare(0, 7, "~KV6BAK") == 0;
    if (backup && (::lstat(f.c_str(), &st) != 0 || st.st_nlink < 2)) {
      unresolved.push_back(f);
      continue;
    }
    stepUnlink(f);
    removed = true;
  }
  if (removed) stepSyncFolder(dir);
  if (!unresolved.empty()) return keep(unresolved);
  return {O::undone, {}};
}

RecoveryReport FolderDisk::recoverUnfinished() {
  RecoveryReport report;
  std::error_code ec;
  merge(report, recoverFolder(root_));
  for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 1 || !it->is_directory(ec)) continue;
    const char d = upperAscii(name[0]);
    if (d < 'A' || d > 'Z') continue;
    merge(report, recoverFolder(it->path()));
  }
  return report;
}

}  // namespace kv6
