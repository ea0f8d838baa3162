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

}  // namespace

// Writes all bytes to an open file. 0 or an error number (a write that makes no progress
// counts as a full disk); the file stays open either way.
int writeAllBytes(int fd, std::string_view bytes) {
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
  // Straight into the string: room for the size the file has and a byte more, so that its end
  // is seen without a buffer of its own (64 KB of stack, two pages faulted in); a file that
  // grows while it is read is read on.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(std::max<std::size_t>(2 * got, 4096));
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = diskErrorOf(errno);
      ::close(fd);
      bytes.clear();
      return e;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return err::ok;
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
  if (int e = writeAllBytes(fd, bytes)) {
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

FileStamp FolderDisk::stampOf(std::string_view path) {
  // Read as it is on the host, without counting as a read of the package (fault tests count).
  auto host = hostPath(path, false);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec)) return stampOfBytes(false, {});
  std::ifstream in(*host, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return stampOfBytes(true, bytes);
}

}  // namespace kv6
