// kv6_copy FOLDER: one copy of the package run headless in FOLDER (its working folder, drive A)
// from a cold start of the main menu program, typed at line by line from standard input, for
// the tests of two copies on one folder. Each line is keys ("\r" RETURN, "\e" ESC, "\t" TAB,
// "\\" a backslash, "\f1" ... "\f0" the function keys F1 ... F10). When the package waits
// for a key and the keys given are used up, the copy prints
//   row24 TEXT      row 24 of the screen
//   ready
// and reads the next line. At the end of its input the copy ends (exit status 0), as a copy
// whose terminal was closed. KV6_PAUSE_AT_STEP=N: the process stops itself (SIGSTOP) just
// before the Nth step of a save, until it is continued.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>

#include "package/programs.h"
#include "common/program.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"

namespace {

class LineKeys : public kv6::KeySource {
 public:
  void watch(const kv6::TextScreen& screen) { screen_ = &screen; }
  std::optional<kv6::Key> poll() override {
    if (keys_.empty()) return std::nullopt;
    return take();
  }
  kv6::Key wait() override {
    while (keys_.empty()) {
      std::printf("row24 %s\nready\n", screen_ ? screen_->rowText(24).c_str() : "");
      std::fflush(stdout);
      std::string line;
      if (!std::getline(std::cin, line)) throw kv6::NoMoreKeys();
      add(line);
    }
    return take();
  }

 private:
  kv6::Key take() {
    kv6::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void add(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      // "\f7": the function key F7 ("\f0" is F10).
      if (c == '\\' && i + 2 < line.size() && line[i + 1] == 'f' &&
          line[i + 2] >= '0' && line[i + 2] <= '9') {
        const int n = line[i + 2] == '0' ? 10 : line[i + 2] - '0';
        keys_.push_back(kv6::Key::ext(kv6::scan::fn(n)));
        i += 2;
        continue;
      }
      if (c == '\\' && i + 1 < line.size()) {
        const char e = line[++i];
        c = e == 'r' ? '\r' : e == 'e' ? '\x1b' : e == 't' ? '\t' : e;
      }
      keys_.push_back(kv6::Key::chr(static_cast<uint8_t>(c)));
    }
  }
  const kv6::TextScreen* screen_ = nullptr;
  std::deque<kv6::Key> keys_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv6_copy FOLDER\n");
    return 2;
  }
  kv6::FolderDisk disk{std::filesystem::path(argv[1])};
  if (const char* n = std::getenv("KV6_PAUSE_AT_STEP")) disk.pauseAtStep(std::atoi(n));
  kv6::HeadlessDisplay display;
  LineKeys keys;
  kv6::FixedClock clock;
  kv6::SpoolDevices devices(disk);
  kv6::Machine machine(display, keys, disk, clock, devices);
  keys.watch(machine.screen);
  kv6::SessionState session;
  kv6::ScriptChannel script;
  kv6::Context ctx{session, machine, script};
  try {
    kv6::runPrograms(kv6::packagePrograms(), "KV6C", ctx);
  } catch (const kv6::NoMoreKeys&) {
  }
  std::printf("row24 %s\nended\n", machine.screen.rowText(24).c_str());
  return 0;
}
