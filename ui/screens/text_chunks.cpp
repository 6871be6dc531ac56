#include "ui/screens/text_chunks.h"

#include <algorithm>

namespace tarnwick::ui {
namespace {

constexpr std::size_t no_break = static_cast<std::size_t>(-1);

// An empty line still takes a row; a long one wraps.
std::size_t rows_of_line(std::size_t units, std::size_t columns) {
  return std::max<std::size_t>(1, (units + columns - 1) / columns);
}

// UTF-16 code units of the character a byte starts; 0 for a continuation byte.
std::size_t units_of_byte(unsigned char byte, TextBytes bytes) {
  if (bytes == TextBytes::OneBytePerCharacter) return 1;
  if ((byte & 0xC0) == 0x80) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

}  // namespace

std::vector<TextChunk> plan_text_chunks(std::string_view text, TextBytes bytes, std::size_t columns,
                                        std::size_t chunk_units) {
  columns = std::max<std::size_t>(columns, 1);
  chunk_units = std::max<std::size_t>(chunk_units, 2);
  std::vector<TextChunk> chunks;
  std::size_t units = 0;        // code units before the byte at hand
  std::size_t chunk_begin = 0;
  std::size_t line_begin = 0;
  std::size_t rows = 0;         // rows of the lines already ended in this chunk
  std::size_t last_break = no_break;
  std::size_t rows_before_break = 0;
  for (unsigned char byte : text) {
    const std::size_t width = units_of_byte(byte, bytes);
    if (width == 0) continue;
    if (units - chunk_begin >= chunk_units) {
      // A break at the chunk's very start would leave it empty and lose the blank line it
      // stands for: such a chunk is cut inside its line instead.
      if (last_break != no_break && last_break > chunk_begin) {
        chunks.push_back({chunk_begin, last_break, true, rows_before_break});
        chunk_begin = last_break + 1;
        rows -= rows_before_break;
      } else {
        chunks.push_back({chunk_begin, units, false, rows + rows_of_line(units - line_begin, columns)});
        chunk_begin = units;
        line_begin = units;
        rows = 0;
      }
      last_break = no_break;
    }
    if (byte == '\n') {
      rows += rows_of_line(units - line_begin, columns);
      last_break = units;
      rows_before_break = rows;
      line_begin = units + 1;
    }
    units += width;
  }
  if (units > chunk_begin || chunks.empty()) {
    chunks.push_back({chunk_begin, units, false, rows + rows_of_line(units - line_begin, columns)});
  }
  return chunks;
}

}  // namespace tarnwick::ui
