/*
 * Converts texts and numbers between the package's form and that of the exchange formats.
 * Characters are mapped one at a time through the code page 437 table, and what cannot be mapped
 * is replaced and reported. The functions share no state and can be called in any order.
 */
#include "exchange/exchange_text.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <pugixml.hpp>

#include "platform/cp437.h"

namespace kv6::exchange {

std::string utf8OfPackageText(std::string_view text) {
  std::string out;
  for (char c : text) out += cp437ToUtf8(static_cast<uint8_t>(c));
  return out;
}

std::string packageTextOf(std::string_view utf8, bool* substituted) {
  // pugixml's own decoder turns malformed sequences into nothing, so the length of a round
  // trip tells whether the bytes were UTF-8.
  const std::string bytes(utf8);
  const std::wstring wide = pugi::as_wide(bytes.c_str());
  bool lost = pugi::as_utf8(wide) != bytes;
  std::string out;
  for (wchar_t ch : wide) {
    std::optional<uint8_t> code = unicodeToCp437(static_cast<char32_t>(ch));
    // Codes below 0x20 are refused even when the table has them, so a tab or line break becomes
    // "?" and counts as lost.
    if (!code || *code < 0x20) {
      out += '?';
      lost = true;
    } else {
      out += static_cast<char>(*code);
    }
  }
  // Also writes false, so a caller converting several texts must gather the flags itself.
  if (substituted) *substituted = lost;
  return out;
}

std::string decimalText(float value) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;  // no "-0"
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

std::string decimalText(double value) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;
  char text[400];
  auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

std::string trimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace kv6::exchange
