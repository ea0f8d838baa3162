#pragma once
// Runs a built executable as a script or a package manager would: no terminal (stdin from
// /dev/null, stdout and stderr to files), TERM unset, in a given folder.
#include <filesystem>
#include <string>
#include <vector>

namespace kv6::test {

struct BinaryRun {
  int status = -1;  // exit status, 128 + n for signal n, -1 when it could not start
  std::string out;
  std::string err;
};

// `program` is a path; `env` entries ("NAME=value") are added to the environment with TERM
// removed.
BinaryRun runBinary(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder = std::filesystem::current_path(),
                    const std::vector<std::string>& env = {});

// The built kv6c or kv6d of this build.
std::filesystem::path builtProgram(const std::string& name);

// The lines of what a run wrote (on stderr, say), each without its "\n"; a last line without
// one is left out.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace kv6::test
