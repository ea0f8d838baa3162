// Byte order and the old real format of the record files.
#include "common/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace kv6 {
namespace {

std::string hex(const MbfBytes& b) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
  return text;
}

struct MbfCase {
  float value;
  MbfBytes bytes;
};

// Values both formats hold: written exactly and read back exactly.
TEST(Mbf, ExactValuesBothWays) {
  const MbfCase cases[] = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},
      {0.5f, {0x00, 0x00, 0x00, 0x80}},
      {100.0f, {0x00, 0x00, 0x48, 0x87}},
      {-1.0f, {0x00, 0x00, 0x80, 0x81}},
      {-100.0f, {0x00, 0x00, 0xC8, 0x87}},
      {2.0f, {0x00, 0x00, 0x00, 0x82}},
      {3.0f, {0x00, 0x00, 0x40, 0x82}},
      {0.1f, {0xCD, 0xCC, 0x4C, 0x7D}},
      {-2.5f, {0x00, 0x00, 0xA0, 0x82}},
      {16777215.0f, {0xFF, 0xFF, 0x7F, 0x98}},  // 24 significant bits
      {kMbfMax, {0xFF, 0xFF, 0x7F, 0xFF}},
      {-kMbfMax, {0xFF, 0xFF, 0xFF, 0xFF}},
      {kMbfMin, {0x00, 0x00, 0x00, 0x01}},
      {-kMbfMin, {0x00, 0x00, 0x80, 0x01}},
      {0x1p-127f, {0x00, 0x00, 0x00, 0x02}},           // a float subnormal MBF holds
      {0x1.8p-127f, {0x00, 0x00, 0x40, 0x02}},
      {std::numeric_limits<float>::min(), {0x00, 0x00, 0x00, 0x03}},  // smallest normal float
  };
  for (const MbfCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hex(toMbf(c.value)), hex(c.bytes));
    EXPECT_EQ(fromMbf(c.bytes), c.value);
  }
}

TEST(Mbf, ZeroIsFourZeroBytesAndExponentZeroReadsAsZero) {
  EXPECT_EQ(hex(toMbf(0.0f)), "00 00 00 00");
  EXPECT_EQ(hex(toMbf(-0.0f)), "00 00 00 00");
  // Whatever the mantissa and sign bytes hold, exponent 0 is the value 0 (positive).
  for (const MbfBytes& b : {MbfBytes{0x12, 0x34, 0x56, 0x00}, MbfBytes{0xFF, 0xFF, 0xFF, 0x00}}) {
    const float v = fromMbf(b);
    EXPECT_EQ(v, 0.0f) << hex(b);
    EXPECT_FALSE(std::signbit(v)) << hex(b);
  }
}

// Values MBF cannot hold become its nearest value; nothing unrepresentable reaches the bytes.
TEST(Mbf, UnrepresentableValuesBecomeTheNearest) {
  const float inf = std::numeric_limits<float>::infinity();
  const MbfCase cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
      {inf, {0xFF, 0xFF, 0x7F, 0xFF}},
      {-inf, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x1p127f, {0xFF, 0xFF, 0x7F, 0xFF}},
      {std::numeric_limits<float>::max(), {0xFF, 0xFF, 0x7F, 0xFF}},
      {-0x1p127f, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x1p-129f, {0x00, 0x00, 0x00, 0x01}},  // halfway up to the smallest
      {0x1.8p-129f, {0x00, 0x00, 0x00, 0x01}},
      {-0x1.8p-129f, {0x00, 0x00, 0x80, 0x01}},
      {0x1.ffffp-130f, {0, 0, 0, 0}},  // just below halfway
      {std::numeric_limits<float>::denorm_min(), {0, 0, 0, 0}},
  };
  for (const MbfCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hex(toMbf(c.value)), hex(c.bytes));
  }
}

