/*
 * Keeps files as entries of a std::map from normalised name to contents. key() turns a path into
 * the map key, and an empty key means the name was refused, so the operations return
 * err::badFileName before touching the map. No empty key is stored, so find() simply finds nothing
 * for a bad name.
 */
#include "fuzz/memory_disk.h"

namespace kv6::fuzz {

std::string MemoryDisk::key(std::string_view path) const {
  std::optional<FileName> name = parseFileName(path);
  if (!name) return "";
  // A path without a drive takes the drive current at the time of the call: with B current,
  // "PLAN.KVC" and "B:PLAN.KVC" share the key "B:PLAN.KVC".
  std::string k(1, name->drive ? name->drive : currentDrive());
  k += ':';
  k += name->name;
  if (!name->ext.empty()) {
    k += '.';
    k += name->ext;
  }
  return k;
}

bool MemoryDisk::put(std::string_view path, std::string_view bytes) {
  return writeFile(path, bytes) == err::ok;
}

const std::string* MemoryDisk::find(std::string_view path) const {
  auto it = files_.find(key(path));
  return it == files_.end() ? nullptr : &it->second;
}

int MemoryDisk::readFile(std::string_view path, std::string& bytes) {
  const std::string k = key(path);
  if (k.empty()) return err::badFileName;
  auto it = files_.find(k);
  if (it == files_.end()) return err::fileNotFound;
  bytes = it->second;
  return err::ok;
}

int MemoryDisk::writeFile(std::string_view path, std::string_view bytes) {
  const std::string k = key(path);
  if (k.empty()) return err::badFileName;
  files_[k] = std::string(bytes);
  return err::ok;
}

int MemoryDisk::appendFile(std::string_view path, std::string_view bytes) {
  const std::string k = key(path);
  if (k.empty()) return err::badFileName;
  // Indexing creates an empty entry for a missing file, so appending to one creates it.
  files_[k] += bytes;
  return err::ok;
}

int MemoryDisk::exists(std::string_view path) {
  const std::string k = key(path);
  if (k.empty()) return err::badFileName;
  return files_.count(k) ? err::ok : err::fileNotFound;
}

int MemoryDisk::list(char drive, std::string_view ext, std::vector<std::string>& names) {
  names.clear();
  const char d = drive ? drive : currentDrive();
  // The dummy name X sends the extension through the parser that stored names went through, so
  // both compare in the same form; a refused extension is compared as given.
  std::optional<FileName> pattern = parseFileName(std::string("X.") + std::string(ext));
  const std::string wanted = pattern ? pattern->ext : std::string(ext);
  for (const auto& [k, bytes] : files_) {
    if (k[0] != d) continue;
    const std::string name = k.substr(2);
    const std::size_t dot = name.find('.');
    const std::string e = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (e == wanted) names.push_back(name);
  }
  return err::ok;
}

int MemoryDisk::rename(std::string_view from, std::string_view to) {
  const std::string a = key(from);
  const std::string b = key(to);
  if (a.empty() || b.empty()) return err::badFileName;
  auto it = files_.find(a);
  if (it == files_.end()) return err::fileNotFound;
  // Tested before the target check, since a file renamed to itself would otherwise find its own
  // entry and give err::fileExists.
  if (a == b) return err::ok;
  if (files_.count(b)) return err::fileExists;
  std::string bytes = std::move(it->second);
  files_.erase(it);
  files_[b] = std::move(bytes);
  return err::ok;
}

int MemoryDisk::remove(std::string_view path) {
  const std::string k = key(path);
  if (k.empty()) return err::badFileName;
  return files_.erase(k) ? err::ok : err::fileNotFound;
}

int MemoryDisk::replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  // All names are checked before anything changes, so a refused name changes no file.
  for (const auto& [path, bytes] : files)
    if (key(path).empty()) return err::badFileName;
  // A name listed twice ends up with the later contents.
  for (const auto& [path, bytes] : files) files_[key(path)] = bytes;
  return err::ok;
}

}  // namespace kv6::fuzz
