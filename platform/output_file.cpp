#include "platform/output_file.h"

#include "platform/large_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// The new file of the output being made, removed when the process is ended by a signal before
// the output is complete (Ctrl+C, Ctrl+\, a closed terminal, kill), so that nothing is left
// beside the target. The handler does only what a signal handler may (unlink, sigaction, raise): it puts
// back what the signal did before and raises it again, so the process ends as it would have.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
std::array<char, 4096> gPendingTemp{};
volatile std::sig_atomic_t gPending = 0;
std::array<struct sigaction, kEndingSignals.size()> gBefore{};
std::array<bool, kEndingSignals.size()> gCaught{};

extern "C" void removePendingTemp(int sig) {
  if (gPending) ::unlink(gPendingTemp.data());
  gPending = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == sig && gCaught[i]) ::sigaction(sig, &gBefore[i], nullptr);
  ::raise(sig);  // delivered once this handler returns, as the signal was before
}

// Only one output at a time is watched (a command writes one); a signal the process ignores
// (nohup) stays ignored.
bool watchTemp(const std::string& temp) {
  if (gPending || temp.size() >= gPendingTemp.size()) return false;
  std::copy(temp.begin(), temp.end(), gPendingTemp.begin());
  gPendingTemp[temp.size()] = '\0';
  gPending = 1;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    gCaught[i] = false;
    if (::sigaction(kEndingSignals[i], nullptr, &gBefore[i]) != 0 || gBefore[i].sa_handler == SIG_IGN) continue;
    struct sigaction on{};
    on.sa_handler = removePendingTemp;
    sigemptyset(&on.sa_mask);
    gCaught[i] = ::sigaction(kEndingSignals[i], &on, nullptr) == 0;
  }
  return true;
}

void unwatchTemp() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (gCaught[i]) ::sigaction(kEndingSignals[i], &gBefore[i], nullptr);
  gCaught.fill(false);
  gPending = 0;
}

// Follows the link `path` and the links it leads to, as the system does when it opens the
// path, to the name at the end of them: a file, or nothing yet (a dangling link). Returns 0
// or the errno value (ELOOP for links in a circle).
int endOfLinks(std::filesystem::path& path) {
  namespace fs = std::filesystem;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) return ec.value();
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return ELOOP;
}

// The descriptor a path names as the system's own names for the process's open descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), or -1.
int namedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    int fd = 0;
    for (std::size_t i = folder.size(); i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9' || fd > 100000) return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return fd;
  }
  return -1;
}

}  // namespace

bool sameHostFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

HostFileOutput::~HostFileOutput() { discard(); }

void HostFileOutput::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  if (watched_) unwatchTemp();
  watched_ = false;
}

int HostFileOutput::open(const std::string& hostPath) {
  namespace fs = std::filesystem;
  discard();
  error_ = 0;
  fs::path target(hostPath);
  if (target.filename().empty()) return EISDIR;
  // Written straight into what is already there: a device (/dev/stdout, a terminal), a named
  // pipe or a socket cannot be replaced by a file, and must not be.
  auto inPlace = [this](const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
  };
  // One of the process's own descriptors by name (-o /dev/stdout): written through that
  // descriptor, at its place and with its append mode, as '-' writes standard output. Its file
  // is never replaced: a `{ ...; kv6c ... -o /dev/stdout; ...; } > file` or `>> log` around the
  // command keeps what the others wrote.
  if (const int named = namedDescriptor(hostPath); named >= 0) {
    fd_ = ::fcntl(named, F_DUPFD_CLOEXEC, 3);
    return fd_ < 0 ? errno : 0;
  }
  struct stat link{};
  if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A link is kept: the file it leads to is the one replaced, or made (a dangling link), in
    // the same way as any other file, whole or not at all. A link to what is not a file is
    // written through (/dev/stdout, whose link may lead to a pipe that has no name).
    struct stat through{};
    if (::stat(target.c_str(), &through) != 0) {
      if (errno != ENOENT) return errno;
      if (const int e = endOfLinks(target); e != 0) return e;
    } else if (!S_ISREG(through.st_mode) && !S_ISDIR(through.st_mode)) {
      return inPlace(hostPath);
    } else {
      std::error_code ec;
      fs::path resolved = fs::canonical(target, ec);
      if (ec) return ec.value();
      target = resolved;
    }
  }
  // A new file gets the usual permissions; a replaced one keeps its own.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return inPlace(target.string());
    // A file its owner made read-only is not replaced behind their back, though the folder
    // would let the rename through (the shell's > refuses it too).
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    mode = st.st_mode & 07777;
  }
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The new file's name is the target's with a dot before and six letters after, cut so that
  // it stays within a name's 255 bytes whatever the target's length.
  constexpr std::size_t kNameRoom = 255 - 8;
  const std::string name = target.filename().string().substr(0, kNameRoom);
  std::string temp = (folder / ("." + name + ".XXXXXX")).string();
  fd_ = ::mkstemp(temp.data());
  if (fd_ < 0) return errno;
  temp_ = std::move(temp);
  watched_ = watchTemp(temp_);
  target_ = target.string();
  mode_ = mode;
  return 0;
}

