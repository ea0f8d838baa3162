#pragma once
// File channel 3: the demonstration script, opened by KV6D and read line by line by every
// program. It survives hand-overs with its read position.
#include <cstddef>
#include <string>

namespace kv6 {

struct ScriptChannel {
  bool open = false;
  std::string name;     // the name it was opened under
  std::string content;  // the whole file
  std::size_t position = 0;  // offset of the next unread byte

  bool atEnd() const { return !open || position >= content.size(); }
  void close() {
    open = false;
    name.clear();
    content.clear();
    position = 0;
  }
};

}  // namespace kv6
