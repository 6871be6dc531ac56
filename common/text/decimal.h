#pragma once
// A decimal number as sign, significant digits and exponent: ±d1.d2d3… × 10^exponent. Read
// from the text of a JSON number (to_chars', printf's and the browser's scientific forms
// are such texts too) and laid out again in the forms we show.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::text {

struct Decimal {
  // A double never needs more significant digits than this to read back.
  static constexpr std::size_t max_kept_digits = 17;

  // Leading and trailing zeros are not digits; longer numbers keep only their first
  // max_kept_digits while `count` counts them all. Zero has no digits.
  static Decimal read(std::string_view number);
  // `digits` with its first digit worth 10^exponent; zeros at either end may stand there.
  static Decimal of_digits(bool negative, std::string_view digits, long long exponent);

  bool is_zero() const { return count == 0; }
  std::string_view kept_digits() const { return {digits, std::min(count, max_kept_digits)}; }

  // Always with a fraction or an exponent, the exponent form below 1e-5 and from 1e16 on:
  // 2.5, 1.0, 100.0, 0.0, -0.0, 0.00001, 1e-7, 1.5e300.
  void append_readable(std::string& out) const;
  std::string readable() const;
  // No exponent, and no fraction when whole: 2.5, 100, 0.00125, -0.
  std::string fixed() const;
  // printf's and to_chars' exponent form: 2.5e+00, -1e-07, 1.5e+300, 0e+00.
  std::string scientific() const;

  bool negative = false;
  char digits[max_kept_digits] = {};
  std::size_t count = 0;
  long long exponent = 0;
};

}  // namespace tarnwick::text
