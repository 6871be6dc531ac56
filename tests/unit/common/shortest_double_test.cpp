// The printf way must give exactly what to_chars gives, since the page (no floating-point
// to_chars there) and the host must show numbers the same.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <random>

#include "common/text/shortest_double.h"

namespace {

std::string to_chars_text(double value, std::chars_format format) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, end);
}

TEST(ShortestDouble, PrintfWayAndFixedFormMatchToChars) {
  std::vector<double> values{0.0, -0.0, 1.0, 2.5, -2.5, 0.1, 0.3, 1e-7, 123456789.125, 1e16, 1e21, 5e-324,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                              1.7976931348623157e308, 9007199254740993.0, 0.1 + 0.2};
  // Powers of two: where the nearest text of the shortest length may not read back.
  for (int exponent = -1074; exponent <= 1023; ++exponent) values.push_back(std::ldexp(1.0, exponent));
  std::mt19937_64 random(7);
  for (int n = 0; n < 20000; ++n) {
    std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  for (double value : values) {
    EXPECT_EQ(tarnwick::text::shortest_scientific_by_printf(value),
              to_chars_text(value, std::chars_format::scientific)) << value;
    EXPECT_EQ(tarnwick::text::shortest_fixed(value), to_chars_text(value, std::chars_format::fixed)) << value;
  }
}

TEST(ShortestDouble, FixedFormExamples) {
  EXPECT_EQ(tarnwick::text::shortest_fixed(2.5), "2.5");
  EXPECT_EQ(tarnwick::text::shortest_fixed(1e21), "1000000000000000000000");
  EXPECT_EQ(tarnwick::text::shortest_fixed(-1.25e-3), "-0.00125");
}

}  // namespace
