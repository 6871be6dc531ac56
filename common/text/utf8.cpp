/*
 * Checks, repairs and writes UTF-8. One sequence at a time is judged by well_formed_length;
 * is_valid_utf8 stops at the first failure, while to_utf8_lossy puts U+FFFD in its place and goes
 * on. Before each check is_valid_utf8 lets first_non_ascii skip the ASCII bytes, which need no
 * judging.
 */
#include "common/text/utf8.h"

#include <cstring>

namespace tarnwick::text {
namespace {

// Length of the well-formed sequence starting at `at`, or 0 with `invalid_length` set to the
// number of bytes that form one maximal ill-formed subsequence (at least 1).
std::size_t well_formed_length(std::string_view bytes, std::size_t at, std::size_t& invalid_length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(at);
  // Never 0, so a caller that skips this many bytes always moves forward.
  invalid_length = 1;
  if (lead < 0x80) return 1;
  std::size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the refusal below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    // Only the second byte has narrowed limits: below A0 after E0, the code point would fit in two
    // bytes.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    // Below 90 after F0 would be overlong too, and above 8F after F4 would pass U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (at + i >= bytes.size()) return 0;
    unsigned char next = byte(at + i);
    unsigned char min = i == 1 ? low : 0x80;
    unsigned char max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return 0;
    // Counts the bytes accepted so far: E2 82 41 gives 2, so the broken pair becomes one
    // replacement and 41 is read afresh.
    invalid_length = i + 1;
  }
  return need + 1;
}

}  // namespace

std::size_t first_non_ascii(std::string_view bytes, std::size_t from) {
  std::size_t at = from;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    // The mask tests the top bit of all eight bytes, whatever the byte order; the loop below then
    // finds the exact position.
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t invalid = 0;
  for (std::size_t at = first_non_ascii(bytes); at < bytes.size(); at = first_non_ascii(bytes, at)) {
    std::size_t length = well_formed_length(bytes, at, invalid);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t at = 0;
  std::size_t invalid = 0;
  while (at < bytes.size()) {
    std::size_t length = well_formed_length(bytes, at, invalid);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      at += invalid;  // a sequence that broke off is one replacement
      continue;
    }
    out.append(bytes.substr(at, length));
    at += length;
  }
  return out;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // U+20AC becomes E2 82 AC: four bits here, then six and six.
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace tarnwick::text
