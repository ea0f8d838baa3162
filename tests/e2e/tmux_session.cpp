/*
 * Runs a shell command in a detached tmux server of its own and lets a test type into it, read its
 * screen and learn how it ended. The constructor starts the server, the other methods reach it
 * through its socket name, and each tmux call is a separate process run by runProgram. The pane's
 * shell reports through files in the session's folder: stty.before, exit.status and finally
 * stty.after. waitForExit watches for the last of these, so exitStatus and modesRestored have
 * their answers only once it has returned true.
 */
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace kv6::e2e {

namespace fs = std::filesystem;

namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Steady time, so that a change of the system clock cannot stretch or cut short a timeout.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Gives the exit code, or -1 when the pipe or the spawn fails or a signal ended the program. *out
// gets standard output whatever the exit code, but stays untouched if nothing was started.
// Standard error is not caught.
int runProgram(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end must be closed by now, or the read below would never see the end of the
  // output. Reading comes before waitpid because a child that fills the pipe blocks until someone
  // empties it.
  std::string text;
  if (rc == 0) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(pipeFds[0]);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool tmuxAvailable() {
  std::string out;
  return runProgram({"tmux", "-V"}, &out) == 0 && out.rfind("tmux", 0) == 0;
}

std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

TmuxSession::TmuxSession(const std::filesystem::path& dir, const std::string& shellCommand,
                         int cols, int rows)
    : dir_(dir) {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, the counter the sessions within
  // one program.
  socket_ = "kv6e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::string d = shellQuote(dir.string());
  // The shell catches SIGINT (a handler, which the command does not inherit, unlike an ignore),
  // so Ctrl+C ends only the command and the pane stays to be inspected.
  std::string line = "trap : INT; cd " + d + " && stty -g > stty.before; " + shellCommand +
                     "; echo $? > exit.status; stty -g > stty.after.tmp; "
                     "mv stty.after.tmp stty.after; exec sleep 600";
  // The order in the line matters: exit.status is written before stty.after, and mv makes
  // stty.after appear complete, never half written. The sleep keeps the pane open for capture and
  // query after the command has ended.
  std::string out;
  int rc = runProgram({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
                       std::to_string(cols), "-y", std::to_string(rows), "-s", "main", "-e",
                       "LANG=C.UTF-8", line},
                      &out);
  started_ = rc == 0;
  if (!started_) return;
  // The status line would take a row from the pane: 24 left of 25.
  runProgram({"tmux", "-L", socket_, "set-option", "-g", "status", "off"});
  socketPath_ = query("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  if (!started_) return;
  runProgram({"tmux", "-L", socket_, "kill-server"});
  // The server leaves its socket file behind; only a path under a tmux socket folder is removed.
  if (socketPath_.find("/tmux-") != std::string::npos &&
      fs::path(socketPath_).filename() == socket_) {
    std::error_code ec;
    fs::remove(socketPath_, ec);
  }
}

void TmuxSession::closeWindow() { runProgram(tmux({"kill-session", "-t", "main"})); }

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-L", socket_});
  return args;
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) runProgram(tmux({"send-keys", "-t", "main", k}));
}

void TmuxSession::sendText(const std::string& text) {
  // With -l the text is typed letter by letter, so "Enter" is five characters here but a key in
  // sendKeys.
  runProgram(tmux({"send-keys", "-t", "main", "-l", text}));
}

void TmuxSession::resize(int cols, int rows) {
  runProgram(tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y",
                   std::to_string(rows)}));
}

void TmuxSession::copyOutputTo(const std::filesystem::path& file) {
  // With -o, a second call while a copy is running ends it instead of starting another.
  runProgram(tmux({"pipe-pane", "-t", "main", "-o", "cat >> " + shellQuote(file.string())}));
}

void TmuxSession::stopOutputCopy() { runProgram(tmux({"pipe-pane", "-t", "main"})); }

std::string TmuxSession::capture(bool withEscapes) {
  std::string out;
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  if (withEscapes) args.push_back("-e");
  runProgram(tmux(args), &out);
  return out;
}

std::string TmuxSession::query(const std::string& format) {
  std::string out;
  runProgram(tmux({"display-message", "-p", "-t", "main", format}), &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The predicate is tried at least once, even with a timeout of 0, and *last holds the very screen
// it judged. It may ignore the screen and poll something else, such as a file.
bool TmuxSession::waitFor(const std::function<bool(const std::string&)>& pred, int timeoutMs,
                          std::string* last) {
  long long end = nowMs() + timeoutMs;
  for (;;) {
    std::string screen = capture();
    if (last) *last = screen;
    if (pred(screen)) return true;
    if (nowMs() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::waitForText(const std::string& text, int timeoutMs, std::string* last) {
  return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; },
                 timeoutMs, last);
}

bool TmuxSession::waitForExit(int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  while (!std::filesystem::exists(dir_ / "stty.after")) {
    if (nowMs() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int TmuxSession::exitStatus() const {
  std::string s = readText(dir_ / "exit.status");
  // The shell's $? is 128 plus the signal number after a death by signal, so SIGTERM (15) reads as
  // 143. -1 means no status was written.
  return s.empty() ? -1 : std::stoi(s);
}

bool TmuxSession::modesRestored() const {
  std::string before = readText(dir_ / "stty.before");
  // An empty stty.before counts as not restored, so two missing files do not pass as equal.
  return !before.empty() && before == readText(dir_ / "stty.after");
}

}  // namespace kv6::e2e
