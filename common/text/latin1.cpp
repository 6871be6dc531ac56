#include "common/text/latin1.h"

#include "common/text/utf8.h"

namespace tarnwick::text {
namespace {

// The two-byte forms of U+00A0–U+00FF: C2 A0–BF and C3 80–BF.
bool fits_one_byte(const std::string& text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) continue;
    if (at + 1 == text.size()) return false;
    auto next = static_cast<unsigned char>(text[at + 1]);
    if (!is_utf8_continuation(next)) return false;
    if (lead == 0xC2 ? next < 0xA0 : lead != 0xC3) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool recode_as_windows_1252(std::string& text) {
  const std::size_t from = first_non_ascii(text);
  if (!fits_one_byte(text, from)) return false;
  // out never gets ahead of at, so no byte is overwritten before it is read.
  std::size_t out = from;
  for (std::size_t at = from; at < text.size(); ++at, ++out) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      // C3 A9 becomes C0 | 29 = E9, the byte for U+00E9.
      byte = static_cast<unsigned char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F));
      ++at;
    }
    text[out] = static_cast<char>(byte);
  }
  text.resize(out);
  return true;
}

}  // namespace tarnwick::text