void HostFileOutput::write(std::string_view bytes) {
  if (error_ == 0 && fd_ >= 0) error_ = writeAllTo(fd_, bytes);
}

int HostFileOutput::finish() {
  if (fd_ < 0) return error_ != 0 ? error_ : EBADF;
  int e = error_;
  if (!temp_.empty()) {
    if (e == 0 && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) e = errno;
    // On the disk before the name moves, so that a crash leaves the old file or the new one.
    if (e == 0 && ::fsync(fd_) != 0) e = errno;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (!temp_.empty() && e == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e == 0) temp_.clear();  // renamed: the target now
  discard();
  return e;
}

int writeHostFileWhole(const std::string& hostPath, std::string_view bytes) {
  HostFileOutput file;
  if (const int e = file.open(hostPath); e != 0) return e;
  file.write(bytes);
  return file.finish();
}

void holdClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one: the ones below it are open.
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int writeStandardOutput(std::string_view bytes) {
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
  return writeAllTo(STDOUT_FILENO, bytes);
}

int readHostFile(const std::string& hostPath, std::uintmax_t maxBytes, HostFileBytes& bytes,
                 std::uintmax_t& size, std::size_t workPerByte) {
  const bool standardInput = hostPath == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st{};
  int e = 0;
  if (::fstat(fd, &st) != 0) e = errno;
  else if (S_ISDIR(st.st_mode)) e = EISDIR;
  else if (S_ISBLK(st.st_mode)) e = EINVAL;
  // A pipe, a named pipe or a character device is read as it comes, to its end or the bound.
  const bool stream = e == 0 && !S_ISREG(st.st_mode);
  if (e == 0) {
    size = stream ? 0 : static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) e = EFBIG;
  }
  if (e == 0) {
    // Read straight into room of the size the file has, left as it is until the file fills it;
    // a file that grows while it is read is read on (in steps) and still held to the bound.
    if (workPerByte > 0) reserveLargePageHeap(static_cast<std::size_t>(size) * workPerByte);
    std::size_t room = static_cast<std::size_t>(size);
    std::unique_ptr<char[]> held = std::make_unique_for_overwrite<char[]>(room);
    std::size_t got = 0;
    for (;;) {
      if (got == room) {
        char probe[4096];
        const ssize_t n = ::read(fd, probe, sizeof probe);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          e = errno;
          break;
        }
        if (n == 0) break;
        // The file grew: room for as much again as it holds now.
        room = std::max(2 * room, got + static_cast<std::size_t>(n));
        std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(room);
        std::copy_n(held.get(), got, larger.get());
        held = std::move(larger);
        std::copy_n(probe, static_cast<std::size_t>(n), held.get() + got);
        got += static_cast<std::size_t>(n);
      } else {
        const ssize_t n = ::read(fd, held.get() + got, room - got);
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
    bytes.bytes_ = std::move(held);
    bytes.size_ = got;
    if (stream && e == 0) size = got;
  }
  if (!standardInput) ::close(fd);
  return e;
}

}  // namespace kv6
