#include "common/text/shortest_double.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::text {

std::string shortest_scientific_by_printf(double value) {
  char buffer[64];
  // 17 significant digits always read back; fewer often do, and the first that does wins.
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    if (std::strtod(buffer, nullptr) == value) return buffer;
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
