#include "common/text/trim.h"

#include "common/text/utf8.h"

#include <cstdint>

namespace tarnwick::text {
namespace {

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// Length of a well-formed UTF-8 sequence for a lead byte; 0 for anything else.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

std::uint32_t decode(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  std::uint32_t cp = bytes.size() == 1 ? lead : lead & (0x7Fu >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
  return cp;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // Every White_Space character is at most three bytes long.
  while (!text.empty()) {
    std::size_t length = sequence_length(static_cast<unsigned char>(text.front()));
    if (length == 0 || length > text.size() || !is_white_space(decode(text.substr(0, length)))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_utf8_continuation(static_cast<unsigned char>(text[start]))) --start;
    std::size_t length = sequence_length(static_cast<unsigned char>(text[start]));
    if (length != text.size() - start || !is_white_space(decode(text.substr(start)))) break;
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace tarnwick::text
