#include "common/text/shortest_double.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::text {

namespace {

// `text` ("-d.ddde±XX") moved by one unit in its last digit, up or down, in the same form.
std::string last_digit_neighbour(const std::string& text, bool up) {
  std::size_t e = text.find('e');
  bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  int exponent = std::atoi(text.c_str() + e + 1);
  std::size_t at = digits.size();
  if (up) {
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) {  // 9.99 -> 10.00: one digit more in front, the last zero goes
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[at - 1];
    }
  } else {
    while (at > 0 && digits[at - 1] == '0') digits[--at] = '9';
    if (at == 0) return text;  // zero has no lower neighbour of the same sign
    --digits[at - 1];
    if (digits[0] == '0') {  // 1.000 -> 0.999: one digit less
      digits.erase(digits.begin());
      --exponent;
      if (digits.empty()) return text;
    }
  }
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + exponent_text;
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
      std::string neighbour = last_digit_neighbour(buffer, up);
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

std::string shortest_fixed(double value) {
  // From 2^53 up every double is a whole number and the fixed form shows all its digits.
  if (std::fabs(value) >= 9007199254740992.0) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  // Below, the shortest scientific digits with the point moved to its place.
  std::string scientific = shortest_scientific(value);
  std::string out;
  std::size_t at = 0;
  if (scientific[0] == '-') {
    out = "-";
    at = 1;
  }
  std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = at; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  int point = std::atoi(scientific.c_str() + e + 1) + 1;  // digits before the point
  if (digits == "0") return out + "0";
  if (point <= 0) return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (static_cast<std::size_t>(point) >= digits.size()) {
    return out + digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  return out + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

}  // namespace tarnwick::text
