#pragma once
// Upper-casing for package names and device names: ASCII letters only, whatever the locale, so
// a name compares and is stored the same way on every machine.
#include <string>
#include <string_view>

namespace kv6 {

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

}  // namespace kv6
