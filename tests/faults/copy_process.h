#pragma once
// A copy of the package as a real process (kv6_copy, tests/tools/copy_session.cpp) typed at
// line by line, for the tests of two copies on one folder, and the few helpers they share.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/harness.h"

namespace kv6::test {

inline const std::filesystem::path kCopyProgram =
    std::filesystem::path(KV6_BINARY_DIR) / "kv6_copy";

// The bytes of a host file ("" when it is not there).
inline std::string hostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits up to 10 seconds for a child to end; false (and the child killed) when it does not.
inline bool ended(pid_t pid, int& status) {
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

// One copy of the package (kv6_copy) on a folder.
class Copy {
 public:
  explicit Copy(const std::filesystem::path& folder) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(kCopyProgram.c_str(), kCopyProgram.c_str(), folder.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    waitReady();  // the title screen waits for its key
  }
  ~Copy() {
    if (pid_ <= 0) return;
    if (to_ >= 0) ::close(to_);
    int status = 0;
    ended(pid_, status);
    if (from_ >= 0) ::close(from_);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  // Types a line of keys; returns row 24 once the copy waits for the next key.
  std::string type(const std::string& keys) {
    const std::string line = keys + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return waitReady();
  }
  // Ends the copy with SIGKILL, as a crash or a closed terminal may.
  void kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ::close(to_);
    ::close(from_);
    to_ = from_ = -1;
  }
  bool timedOut() const { return timedOut_; }

 private:
  // Reads lines up to "ready" (or the end), each within 10 seconds; the last row 24 seen.
  std::string waitReady() {
    std::string row24;
    for (;;) {
      std::string line;
      if (!readLine(line)) return row24;
      if (line.rfind("row24 ", 0) == 0) row24 = line.substr(6);
      if (line == "ready" || line == "ended") return row24;
    }
  }
  bool readLine(std::string& line) {
    for (;;) {
      const std::size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return true;
      }
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) {
        timedOut_ = true;
        return false;
      }
      char buf[4096];
      const ssize_t n = ::read(from_, buf, sizeof buf);
      if (n <= 0) return false;
      pending_.append(buf, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string pending_;
  bool timedOut_ = false;
};

// A folder `plans` made in `base` with the sample project, its report definition and the
// screen's output profile, for copies of the package and commands to share.
inline std::filesystem::path samplePlansFolder(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / "plans";
  std::filesystem::create_directories(folder);
  Harness h{folder};
  h.installSampleProject();
  h.install("B/OVERVIEW.KVS", "B:OVERVIEW.KVS");
  h.install("B/SCREEN.KVO", "B:SCREEN.KVO");
  return folder;
}

}  // namespace kv6::test
