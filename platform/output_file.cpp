#include "platform/output_file.h"

#include "platform/large_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace kv6 {

namespace {

int writeAllTo(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes straight into what is already there: a device (/dev/stdout, a terminal), a named
// pipe or a socket cannot be replaced by a file, and must not be. `create` for the file a
// dangling link leads to.
int writeInPlace(const std::string& path, std::string_view bytes, bool create = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0), 0666);
  if (fd < 0) return errno;
  int e = writeAllTo(fd, bytes);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

}  // namespace

int writeHostFileWhole(const std::string& hostPath, std::string_view bytes) {
  namespace fs = std::filesystem;
  fs::path target(hostPath);
  if (target.filename().empty()) return EISDIR;
  struct stat link{};
  if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A link is kept: the file it leads to is the one replaced.
    std::error_code ec;
    fs::path resolved = fs::canonical(target, ec);
    if (ec) return writeInPlace(hostPath, bytes, true);  // a dangling link: made where it points
    target = resolved;
  }
  // A new file gets the usual permissions; a replaced one keeps its own.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return writeInPlace(target.string(), bytes);
    mode = st.st_mode & 07777;
  }
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  // No fsync: the result can be made again from the data, and what matters here is that a
  // failed write never replaces the target; the rename gives that.
  int e = writeAllTo(fd, bytes);
  if (e == 0 && ::fchmod(fd, mode) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) ::unlink(temp.c_str());
  return e;
}

int writeStandardOutput(std::string_view bytes) {
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
  return writeAllTo(STDOUT_FILENO, bytes);
}

int readHostFile(const std::string& hostPath, std::uintmax_t maxBytes, std::string& bytes,
                 std::uintmax_t& size, std::size_t workPerByte) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st{};
  int e = 0;
  if (::fstat(fd, &st) != 0) e = errno;
  else if (S_ISDIR(st.st_mode)) e = EISDIR;
  else if (!S_ISREG(st.st_mode)) e = EINVAL;
  if (e == 0) {
    size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) e = EFBIG;
  }
  if (e == 0) {
    // Read straight into the string, at the size the file has; a file that grows while it is
    // read is read on (in steps) and still held to the bound.
    if (workPerByte > 0) reserveLargePageHeap(static_cast<std::size_t>(size) * workPerByte);
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        char probe[4096];
        const ssize_t n = ::read(fd, probe, sizeof probe);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          e = errno;
          break;
        }
        if (n == 0) break;
        bytes.append(probe, static_cast<std::size_t>(n));
        got = bytes.size();
      } else {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          e = errno;
          break;
        }
        if (n == 0) break;  // the file got shorter
        got += static_cast<std::size_t>(n);
      }
      if (got > maxBytes) {
        size = got;
        e = EFBIG;
        break;
      }
    }
    bytes.resize(got);
  }
  ::close(fd);
  return e;
}

}  // namespace kv6
