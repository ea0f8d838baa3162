#include "common/mbf.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kv6 {

namespace {

// Makes sure `record` has at least `size` bytes, adding zero bytes.
void growTo(std::string& record, std::size_t size) {
  if (record.size() < size) record.resize(size, '\0');
}

uint8_t byteAt(std::string_view record, std::size_t offset) {
  if (offset >= record.size()) return 0;
  return static_cast<uint8_t>(record[offset]);
}

}  // namespace

MbfBytes toMbf(float value) {
  if (std::isnan(value) || value == 0.0f) return {0, 0, 0, 0};
  const uint8_t sign = std::signbit(value) ? 0x80 : 0x00;
  float magnitude = std::fabs(value);
  if (magnitude >= 0x1p127f) magnitude = kMbfMax;  // includes infinity
  if (magnitude < kMbfMin) {
    // Halfway to the smallest value and beyond rounds up to it; below, to zero.
    if (magnitude < 0x1p-129f) return {0, 0, 0, 0};
    magnitude = kMbfMin;
  }
  int exponent = 0;
  const float fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction x 2^exponent
  // fraction is in [0.5, 1), so the mantissa has its top bit (bit 23) set; exact for every
  // float in MBF's range, as a float has at most 24 significant bits.
  const auto mantissa = static_cast<uint32_t>(std::ldexp(fraction, 24));
  const int biased = exponent + 128;  // 1..255 for magnitudes in [2^-128, 2^127)
  return {static_cast<uint8_t>(mantissa & 0xFF), static_cast<uint8_t>((mantissa >> 8) & 0xFF),
          static_cast<uint8_t>(((mantissa >> 16) & 0x7F) | sign), static_cast<uint8_t>(biased)};
}

float fromMbf(const MbfBytes& bytes) {
  if (bytes[3] == 0) return 0.0f;
  // MBF: 0.1fff... x 2^(exponent - 128), the sign in bit 7 of the third byte. With an exponent
  // of 3 or more the value is a normal single: 1.fff... x 2^(exponent - 129), the same 23
  // fraction bits with the exponent biased by 127 - exactly the bits of the float.
  if (bytes[3] >= 3) {
    const uint32_t bits = (uint32_t{bytes[2]} & 0x80u) << 24 | (uint32_t{bytes[3]} - 2u) << 23 |
                          (uint32_t{bytes[2]} & 0x7Fu) << 16 | uint32_t{bytes[1]} << 8 | uint32_t{bytes[0]};
    return std::bit_cast<float>(bits);
  }
  const uint32_t mantissa = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) |
                            ((uint32_t{bytes[2]} | 0x80u) << 16);
  // 24 bits: exact as a float; the scaling is exact unless the result is a subnormal.
  const float magnitude = std::ldexp(static_cast<float>(mantissa), int{bytes[3]} - 152);
  return (bytes[2] & 0x80) ? -magnitude : magnitude;
}

void putInt16(std::string& record, std::size_t offset, int16_t value) {
  growTo(record, offset + 2);
  const auto bits = static_cast<uint16_t>(value);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

int16_t getInt16(std::string_view record, std::size_t offset) {
  const auto bits = static_cast<uint16_t>(byteAt(record, offset) | (byteAt(record, offset + 1) << 8));
  return static_cast<int16_t>(bits);
}

void putMbf(std::string& record, std::size_t offset, float value) {
  growTo(record, offset + 4);
  const MbfBytes bytes = toMbf(value);
  for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(bytes[i]);
}

float getMbf(std::string_view record, std::size_t offset) {
  if (offset < record.size() && record.size() - offset >= 4) {
    const auto* b = reinterpret_cast<const uint8_t*>(record.data() + offset);
    return fromMbf({b[0], b[1], b[2], b[3]});
  }
  return fromMbf({byteAt(record, offset), byteAt(record, offset + 1), byteAt(record, offset + 2),
                  byteAt(record, offset + 3)});
}

void putText(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
  growTo(record, offset + width);
  // The text's first `width` bytes, then blanks to the field's width.
  const std::size_t kept = std::min(width, text.size());
  text.copy(record.data() + offset, kept);
  std::fill_n(record.data() + offset + kept, width - kept, ' ');
}

std::string getText(std::string_view record, std::size_t offset, std::size_t width) {
  if (offset >= record.size()) return {};
  // Trimmed before it is copied: a short text of a wide field fits in the string itself.
  const std::string_view text = record.substr(offset, width);
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

}  // namespace kv6
