// The numbers of the charts' drawings: two decimals at most, as printf's "%.2f" rounds them,
// trailing zeros and a lone point dropped, never "-0".
#include "charts/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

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

}  // namespace
}  // namespace kv6::charts
