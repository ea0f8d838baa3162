// The numbers of the charts' drawings: two decimals at most, as printf's "%.2f" rounds them,
// trailing zeros and a lone point dropped, never "-0".
#include "charts/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace kv6::charts {
namespace {

// What the drawings have always written: printf's two decimals, trimmed.
std::string printfTwoDecimals(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

TEST(ChartNumbers, TwoDecimalsRoundedAsPrintfRoundsThem) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},          {-0.0, "0"},       {100, "100"},      {12.5, "12.5"},     {-0.5, "-0.5"},
      {0.05, "0.05"},    {-3.07, "-3.07"},  {0.125, "0.12"},   {0.375, "0.38"},    {1.005, "1"},
      {2.675, "2.67"},   {-0.001, "0"},     {-0.004, "0"},     {-0.006, "-0.01"},  {0.995, "0.99"},
      {1.0 / 3, "0.33"}, {2.0 / 3, "0.67"}, {1e14, "100000000000000"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},         {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(num(c.value), c.text) << c.value;
}

TEST(ChartNumbers, EveryValueAsPrintfWritesIt) {
  // Whole hundredths, halves of hundredths, thirds and values too long for the field.
  for (int k = -40000; k <= 40000; k += 7) {
    for (double v : {k / 100.0, k / 200.0, k / 3.0, k / 8.0 + 0.005, k * 1e9 + 0.25, k * 1e290}) {
      ASSERT_EQ(num(v), printfTwoDecimals(v)) << v;
    }
  }
}

TEST(ChartNumbers, ValuesBesideEachShortcutOfTheWriterAsPrintfWritesThem) {
  // The writer takes whole numbers below 10000, then whole hundredths, then the rest its own
  // ways: the values at and just beside each of those bounds, every whole number around them
  // and its nearest neighbours, and the values no number path expects.
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::epsilon(),
                                0.004999999,
                                0.005,
                                0.0050000001,
                                9999.994999,
                                9999.995,
                                9999.999,
                                4294967295.0,
                                4294967296.0,
                                4294967296.5,
                                9.2233720368547758e18,
                                1e15,
                                1e16,
                                -1e15,
                                9999999999999.99,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (int k = -200; k <= 10200; ++k) {
    const double whole = k;
    for (double v : {whole, std::nextafter(whole, -1e300), std::nextafter(whole, 1e300), whole + 0.5,
                     whole / 100, std::nextafter(whole / 100, -1e300), std::nextafter(whole / 100, 1e300)})
      values.push_back(v);
  }
  for (double v : values) ASSERT_EQ(num(v), printfTwoDecimals(v)) << std::hexfloat << v;
}

}  // namespace
}  // namespace kv6::charts
