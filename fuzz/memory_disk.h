#pragma once
// A disk held in memory for the fuzz targets: no host files, nothing left behind. Names are
// checked by the package's own name rules, so a fuzzed name that could reach outside a drive is
// refused with 64 exactly as the folder disk refuses it.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/disk.h"

namespace kv6::fuzz {

class MemoryDisk : public Disk {
 public:
  int readFile(std::string_view path, std::string& bytes) override;
  int writeFile(std::string_view path, std::string_view bytes) override;
  int appendFile(std::string_view path, std::string_view bytes) override;
  int exists(std::string_view path) override;
  int list(char drive, std::string_view ext, std::vector<std::string>& names) override;
  int rename(std::string_view from, std::string_view to) override;
  int remove(std::string_view path) override;
  int replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) override;

  // Puts a file in place directly (test set-up); returns false for a bad name.
  bool put(std::string_view path, std::string_view bytes);
  // The bytes of a file, or nullptr when there is none.
  const std::string* find(std::string_view path) const;

 private:
  // "B:NAME.EXT" with the drive always given; "" for a name the package refuses.
  std::string key(std::string_view path) const;
  std::map<std::string, std::string> files_;
};

}  // namespace kv6::fuzz
