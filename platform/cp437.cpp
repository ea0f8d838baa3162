#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace kv6 {

namespace {

struct ReverseEntry {
  char32_t unicode;
  uint8_t code;
};

// Characters that look like a PC character but are not the one the table shows.
constexpr std::array<ReverseEntry, 8> kLookAlikes = {{
    {0x03B2, 0xE1},  // Greek small beta: the PC's 0xE1 serves as both beta and sharp s
    {0x2126, 0xEA},  // ohm sign
    {0x03BC, 0xE6},  // Greek small mu (the table shows the micro sign)
    {0x2208, 0xEE},  // element of (drawn like epsilon)
    {0x00D8, 0xED},  // O with stroke (drawn like phi)
    {0x2205, 0xED},  // empty set
    {0x2211, 0xE4},  // n-ary summation
    {0x220F, 0xE3},  // n-ary product
}};

// Sorted by Unicode; built once from the table. Code 0 is left out so that a blank is 32.
constexpr std::array<ReverseEntry, 255> buildReverse() {
  std::array<ReverseEntry, 255> out{};
  for (int code = 1; code < 256; ++code)
    out[code - 1] = ReverseEntry{kCp437ToUnicode[code], static_cast<uint8_t>(code)};
  std::sort(out.begin(), out.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
  return out;
}

constexpr std::array<ReverseEntry, 255> kReverse = buildReverse();

// Invariant: every code 1-255 shows a character of its own, so the reverse map is exact.
constexpr bool reverseIsUnique() {
  for (std::size_t i = 1; i < kReverse.size(); ++i)
    if (kReverse[i - 1].unicode == kReverse[i].unicode) return false;
  return true;
}
static_assert(reverseIsUnique(), "two codes show the same character");

// The printable ASCII characters are codes of their own value, so they need no look-up.
constexpr bool asciiIsItself() {
  for (int c = 0x20; c < 0x7F; ++c)
    if (kCp437ToUnicode[c] != static_cast<char32_t>(c)) return false;
  return true;
}
static_assert(asciiIsItself(), "a printable ASCII character is not its own code");

}  // namespace

std::optional<uint8_t> unicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ch,
                             [](const ReverseEntry& e, char32_t c) { return e.unicode < c; });
  if (it != kReverse.end() && it->unicode == ch) return it->code;
  for (const ReverseEntry& e : kLookAlikes)
    if (e.unicode == ch) return e.code;
  return std::nullopt;
}

void appendUtf8(std::string& out, char32_t ch) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (ch < 0x80) {
    put(ch);
  } else if (ch < 0x800) {
    put(0xC0 | (ch >> 6));
    put(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    put(0xE0 | (ch >> 12));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  } else {
    put(0xF0 | (ch >> 18));
    put(0x80 | ((ch >> 12) & 0x3F));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  }
}

std::string cp437ToUtf8(uint8_t code) {
  std::string out;
  appendUtf8(out, cp437ToUnicode(code));
  return out;
}

}  // namespace kv6
