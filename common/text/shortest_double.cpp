#include "common/text/shortest_double.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if !defined(__EMSCRIPTEN__)
#include <clocale>
#include <locale.h>
#endif

namespace tarnwick::text {

namespace {

// `text` (printf's "-d.ddde±XX" with `precision` digits after the point) moved by one unit
// in its last digit, up or down; the text itself when there is no such neighbour.
std::string last_digit_neighbour(const std::string& text, int precision, bool up) {
  const Decimal decimal = Decimal::read(text);
  // A zero in front takes the carry of 9.99 -> 10.00.
  std::string digits = "0" + std::string(decimal.kept_digits());
  digits.resize(static_cast<std::size_t>(precision) + 2, '0');
  std::size_t at = digits.size();
  if (up) {
    while (digits[at - 1] == '9') digits[--at] = '0';
    ++digits[at - 1];
  } else {
    while (at > 0 && digits[at - 1] == '0') digits[--at] = '9';
    if (at == 0) return text;  // zero has no lower neighbour of the same sign
    --digits[at - 1];
  }
  const Decimal neighbour = Decimal::of_digits(decimal.negative, digits, decimal.exponent + 1);
  return neighbour.is_zero() ? text : neighbour.scientific();
}

}  // namespace

std::string shortest_scientific_by_printf(double value) {
  char buffer[64];
  // 17 significant digits always read back; fewer often do, and the first that does wins.
  // printf gives the nearest text with that many digits; at a power of two the values that
  // read back reach further above the double than below it, so the nearest text may miss
  // while its neighbour on the other side still reads back: try both.
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    if (std::strtod(buffer, nullptr) == value) return buffer;
    for (bool up : {true, false}) {
      std::string neighbour = last_digit_neighbour(buffer, precision, up);
      if (neighbour != buffer && std::strtod(neighbour.c_str(), nullptr) == value) return neighbour;
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.16e", value);
  return buffer;
}

std::string shortest_scientific(double value) {
#if defined(__EMSCRIPTEN__)
  // Emscripten's libc++ declares no floating-point to_chars.
  return shortest_scientific_by_printf(value);
#else
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return std::string(buffer, end);
#endif
}

Decimal shortest_decimal(double value) { return Decimal::read(shortest_scientific(value)); }

std::string shortest_fixed(double value) {
  // From 2^53 up every double is a whole number and the fixed form shows all its digits.
  if (std::fabs(value) >= 9007199254740992.0) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  return shortest_decimal(value).fixed();
}

double read_double(std::string_view number) {
  std::string buffer(number);  // strtod needs a terminated text; numbers are short
#if defined(__EMSCRIPTEN__)
  return std::strtod(buffer.c_str(), nullptr);  // the page never changes its locale
#else
  // GTK sets the process locale from the environment; numbers must not follow it.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(buffer.c_str(), nullptr, c_locale);
#endif
}

}  // namespace tarnwick::text