// Every byte pattern reads as a finite float, and the ones with exponent 3 and up write back
// to the same bytes (exponent 0 always writes back as four zero bytes).
TEST(Mbf, EveryPatternReadsFiniteAndRoundTrips) {
  std::mt19937 random(1986);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t r = random();
    MbfBytes b{uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 16), uint8_t(r >> 24)};
    if (i < 256) b[3] = static_cast<uint8_t>(i);  // every exponent, certainly
    const float v = fromMbf(b);
    ASSERT_TRUE(std::isfinite(v)) << hex(b);
    if (b[3] >= 3) {
      ASSERT_EQ(hex(toMbf(v)), hex(b));
    } else if (b[3] == 0) {
      ASSERT_EQ(v, 0.0f) << hex(b);
    } else {
      // The tiniest MBF values read as the nearest float subnormal: within one float step.
      const double exact = std::ldexp(double((b[0] | (b[1] << 8) | ((b[2] | 0x80) << 16)) & 0xFFFFFF),
                                      b[3] - 152) * ((b[2] & 0x80) ? -1 : 1);
      ASSERT_LE(std::fabs(double(v) - exact), 0x1p-150) << hex(b);
    }
  }
}

// Every float in MBF's range writes and reads back as itself.
TEST(Mbf, FloatsInRangeRoundTrip) {
  std::mt19937 random(22);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = random();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || std::fabs(v) >= 0x1p127f || std::fabs(v) < kMbfMin || v == 0) continue;
    ASSERT_EQ(fromMbf(toMbf(v)), v) << bits;
  }
}

TEST(RecordFields, Int16LowByteFirstTwosComplement) {
  struct Case {
    int16_t value;
    unsigned char low, high;
  };
  const Case cases[] = {{0, 0x00, 0x00},      {1, 0x01, 0x00},       {250, 0xFA, 0x00},
                        {12319, 0x1F, 0x30},  {-1, 0xFF, 0xFF},      {-2, 0xFE, 0xFF},
                        {32767, 0xFF, 0x7F},  {-32768, 0x00, 0x80},  {9999, 0x0F, 0x27}};
  for (const Case& c : cases) {
    std::string record(6, 'x');
    putInt16(record, 2, c.value);
    EXPECT_EQ(static_cast<unsigned char>(record[2]), c.low) << c.value;
    EXPECT_EQ(static_cast<unsigned char>(record[3]), c.high) << c.value;
    EXPECT_EQ(record.substr(0, 2) + record.substr(4), "xxxx") << "neighbours untouched";
    EXPECT_EQ(getInt16(record, 2), c.value);
  }
}

TEST(RecordFields, CutShortRecordReadsZeroAndWritesGrow) {
  const std::string shortRecord = "\x05";
  EXPECT_EQ(getInt16(shortRecord, 0), 5);
  EXPECT_EQ(getInt16(shortRecord, 10), 0);
  EXPECT_EQ(getMbf(shortRecord, 0), 0.0f);  // exponent byte missing: 0
  EXPECT_EQ(getText(shortRecord, 4, 30), "");

  std::string record;
  putMbf(record, 4, 100.0f);
  ASSERT_EQ(record.size(), 8u);
  EXPECT_EQ(record.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(getMbf(record, 4), 100.0f);
}

TEST(RecordFields, TextPaddedAndTrimmed) {
  std::string record(40, '#');
  putText(record, 2, 30, "KV6-EOF");
  EXPECT_EQ(record.substr(2, 30), "KV6-EOF" + std::string(23, ' '));
  EXPECT_EQ(record.substr(32), "########");
  EXPECT_EQ(getText(record, 2, 30), "KV6-EOF");
  putText(record, 2, 4, "TOOLONG");
  EXPECT_EQ(record.substr(2, 5), "TOOLE") << "cut to the width; the byte after it untouched";
  putText(record, 2, 6, "  A B ");
  EXPECT_EQ(getText(record, 2, 6), "  A B") << "leading blanks kept, trailing dropped";
}

}  // namespace
}  // namespace kv6
