#include "platform/spool_devices.h"

#include "platform/ascii.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

extern char** environ;

namespace kv6 {

namespace {

// The device name without its colon, in upper case ("lpt1:" -> "LPT1").
std::string bareDevice(std::string_view name) {
  std::string n = upperAscii(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  return n;
}

// Sends the bytes of a job to a disk file as they come.
class FileChannel : public OutputChannel {
 public:
  FileChannel(Disk& disk, std::string path, SpoolDevices::JobHandler onClose)
      : disk_(disk), path_(std::move(path)), onClose_(std::move(onClose)) {}
  int write(std::string_view bytes) override {
    if (closed_) return err::badFileName;
    return disk_.appendFile(path_, bytes);
  }
  // Hands the job on; a job whose hand-over failed stays open, so closing it again (after the
  // user has seen the device error and pressed RETURN) tries the hand-over again.
  int close() override {
    if (closed_) return err::ok;
    if (int e = onClose_ ? onClose_(path_) : err::ok) return e;
    closed_ = true;
    return err::ok;
  }

 private:
  Disk& disk_;
  std::string path_;
  SpoolDevices::JobHandler onClose_;
  bool closed_ = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DeviceKind deviceKindOf(std::string_view name) {
  std::string n = bareDevice(name);
  if (n == "SCRN") return DeviceKind::Screen;
  if (n == "PRN" || (n.size() == 4 && n.rfind("LPT", 0) == 0 && isDigit(n[3])))
    return DeviceKind::Printer;
  if (n.size() == 4 && n.rfind("COM", 0) == 0 && isDigit(n[3])) return DeviceKind::Serial;
  return DeviceKind::File;
}

bool isKnownDevice(std::string_view name) {
  return deviceKindOf(name) != DeviceKind::File || name.find('.') != std::string_view::npos;
}

std::vector<std::string> splitCommand(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

int runPrintCommand(std::string_view command, const std::string& hostFile) {
  std::vector<std::string> words = splitCommand(command);
  if (words.empty() || hostFile.empty()) return err::deviceIO;
  words.push_back(hostFile);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return err::deviceIO;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return err::deviceIO;
  }
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? err::ok : err::deviceIO;
}

SpoolDevices::SpoolDevices(Disk& disk) : disk_(disk) {
  const char* command = std::getenv("KV6_PRINT_COMMAND");
  if (command == nullptr || splitCommand(command).empty()) return;
  std::string text = command;
  onJob_ = [this, text](std::string_view spoolName) {
    return runPrintCommand(text, disk_.hostFileName(spoolName));
  };
}

std::string SpoolDevices::fileOf(std::string_view name) {
  const DeviceKind kind = deviceKindOf(name);
  if (kind == DeviceKind::Screen) return "";
  return kind == DeviceKind::File ? std::string(name) : bareDevice(name) + ".PRN";
}

int SpoolDevices::open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) {
  DeviceKind kind = deviceKindOf(name);
  if (kind == DeviceKind::Screen) return err::badFileName;
  std::string path = fileOf(name);
  if (!parseFileName(path)) return err::badFileName;
  // Without a print command a printer's spool file collects the jobs one after the other, as
  // paper would; with one, each job is handed on by itself.
  const bool keep = append || (kind != DeviceKind::File && !onJob_);
  if (!keep) {
    if (int e = disk_.writeFile(path, "")) return e;
  }
  JobHandler onClose = kind == DeviceKind::File ? JobHandler{} : onJob_;
  out = std::make_unique<FileChannel>(disk_, path, std::move(onClose));
  return err::ok;
}

}  // namespace kv6
