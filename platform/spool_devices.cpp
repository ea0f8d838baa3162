#include "platform/spool_devices.h"

#include <cctype>
#include <string>

namespace kv6 {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Collects the bytes of a job and appends them to a disk file.
class FileChannel : public OutputChannel {
 public:
  FileChannel(Disk& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
  int write(std::string_view bytes) override { return disk_.appendFile(path_, bytes); }
  int close() override { return 0; }

 private:
  Disk& disk_;
  std::string path_;
};

}  // namespace

DeviceKind deviceKindOf(std::string_view name) {
  std::string n = upper(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "SCRN") return DeviceKind::Screen;
  if (n == "PRN" || (n.size() == 4 && n.rfind("LPT", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[3]))))
    return DeviceKind::Printer;
  if (n.size() == 4 && n.rfind("COM", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[3])))
    return DeviceKind::Serial;
  return DeviceKind::File;
}

int SpoolDevices::open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) {
  DeviceKind kind = deviceKindOf(name);
  if (kind == DeviceKind::Screen) return err::badFileName;
  std::string path;
  if (kind == DeviceKind::File) {
    path = std::string(name);
  } else {
    std::string n = upper(name);
    if (!n.empty() && n.back() == ':') n.pop_back();
    path = n + ".PRN";
  }
  if (!parseFileName(path)) return err::badFileName;
  if (!append && kind == DeviceKind::File) {
    if (int e = disk_.writeFile(path, "")) return e;
  }
  out = std::make_unique<FileChannel>(disk_, path);
  return 0;
}

}  // namespace kv6
