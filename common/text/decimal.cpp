/*
 * Turns number text into sign, digits and exponent, and lays those out again as text. Both read
 * and of_digits strip zeros at either end and leave a zero with count 0. The writers rely on that
 * and test is_zero first, because kept_digits is empty for zero and has no first digit to show.
 * Digits beyond max_kept_digits are cut, not rounded.
 */
#include "common/text/decimal.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwick::text {
namespace {

// Far beyond any double, far below what a long long holds even after adding a text's length.
constexpr long long saturated_exponent = 1'000'000'000'000'000;

}  // namespace

// The text must already be a well-formed number. For 0.00125, point is 1, the first nonzero digit
// is at position 3 and the last at 5, so count is 3 and exponent is 1 - 1 - 3 = -3.
Decimal Decimal::read(std::string_view number) {
  Decimal out;
  std::size_t at = 0;
  if (at < number.size() && number[at] == '-') {
    out.negative = true;
    ++at;
  }
  long long point = 0;           // digits before the decimal point
  long long first_nonzero = -1;  // position of the first significant digit among all digits
  long long last_nonzero = -1;
  long long position = 0;
  bool in_fraction = false;
  for (; at < number.size(); ++at) {
    char c = number[at];
    if (c == '.') {
      in_fraction = true;
      continue;
    }
    if (c == 'e' || c == 'E') break;
    if (!in_fraction) ++point;
    if (c != '0') {
      if (first_nonzero < 0) first_nonzero = position;
      last_nonzero = position;
    }
    if (first_nonzero >= 0 && position - first_nonzero < static_cast<long long>(max_kept_digits)) {
      out.digits[position - first_nonzero] = c;
    }
    ++position;
  }
  long long written_exponent = 0;
  if (at < number.size()) {
    ++at;
    bool negative_exponent = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) negative_exponent = number[at++] == '-';
    for (; at < number.size(); ++at) {
      // Once the limit is reached further digits are ignored; the value stays below 10^16, so the
      // sum with point cannot overflow.
      if (written_exponent < saturated_exponent) written_exponent = written_exponent * 10 + (number[at] - '0');
    }
    if (negative_exponent) written_exponent = -written_exponent;
  }
  // Zero keeps its sign but drops any written exponent, so -0e5 reads as plain negative zero.
  if (first_nonzero < 0) return out;
  out.count = static_cast<std::size_t>(last_nonzero - first_nonzero + 1);
  out.exponent = point - 1 - first_nonzero + written_exponent;
  return out;
}

Decimal Decimal::of_digits(bool negative, std::string_view digits, long long exponent) {
  Decimal out;
  out.negative = negative;
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return out;
  digits = digits.substr(first, digits.find_last_not_of('0') + 1 - first);
  out.count = digits.size();
  digits.copy(out.digits, max_kept_digits);
  // Each leading zero removed lowers the first digit's worth by one power of ten: 0998 with
  // exponent 1 becomes 998 with exponent 0, which is 9.98.
  out.exponent = exponent - static_cast<long long>(first);
  return out;
}

void Decimal::append_readable(std::string& out) const {
  if (negative) out += '-';
  if (is_zero()) {
    out += "0.0";
    return;
  }
  const std::string_view shown = kept_digits();
  const long long point = exponent + 1;  // digits before the decimal point
  const auto length = static_cast<long long>(shown.size());
  // Exponent form from exponent 16 up and from -6 down; 1e-5 has point -4 and still comes out as
  // 0.00001.
  if (point > 16 || point <= -5) {
    out += shown[0];
    if (length > 1) {
      out += '.';
      out.append(shown.substr(1));
    }
    out += 'e';
    out += std::to_string(exponent);
  } else if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(shown);
  } else if (point >= length) {
    // For 100 the only digit is 1 and point is 3, so two zeros are added before the .0.
    out.append(shown);
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else {
    out.append(shown.substr(0, static_cast<std::size_t>(point)));
    out += '.';
    out.append(shown.substr(static_cast<std::size_t>(point)));
  }
}

std::string Decimal::readable() const {
  std::string out;
  append_readable(out);
  return out;
}

std::string Decimal::fixed() const {
  std::string out = negative ? "-" : "";
  if (is_zero()) return out + "0";
  const std::string_view shown = kept_digits();
  const long long point = exponent + 1;
  if (point <= 0) return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + std::string(shown);
  if (static_cast<std::size_t>(point) >= shown.size()) {
    return out + std::string(shown) + std::string(static_cast<std::size_t>(point) - shown.size(), '0');
  }
  return out + std::string(shown.substr(0, static_cast<std::size_t>(point))) + "." +
         std::string(shown.substr(static_cast<std::size_t>(point)));
}

std::string Decimal::scientific() const {
  std::string out = negative ? "-" : "";
  const std::string_view shown = is_zero() ? std::string_view("0") : kept_digits();
  out += shown[0];
  if (shown.size() > 1) {
    out += '.';
    out.append(shown.substr(1));
  }
  char exponent_text[24];
  // The sign is printed apart from the magnitude so that the padding to two places covers digits
  // alone: -7 gives e-07 and 300 gives e+300.
  std::snprintf(exponent_text, sizeof exponent_text, "e%c%02lld", exponent < 0 ? '-' : '+', std::llabs(exponent));
  return out + exponent_text;
}

}  // namespace tarnwick::text
