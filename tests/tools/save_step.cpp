// kv6_save_step FOLDER OPERATION: runs the real package headless in FOLDER (its working folder,
// drive A) from a cold start of the main menu program and carries out one operation with the
// keys a user types, then prints what the disk counted and the message line:
//   steps N        the system steps of saves taken (see FolderDisk::savingSteps)
//   row24 TEXT     row 24 of the screen when the keys ran out
// Operations: start (the main menu only), save (the project HOUSE saved from the scheduler with
// one task added), saveas (the same saved under the name COPY), copy (project HOUSE copied to
// COPY), rename (HOUSE renamed to VILLA),
// delete (HOUSE deleted), keep (HOUSE opened, a task "Kept by PID" added, then the package
// ended by SIGHUP as a closed terminal ends it: the unsaved edits are kept as a recovery pair).
// With KV6_CRASH_AT_STEP=N in the environment the process kills
// itself just before step N, the way a crash or a power cut stops it; with KV6_PAUSE_AT_STEP=N
// it stops itself there until it is continued (a copy caught in the middle of a save); with
// KV6_FAIL_MOVE=N the Nth move of a file into place fails with an I/O error.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "platform/ending.h"
#include "tests/support/harness.h"

namespace {

// Gives its keys, then reports SIGHUP and a null key, as the terminal's key wait does once the
// handler has recorded the signal.
class KeysThenHangUp : public kv6::KeySource {
 public:
  explicit KeysThenHangUp(std::string_view keys) { keys_.type(keys); }
  std::optional<kv6::Key> poll() override { return std::nullopt; }
  kv6::Key wait() override {
    if (keys_.remaining() > 0) return keys_.wait();
    kv6::askToEnd(SIGHUP);
    return kv6::Key{};
  }

 private:
  kv6::ScriptedKeys keys_;
};

struct Ended {};

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, std::string> keys = {
      {"start", "x"},  // "x" passes the title screen
      {"save", "x4\rHOUSE\r\rA\rNew task\rS\r\r"},
      {"saveas", "x4\rHOUSE\r\rA\rNew task\rS\rCOPY \r"},
      {"copy", "x6\r3C\rHOUSE\tCOPY\r"},
      {"rename", "x6\r3R\rHOUSE\tVILLA\r"},
      {"delete", "x6\r3D\rHOUSE\r"},
      {"keep", "x4\rHOUSE\r\rA\rKept by " + std::to_string(::getpid()) + "\r"},
  };
  if (argc != 3 || !keys.count(argv[2])) {
    std::fprintf(stderr, "usage: kv6_save_step FOLDER start|save|saveas|copy|rename|delete|keep\n");
    return 2;
  }
  kv6::test::Harness h{std::filesystem::path(argv[1])};
  // The print program is not what a save is about: it only records that it was reached.
  const kv6::test::StandInRegistry registry({"KV6P"});
  // KV6_CRASH_AT_STEP=N: killed just before the Nth step of a save.
  if (const char* n = std::getenv("KV6_CRASH_AT_STEP")) h.disk.crashAtStep(std::atoi(n));
  // KV6_PAUSE_AT_STEP=N: stopped (SIGSTOP) just before the Nth step, until continued.
  if (const char* n = std::getenv("KV6_PAUSE_AT_STEP")) h.disk.pauseAtStep(std::atoi(n));
  // KV6_FAIL_MOVE=N: the Nth move of a file into place fails with an I/O error.
  if (const char* n = std::getenv("KV6_FAIL_MOVE"))
    h.disk.failAt(kv6::DiskOp::Rename, std::atoi(n), kv6::err::deviceIO);
  if (std::string(argv[2]) == "keep") {
    KeysThenHangUp source(keys.at(argv[2]));
    kv6::Machine machine(h.display, source, h.disk, h.clock, h.devices);
    kv6::Context ctx{h.session, machine, h.script};
    kv6::setEndingAction([](int) { throw Ended{}; });
    try {
      kv6::runPrograms(kv6::packagePrograms(), "KV6C", ctx);
    } catch (const Ended&) {
    }
    std::printf("steps %d\nrow24 %s\n", h.disk.savingSteps(), machine.screen.rowText(24).c_str());
    return 0;
  }
  h.keys.type(keys.at(argv[2]));
  h.run("KV6C", registry.registry());
  std::printf("steps %d\nrow24 %s\n", h.disk.savingSteps(), h.row(24).c_str());
  return 0;
}
