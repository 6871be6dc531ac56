#pragma once
// Hexadecimal digits, read and written. JSON's \u escapes, URLs' percent-encoding, IPv6
// pieces and curl's escapes all read them the same way; only the case they write differs.

#include <cstdint>

namespace tarnwick::text {

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The value of one hex digit in either case, or -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool is_hex_digit(char c) { return hex_digit_value(c) >= 0; }

}  // namespace tarnwick::text
