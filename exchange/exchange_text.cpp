#include "exchange/exchange_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <optional>

#include "common/numbers.h"
#include "platform/cp437.h"

namespace kv6::exchange {

std::string utf8OfPackageText(std::string_view text) {
  std::string out;
  appendUtf8OfPackageText(out, text);
  return out;
}

void appendUtf8OfPackageText(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    const char32_t u = cp437ToUnicode(static_cast<uint8_t>(c));
    if (u < 0x80)
      out.push_back(static_cast<char>(u));  // one byte: most of every text
    else
      appendUtf8(out, u);
  }
}

namespace {

constexpr char32_t kBad = 0xFFFFFFFF;

// The character at `i` (moved past it), strictly: kBad for a sequence that is not UTF-8, one
// byte at a time, so that a bad sequence never swallows the character after it.
char32_t nextCharacter(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int length = 0;
  char32_t c = 0, least = 0;
  if (b >= 0xC2 && b <= 0xDF) length = 2, c = b & 0x1F, least = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) length = 3, c = b & 0x0F, least = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) length = 4, c = b & 0x07, least = 0x10000;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return kBad;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char n = byte(i + k);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return kBad;
    }
    c = (c << 6) | (n & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kBad;
  }
  i += length;
  return c;
}

bool controlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The end of the run of printable ASCII (0x20 to 0x7E) from `i`: characters that are neither
// control characters nor changed by any conversion here (the package's own characters there are
// ASCII's), so that most of every text is copied a run at a time.
std::size_t printableRunEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] >= 0x20 && s[i] < 0x7F) ++i;
  return i;
}

}  // namespace

Utf8Check checkUtf8(std::string_view bytes, std::string* repaired) {
  Utf8Check check;
  if (repaired) repaired->clear();
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t copied = 0;  // bytes up to here are in `repaired`
  for (std::size_t i = 0; i < bytes.size();) {
    // The common case, plain ASCII: 64 bytes at a time, then eight.
    if (i + 64 <= bytes.size()) {
      std::uint64_t word[8];
      std::memcpy(word, data + i, 64);
      if (((word[0] | word[1] | word[2] | word[3] | word[4] | word[5] | word[6] | word[7]) &
           0x8080808080808080ull) == 0) {
        i += 64;
        continue;
      }
    }
    if (i + 8 <= bytes.size()) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t at = i;
    if (nextCharacter(bytes, i) != kBad) continue;
    if (check.bad++ == 0) check.firstBad = at;
    if (repaired) {
      repaired->append(bytes.data() + copied, at - copied);
      repaired->append("\xEF\xBF\xBD");
      copied = i;
    }
  }
  if (repaired) repaired->append(bytes.data() + copied, bytes.size() - copied);
  return check;
}

std::string visibleText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (const std::size_t end = printableRunEnd(utf8, i); end > i) {
      out.append(utf8.substr(i, end - i));
      i = end;
      continue;
    }
    const std::size_t at = i;
    const char32_t c = nextCharacter(utf8, i);
    if (c == kBad || controlCharacter(c))
      out += '?';
    else
      out.append(utf8.substr(at, i - at));
  }
  return out;
}

std::string packageTextOf(std::string_view utf8, bool* substituted) {
  bool lost = false;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (const std::size_t end = printableRunEnd(utf8, i); end > i) {
      out.append(utf8.substr(i, end - i));
      i = end;
      continue;
    }
    const char32_t c = nextCharacter(utf8, i);
    std::optional<uint8_t> code;
    if (c != kBad && !controlCharacter(c)) code = unicodeToCp437(c);
    if (!code || *code < 0x20) {
      out += '?';
      lost = true;
    } else {
      out += static_cast<char>(*code);
    }
  }
  if (substituted) *substituted = lost;
  return out;
}

namespace {

// A whole number below 2^24 (float) or 2^53 (double) is held exactly, and its digits are then
// the shortest text that reads back as it: those are written as an integer, a good deal quicker.
template <typename Real>
char* shortestChars(char* first, std::size_t room, Real value, Real wholeLimit) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;  // no "-0"
  if (std::fabs(value) < wholeLimit && value == std::trunc(value))
    return std::to_chars(first, first + room, static_cast<long long>(value)).ptr;
  return std::to_chars(first, first + room, value, std::chars_format::fixed).ptr;
}

}  // namespace

char* decimalChars(char* first, float value) { return shortestChars(first, kFloatTextRoom, value, 16777216.0f); }

char* decimalChars(char* first, double value) {
  return shortestChars(first, kDoubleTextRoom, value, 9007199254740992.0);
}

std::string decimalText(float value) {
  char text[kFloatTextRoom];
  return std::string(text, decimalChars(text, value));
}

std::string decimalText(double value) {
  char text[kDoubleTextRoom];
  return std::string(text, decimalChars(text, value));
}

std::string trimmedRight(std::string_view text) { return std::string(trimmedRightView(text)); }

std::string_view trimmedRightView(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view xmlTrimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

bool readXmlNumber(std::string_view text, double& value) {
  // Up to 15 digits alone (nearly every number of a file): exact in a double, the value the
  // full reading below gives.
  if (!text.empty() && text.size() <= 15) {
    long long whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
    if (i == text.size()) {
      value = static_cast<double>(whole);
      return true;
    }
  }
  text = xmlTrimmed(text);
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; digit(i); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i != text.size()) return false;
  // The package's own reading of a number, on a text now known to be one.
  value = numericValue(text);
  return true;
}

}  // namespace kv6::exchange
