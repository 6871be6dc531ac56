// The printf way must give exactly what to_chars gives, since the page (no floating-point
// to_chars there) and the host must show numbers the same.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <random>

#include "common/text/decimal.h"
#include "common/text/shortest_double.h"

namespace {

using tarnwick::text::Decimal;

// The fixed form of 5e-324 already takes 326 characters, a zero, a point and 324 decimals, so 400
// leaves room for the longest shortest-form text with its sign.
std::string to_chars_text(double value, std::chars_format format) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, end);
}

TEST(ShortestDouble, PrintfWayAndFixedFormMatchToChars) {
  // Chosen for their edges: signed zero, the smallest subnormal, the largest and smallest normal
  // values, 2^53 + 1, which rounds to its even neighbour, and 0.1 + 0.2, which needs all 17
  // digits.
  std::vector<double> values{0.0, -0.0, 1.0, 2.5, -2.5, 0.1, 0.3, 1e-7, 123456789.125, 1e16, 1e21, 5e-324,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                              1.7976931348623157e308, 9007199254740993.0, 0.1 + 0.2};
  // Powers of two: where the nearest text of the shortest length may not read back.
  for (int exponent = -1074; exponent <= 1023; ++exponent) values.push_back(std::ldexp(1.0, exponent));
  // A fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 random(7);
  for (int n = 0; n < 20000; ++n) {
    // Random bits rather than random numbers spread the values over the whole exponent range and
    // both signs. Patterns with all exponent bits set are infinities or NaN and are dropped below,
    // about one in 2048.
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

// Literal expectations that do not depend on to_chars, so the two cannot be wrong together here.
TEST(ShortestDouble, FixedFormExamples) {
  EXPECT_EQ(tarnwick::text::shortest_fixed(2.5), "2.5");
  EXPECT_EQ(tarnwick::text::shortest_fixed(1e21), "1000000000000000000000");
  EXPECT_EQ(tarnwick::text::shortest_fixed(-1.25e-3), "-0.00125");
}

TEST(Decimal, ReadsSignDigitsAndExponentFromAnyNumberText) {
  // The exponent is the power of ten of the first non-zero digit, after the written exponent is
  // added. For 0.00120e3 that digit is worth 10^-3, and the 3 brings it to 0. Zeros at both ends
  // are left out of the kept digits and of the count.
  struct Case {
    const char* text;
    bool negative;
    const char* kept;
    std::size_t count;
    long long exponent;
  };
  const Case cases[] = {
      {"0", false, "", 0, 0},
      {"-0.000e5", true, "", 0, 0},
      {"2.50", false, "25", 2, 0},
      {"0.00120e3", false, "12", 2, 0},
      {"1.5e+300", false, "15", 2, 300},
      {"-1e-07", true, "1", 1, -7},
      {"100E-2", false, "1", 1, 0},
      // Only the first 17 digits are kept; the count tells how many there were.
      {"123456789012345678901234567891", false, "12345678901234567", 30, 29},
      {"0.000000000000000000001234567890123456789", false, "12345678901234567", 19, -21},
  };
  for (const Case& c : cases) {
    Decimal decimal = Decimal::read(c.text);
    EXPECT_EQ(decimal.negative, c.negative) << c.text;
    EXPECT_EQ(decimal.kept_digits(), c.kept) << c.text;
    EXPECT_EQ(decimal.count, c.count) << c.text;
    // Zero has no first digit, so its exponent carries no meaning and is not compared.
    if (c.count > 0) {
      EXPECT_EQ(decimal.exponent, c.exponent) << c.text;
    }
  }
  // Exponents past any double saturate instead of wrapping round to small ones.
  EXPECT_GT(Decimal::read("1e99999999999999999999999999").exponent, 1'000'000'000'000);
  EXPECT_LT(Decimal::read("1e-99999999999999999999999999").exponent, -1'000'000'000'000);
}

TEST(Decimal, LaysOutReadableFixedAndScientificForms) {
  struct Case {
    const char* text;
    std::string readable, fixed, scientific;
  };
  // The readable form changes to an exponent at 1e16 and for very small values: 0.00001 is written
  // out, 1e-7 is not. Written out, it keeps a ".0" on whole numbers, which the fixed form drops.
  // The scientific form pads its exponent to two digits and shows its sign; the readable one does
  // neither.
  const Case cases[] = {
      {"0", "0.0", "0", "0e+00"},
      {"-0.0", "-0.0", "-0", "-0e+00"},
      {"2.5", "2.5", "2.5", "2.5e+00"},
      {"1e2", "100.0", "100", "1e+02"},
      {"1234.5e-2", "12.345", "12.345", "1.2345e+01"},
      {"0.00001", "0.00001", "0.00001", "1e-05"},
      {"-1e-7", "-1e-7", "-0.0000001", "-1e-07"},
      {"9999999999999998.0", "9999999999999998.0", "9999999999999998", "9.999999999999998e+15"},
      {"1e16", "1e16", "10000000000000000", "1e+16"},
      {"1.5e300", "1.5e300", "15" + std::string(299, '0'), "1.5e+300"},
  };
  for (const Case& c : cases) {
    Decimal decimal = Decimal::read(c.text);
    EXPECT_EQ(decimal.readable(), c.readable) << c.text;
    EXPECT_EQ(decimal.fixed(), c.fixed) << c.text;
    EXPECT_EQ(decimal.scientific(), c.scientific) << c.text;
  }
  // Digits with zeros at either end: 000120 with its first digit worth 10^2 is 0.12.
  EXPECT_EQ(Decimal::of_digits(true, "000120", 2).scientific(), "-1.2e-01");
  // With no non-zero digit the value is zero whatever place the first digit was given.
  EXPECT_TRUE(Decimal::of_digits(false, "000", 5).is_zero());
}

}  // namespace
