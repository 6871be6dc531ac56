/*
 * Turns byte offsets into line and column text, and raw string text into its decoded form.
 * Decoding does not check escapes itself: it relies on the Reader template having accepted each
 * one, so raw text from elsewhere could make it read past the end.
 */
#include "common/json/reader.h"

#include <cstring>

#include "common/text/utf8.h"

namespace tarnwick::json {
namespace {

std::uint32_t hex4(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text.substr(0, 4)) value = value * 16 + static_cast<std::uint32_t>(text::hex_digit_value(c));
  return value;
}

}  // namespace

std::string position_suffix(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start);
}

void decode_string(std::string_view raw, std::string& out) {
  // Makes room for the longest possible result, then cuts to the bytes written; `raw` must not
  // view `out`, since resizing may move its buffer.
  out.resize(raw.size());
  out.resize(decode_string_into(raw, out.data()));
}

std::size_t decode_string_into(std::string_view raw, char* out) {
  char* const first = out;
  const auto put = [&out](std::string_view text) {
    std::memmove(out, text.data(), text.size());  // may overlap `raw` when decoding in place
    out += text.size();
  };
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t run = raw.find('\\', at);
    if (run == std::string_view::npos) run = raw.size();
    put(raw.substr(at, run - at));
    // No backslash is left, and going on would read past the end.
    if (run == raw.size()) break;
    char c = raw[run + 1];
    at = run + 2;
    switch (c) {
      case 'b': *out++ = '\b'; break;
      case 'f': *out++ = '\f'; break;
      case 'n': *out++ = '\n'; break;
      case 'r': *out++ = '\r'; break;
      case 't': *out++ = '\t'; break;
      case 'u': {
        std::uint32_t unit = hex4(raw.substr(at));
        at += 4;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          std::uint32_t low = hex4(raw.substr(at + 2));
          at += 6;
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        std::string character;
        text::append_utf8(character, unit);
        put(character);
        break;
      }
      default: *out++ = c;  // quote, backslash, solidus
    }
  }
  return static_cast<std::size_t>(out - first);
}

}  // namespace tarnwick::json
