/*
 * Starts a program in a child process, waits for it to end and hands back its status with what it
 * wrote. Both outputs go to files in a fresh scratch folder, not pipes, so a child that writes a
 * lot cannot block while the parent waits. The files are read after the wait, then the folder is
 * removed.
 */
#include "tests/cli/run_binary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace kv6::test {

namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

fs::path builtProgram(const std::string& name) { return fs::path(KV6_BINARY_DIR) / name; }

BinaryRun runBinary(const fs::path& program, const std::vector<std::string>& args,
                    const fs::path& folder, const std::vector<std::string>& env) {
  BinaryRun run;
  char pattern[] = "/tmp/kv6run-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) return run;
  const fs::path scratch = made;
  const std::string outPath = (scratch / "out").string();
  const std::string errPath = (scratch / "err").string();

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, so words must not grow or change before the
  // spawn.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> envWords;
  // The "=" in each prefix keeps variables such as TERMINFO. A date set in the caller's shell is
  // dropped, so only env can supply one.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TERM=", 5) != 0 && std::strncmp(*e, "KV6_STATUS_DATE=", 16) != 0)
      envWords.emplace_back(*e);
  envWords.insert(envWords.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& w : envWords) envp.push_back(w.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The program starts in `folder`: chdir around the spawn (tests run one at a time).
  const fs::path before = fs::current_path();
  // A relative program path is looked up from here, not from the caller's folder.
  fs::current_path(folder);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGPIPE (13) gives 141, as a shell reports it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return run;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // "a\n\nb" gives "a" and an empty line; "b" has no newline and is dropped.
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(text.substr(from, nl - from));
  return lines;
}

}  // namespace kv6::test
