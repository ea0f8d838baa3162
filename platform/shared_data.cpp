/*
 * Looks for the message file under the installed prefix first, then the source tree, and makes
 * host folders; filesystem failures come back as error codes.
 */
#include "platform/shared_data.h"

#include <filesystem>
#include <system_error>

#ifndef KV6_SOURCE_DATA_DIR
#define KV6_SOURCE_DATA_DIR ""
#endif

namespace kv6 {

namespace fs = std::filesystem;

namespace {
bool holdsMessages(const fs::path& folder) {
  std::error_code ec;
  // An empty folder would turn this into a lookup in the current directory.
  return !folder.empty() && fs::is_regular_file(folder / "MESSAGES.KV6", ec);
}
}  // namespace

std::optional<std::string> sharedDataFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // /opt/bin/kv6c gives /opt/share/kv6.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "kv6";
    if (holdsMessages(installed)) return installed.string();
  }
  const fs::path source = KV6_SOURCE_DATA_DIR;
  if (holdsMessages(source)) return source.string();
  return std::nullopt;
}

bool makeHostFolder(const std::string& path, std::string& why) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  // Judged by ec, since create_directories also returns false when nothing needed making.
  if (!ec) return true;
  why = ec.message();
  return false;
}

}  // namespace kv6
