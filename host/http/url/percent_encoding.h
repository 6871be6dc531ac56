#pragma once
// The byte sets that decide which bytes a URL component keeps as they are and which it
// writes as "%XX", plus the matching decoder. Bytes of non-ASCII code points are always
// encoded, so working on UTF-8 bytes gives the same result as working on code points.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/ascii_case.h"

namespace tarnwick::url::detail {

enum class EncodeSet : std::uint8_t {
  c0_control = 1 << 0,
  fragment = 1 << 1,
  query = 1 << 2,
  special_query = 1 << 3,
  path = 1 << 4,
  userinfo = 1 << 5,
};

// One byte per input byte: bit n set when the byte belongs to the set with value 1 << n.
extern const std::array<std::uint8_t, 256> kEncodeSetTable;

inline bool in_encode_set(unsigned char byte, EncodeSet set) {
  return (kEncodeSetTable[byte] & static_cast<std::uint8_t>(set)) != 0;
}

void append_percent_encoded_byte(std::string& out, unsigned char byte);

inline void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (in_encode_set(byte, set)) {
    append_percent_encoded_byte(out, byte);
  } else {
    out.push_back(static_cast<char>(byte));
  }
}

void append_encoded(std::string& out, std::string_view text, EncodeSet set);

inline bool is_ascii_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline char ascii_lower(char c) { return text::ascii_lower_char(c); }

}  // namespace tarnwick::url::detail
