/*
 * Computes file stamps and gives Disk its default operations on several files, built from the
 * single-file calls and replaceFiles that a concrete disk supplies.
 */
#include "platform/disk.h"

namespace kv6 {

FileStamp stampOfBytes(bool exists, std::string_view bytes) {
  FileStamp s;
  s.exists = exists;
  // A missing file keeps size and digest 0, so two such stamps compare equal, yet differ from an
  // empty file's.
  if (!exists) return s;
  s.size = bytes.size();
  std::uint64_t h = 14695981039346656037ull;
  // The cast keeps bytes from 128 up from being sign-extended into the hash.
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  s.digest = h;
  return s;
}

FileStamp Disk::stampOf(std::string_view path) {
  std::string bytes;
  const bool exists = readFile(path, bytes) == err::ok;
  return stampOfBytes(exists, bytes);
}

int Disk::renameFiles(const std::vector<std::pair<std::string, std::string>>& moves) {
  for (const auto& [from, to] : moves)
    if (int e = rename(from, to)) return e;
  return err::ok;
}

int Disk::removeFiles(const std::vector<std::string>& paths) {
  int removed = 0;
  for (const std::string& path : paths) {
    if (exists(path) != err::ok) continue;
    if (int e = remove(path)) return e;
    ++removed;
  }
  // An empty list also ends in 53.
  return removed > 0 ? err::ok : err::fileNotFound;
}

// A disk whose saves cannot be interrupted: one step after the other.
int Disk::replaceAndRemoveFiles(const std::vector<std::pair<std::string, std::string>>& files,
                                const std::vector<std::string>& removed) {
  // Replacing comes first, so its failure returns before anything is deleted.
  if (!files.empty())
    if (int e = replaceFiles(files)) return e;
  for (const std::string& path : removed) {
    if (exists(path) != err::ok) continue;
    if (int e = remove(path)) return e;
  }
  return err::ok;
}


}  // namespace kv6
