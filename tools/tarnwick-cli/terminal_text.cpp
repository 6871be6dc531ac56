/*
 * Formats the parts of a result line. Text is scanned byte by byte, and UTF-8 sequences other than
 * those of the replaced controls pass unchanged.
 */
#include "tools/tarnwick-cli/terminal_text.h"

#include <cstdio>

namespace tarnwick::cli {

std::string one_line(std::string_view text) {
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += replacement;
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: some terminals act on these as they would on ESC sequences.
      out += replacement;
      // Skips the second byte, so the pair gives one replacement; C2 A9 (©) is kept.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string byte_size(std::size_t bytes) {
  char text[32];
  // 1023 gives "1023 B" and 1536 gives "1.5 KiB".
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%zu B", bytes);
  } else if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  }
  return text;
}

std::string milliseconds(double ms) {
  char text[32];
  // The unrounded value picks the format: 0.42 gives "0.4 ms", 1250.3 gives "1250 ms".
  std::snprintf(text, sizeof text, ms < 10 ? "%.1f ms" : "%.0f ms", ms);
  return text;
}

}  // namespace tarnwick::cli
