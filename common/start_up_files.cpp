/*
 * Checks a folder for the files in kStartUpFiles and words the note for a missing one. The order
 * of that list decides which file is named when several are absent.
 */
#include "common/start_up_files.h"

#include <cctype>

namespace kv6 {

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool isStartUpFile(std::string_view path) {
  // Only drive A is stripped: "a:config.kv6" matches, "B:CONFIG.KV6" does not. A bare "A:" is left
  // whole and matches nothing.
  if (path.size() > 2 && (path[0] == 'A' || path[0] == 'a') && path[1] == ':') path.remove_prefix(2);
  for (std::string_view name : kStartUpFiles)
    if (sameNameIgnoringCase(path, name)) return true;
  return false;
}

std::string missingStartUpFile(Disk& disk) {
  for (std::string_view name : kStartUpFiles)
    if (disk.exists(name) != 0) return std::string(name);
  return "";
}

std::string setUpNote(std::string_view program, std::string_view missing) {
  return std::string(program) + ": no " + std::string(missing) +
         " in this folder; set it up with 'kv6c --init'.\n";
}

}  // namespace kv6
