#pragma once
// Byte order and the old real format of the fixed-length record files (task file, message
// file): 16-bit integers low byte first, two's complement, and 4-byte reals in Microsoft Binary
// Format single precision.
//
// MBF single: bytes 0-2 are the mantissa, low byte first, with the sign in the top bit of
// byte 2 (the leading 1 of the mantissa is implicit); byte 3 is the exponent biased by 128. An
// exponent byte of 0 means 0 whatever the other bytes hold. Value = m x 2^(exponent - 152),
// m being the 24-bit mantissa with its top bit set.
//
// Reading never gives NaN or infinity: every MBF value with an exponent byte of 3 or more is
// exactly a float; the tiniest ones (exponent byte 1 or 2, magnitudes below 2^-126) become the
// nearest float, a subnormal. Writing is exact for every float MBF can hold; the rest are
// written as MBF's nearest value:
//   - NaN, +0.0 and -0.0 are written as 0 (four zero bytes);
//   - magnitudes of 2^127 and more (and the infinities) as the largest MBF magnitude,
//     (2 - 2^-23) x 2^126, with their sign;
//   - magnitudes below 2^-128 (float subnormals MBF cannot hold) as 0 when below 2^-129,
//     otherwise as the smallest MBF magnitude 2^-128, with their sign.
//
// Record offsets are 0-based byte positions within the record. Reads beyond the end of the
// given bytes (a record cut short) read the missing bytes as 0; writes beyond the end grow the
// record with zero bytes first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv6 {

using MbfBytes = std::array<uint8_t, 4>;  // in file order

// The largest and smallest positive values MBF single precision can hold.
inline constexpr float kMbfMax = 0x1.fffffep126f;
inline constexpr float kMbfMin = 0x1p-128f;

MbfBytes toMbf(float value);
float fromMbf(const MbfBytes& bytes);

// 16-bit integer at `offset`, low byte first.
void putInt16(std::string& record, std::size_t offset, int16_t value);
int16_t getInt16(std::string_view record, std::size_t offset);

// MBF single at `offset`.
void putMbf(std::string& record, std::size_t offset, float value);
float getMbf(std::string_view record, std::size_t offset);

// Text field of `width` bytes at `offset`: written left-aligned, padded with spaces (cut to the
// width when longer); read with trailing spaces dropped.
void putText(std::string& record, std::size_t offset, std::size_t width, std::string_view text);
std::string getText(std::string_view record, std::size_t offset, std::size_t width);

}  // namespace kv6
