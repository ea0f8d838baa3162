// Reading numbers from texts and writing number texts and pictures.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace kv6 {
namespace {

// Pins down how numbers are read from typed text and written back as text. Reading takes the
// leading number of a text and keeps the result finite. Writing is tested in three styles: free
// number text, amounts to the cent, and pictures with a fixed layout. Single precision is the
// usual form and double precision is asked for by an argument, so several values appear in both to
// show the digits each one keeps.
TEST(NumericValue, LeadingNumberOfAText) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks inside a number are skipped, so "1 2" is 12, and reading stops at the first character
  // that cannot continue it, so "12/31" is 12. D works like E as the exponent letter. An exponent
  // without digits is ignored and the number before it stands: "1e-" is 1.
  const Case cases[] = {
      {"", 0},          {"04", 4},          {"80", 80},         {"0012", 12},
      {"1 2", 12},      {"  7  ", 7},       {" -5", -5},        {"- 5", -5},
      {"+3", 3},        {"-.5x", -0.5},     {".25", 0.25},      {"12/31", 12},
      {"1.2.3", 1.2},   {"1,234", 1},       {"1e3", 1000},      {"1E+2", 100},
      {"2.5e-1", 0.25}, {"1 e 2", 100},     {"3D2", 300},       {"4d-1", 0.4},
      {"1E", 1},        {"1Ex", 1},         {"1e-", 1},         {"1e+x", 1},
      {"abc", 0},       {"A1", 0},          {".", 0},           {"-", 0},
      {"--5", 0},       {"5-3", 5},         {"\t9", 9},         {"100.", 100},
      {"0.1", 0.1},     {"061", 61},        {"1 0 0 0", 1000},  {"-0", 0},
      // Leading zeros of an exponent carry no value, however many there are.
      {"1e0000005", 1e5}, {"2E-00000003", 0.002}, {"7e000", 7},  {"5D-0000000", 5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumericValue, PlainDigitsReadAsTheFullReadingReadsThem) {
  // A blank before the digits takes the full reading; the texts alone may be read more directly.
  const char* texts[] = {"0", "7", "-7", "-0", "00", "0012", "250", "-32767", "65535",
                         "2147483648", "999999999999999", "-999999999999999", "1000000000000000",
                         "1234567890123456", "-12345678901234567", "99999999999999999999"};
  for (const char* text : texts) {
    const double direct = numericValue(text);
    const double full = numericValue(std::string(" ") + text);
    // Exact equality, not a near match, since both ways of reading must round long digit strings
    // to the same double.
    EXPECT_EQ(direct, full) << '"' << text << '"';
    // Minus zero compares equal to zero, so the sign needs its own check; "-0" is the text that
    // depends on it.
    EXPECT_EQ(std::signbit(direct), std::signbit(full)) << '"' << text << '"';
  }
}

TEST(NumericValue, OutOfRangeIsHeldFinite) {
  EXPECT_EQ(numericValue("1e400"), DBL_MAX);
  // The exponent itself is too large for a 32-bit integer, so collecting its digits must not
  // overflow and turn a huge number into a small one.
  EXPECT_EQ(numericValue("-1e99999999999"), -DBL_MAX);
  EXPECT_EQ(numericValue("1e-400"), 0.0);
  // 1e39 fits a double but not a single, so the limit is applied a second time when the value is
  // narrowed.
  EXPECT_EQ(singleOf(numericValue("1e39")), FLT_MAX);
  EXPECT_EQ(singleOf(-1e39), -FLT_MAX);
  EXPECT_EQ(singleOf(std::numeric_limits<double>::quiet_NaN()), 0.0f);
  EXPECT_EQ(singleOf(2.5), 2.5f);
}

struct TextCase {
  double value;
  const char* text;
};

TEST(NumberText, SinglePrecisionLikeTheClassicConversion) {
  // The first position is a blank or a minus, and no zero is written before the point. Seven
  // digits are kept: 9999999 stays plain, while 12345678 becomes 1.234568E+07. Small values stay
  // plain as long as seven decimals hold them, so 1e-7 is written out but 1.5e-7, which needs
  // eight, is scaled.
  const TextCase cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {100, " 100"},
      {2.25, " 2.25"},
      {0.1f, " .1"},
      {1.1f, " 1.1"},
      {1.0 / 3, " .3333333"},
      {2.0 / 3, " .6666667"},
      {123.456f, " 123.456"},
      {12319, " 12319"},
      {-32768, "-32768"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {1e7, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {16777216, " 1.677722E+07"},
      {-2.5e9, "-2.5E+09"},
      {0.0001, " .0001"},
      {1e-7, " .0000001"},
      {1.5e-7, " 1.5E-07"},
      {1e-8, " 1E-08"},
      {1e39, " 3.402823E+38"},  // beyond single precision: held at the largest single
      {std::numeric_limits<double>::infinity(), " 3.402823E+38"},
      {std::numeric_limits<double>::quiet_NaN(), " 0"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << c.value;
  }
}

TEST(NumberText, DoublePrecisionForTotals) {
  // Sixteen digits are kept and the scaled form uses D. 1e15 has 16 digits and stays plain, 1e16
  // has 17 and is scaled. The stray last digit of 0.1 + 0.2 is rounded away, leaving .3.
  const TextCase cases[] = {
      {0.1 + 0.2, " .3"},
      {123456789.25, " 123456789.25"},
      {-1234567.5, "-1234567.5"},
      {1e16, " 1D+16"},
      {1e15, " 1000000000000000"},
      {1.0 / 3, " .3333333333333333"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(numberText(c.value, Precision::double_), c.text) << c.value;
  }
  // The same value in single precision keeps only 7 digits.
  EXPECT_EQ(numberText(123456789.25), " 1.234568E+08");
}

TEST(NumberText, PlainFormDropsOnlyTheBlankSignPosition) {
  const TextCase cases[] = {{5, "5"}, {-5, "-5"}, {0.5, ".5"}, {0, "0"}, {250, "250"}};
  for (const TextCase& c : cases) {
    EXPECT_EQ(plainNumberText(c.value), c.text) << c.value;
  }
}

// Every number text reads back as the same single.
TEST(NumberText, ReadsBackAsTheSameSingle) {
  const float values[] = {0.1f, 1.0f / 3, 2.675f, 1e-3f, 65535.5f, 9999999.0f, 1e20f, -7.25f,
                          3e-6f, 123456.7f};
  for (float v : values) {
    const std::string text = numberText(v);
    // 7 digits do not always name a single exactly: allow one step in the 7th digit.
    EXPECT_NEAR(numericValue(text), v, std::fabs(v) * 1e-6) << text;
  }
  // The double read from ".1" differs from 0.1f, so it has to be narrowed to a single before an
  // exact comparison can hold.
  EXPECT_EQ(singleOf(numericValue(numberText(0.1f))), 0.1f);
  EXPECT_EQ(singleOf(numericValue(numberText(2.675f))), 2.675f);
}

struct PictureCase {
  const char* picture;
  double value;
  const char* text;
};

TEST(PictureText, RightAlignedRoundedAndMarkedWhenTooWide) {
  // Halves round away from zero, and rounding comes before the width check: 999.5 becomes 1000,
  // which needs four places in "###", so a % is put in front and no digit is lost. A minus sign
  // takes up a place too, so -100 overflows where -99 fits. The single 2.675f lies just below
  // 2.675 yet gives 2.68, because its decimal form is rounded.
  const PictureCase cases[] = {
      {"###", 5, "  5"},
      {"###", 0, "  0"},
      {"###", 0.5, "  1"},
      {"###", 2.5, "  3"},
      {"###", -2.5, " -3"},
      {"###", 2.4999, "  2"},
      {"###", 999, "999"},
      {"###", 999.5, "%1000"},
      {"###", 1000, "%1000"},
      {"###", -99, "-99"},
      {"###", -100, "%-100"},
      {"###", -0.4, "  0"},  // rounds to 0: no minus sign
      {"### ", 7, "  7 "},
      {"####", 250, " 250"},
      {"###.##", 2.675f, "  2.68"},
      {"###.##", 0.5, "  0.50"},
      {"###.##", 1.005f, "  1.01"},
      {"###.##", 12, " 12.00"},
      {"###.##", -1.5, " -1.50"},
      {"###.##", -0.001, "  0.00"},
      {"###.##", 999.994, "999.99"},
      {"###.##", 999.995, "%1000.00"},
      {"###.#", 0.05, "  0.1"},
      {"####.#", 12.34, "  12.3"},
      {"#######", 1234567, "1234567"},
      {"#######", 12345678, "%12345678"},  // every digit the single holds
      {" ########.##", 1234.5, "     1234.50"},
      {" ########.##", 0.125, "        0.13"},
      {" ########.##", 123456789, " %123456792.00"},  // the single nearest 123456789
      {" ########.##", 12345678, " 12345678.00"},
      {" ########.##", 123456.79f, "   123456.79"},
      {" ########.##", 1234567.25f, "  1234567.25"},
      {" ########.##", 16777217, " 16777216.00"},  // a single holds no odd number here
      {"########,", 1234567, "1,234,567"},
      {"########,", 1234, "    1,234"},
      {"########,", 999.5, "    1,000"},
      {"########,", 999, "      999"},
      {"########,", 0, "        0"},
      {"########,", -1234, "   -1,234"},
      {"########,", 12345678, "%12,345,678"},
      {".##", 0.5, ".50"},
      {"##.", 3.6, " 4."},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(pictureText(c.picture, c.value), c.text) << '"' << c.picture << "\" " << c.value;
  }
}

TEST(AmountText, EveryDigitToTheCentWithoutTheScaledForm) {
  struct AmountCase {
    double value;
    Precision precision;
    const char* text;
  };
  // Amounts are rounded to the cent and then lose their trailing zeros: 29999970.703125 becomes
  // 29999970.70 and is written as 29999970.7. A value that rounds to zero loses its minus sign,
  // and large values are written out in full.
  const AmountCase cases[] = {
      {12345678, Precision::single, " 12345678"},
      {123456.79f, Precision::single, " 123456.79"},
      {0.5, Precision::single, " .5"},
      {2.675f, Precision::single, " 2.68"},
      {0.125, Precision::single, " .13"},
      {-3, Precision::single, "-3"},
      {-0.001, Precision::single, " 0"},
      {0, Precision::single, " 0"},
      {29999970.703125, Precision::double_, " 29999970.7"},
      {0.1 + 0.2, Precision::double_, " .3"},
      {1e20, Precision::double_, " 100000000000000000000"},
  };
  for (const AmountCase& c : cases) {
    EXPECT_EQ(amountText(c.value, c.precision), c.text) << c.value;
  }
}

TEST(PictureText, DoublePrecisionTotals) {
  // Double precision keeps the cents of 12345678.91, which a single cannot hold. 1e20 has 21
  // digits for eight places, so it is marked with % after the picture's leading blank.
  const PictureCase cases[] = {
      {" ########.##", 12345678.91, " 12345678.91"},
      {" ########.##", 0.1 + 0.2, "        0.30"},
      {" ########.##", 2.675, "        2.68"},  // rounded on its decimal form
      {"########,", 12345678, "%12,345,678"},
      {" ########.##", 1e20, " %100000000000000000000.00"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(pictureText(c.picture, c.value, Precision::double_), c.text)
        << '"' << c.picture << "\" " << c.value;
  }
}

}  // namespace
}  // namespace kv6
