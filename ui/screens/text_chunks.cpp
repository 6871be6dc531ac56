#include "ui/screens/text_chunks.h"

#include "common/text/utf8.h"

#include <algorithm>
#include <optional>

namespace tarnwick::ui {
namespace {

// An empty line still takes a row; a long one wraps.
std::size_t rows_of_line(std::size_t units, std::size_t columns) {
  return std::max<std::size_t>(1, (units + columns - 1) / columns);
}

// UTF-16 code units of the character a byte starts; 0 for a continuation byte.
std::size_t units_of_byte(unsigned char byte, TextBytes bytes) {
  if (bytes == TextBytes::OneBytePerCharacter) return 1;
  if (text::is_utf8_continuation(byte)) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

}  // namespace

std::vector<TextChunk> plan_text_chunks(std::string_view text, TextBytes bytes, std::size_t columns,
                                        std::size_t chunk_units) {
  columns = std::max<std::size_t>(columns, 1);
  chunk_units = std::max<std::size_t>(chunk_units, 2);
  std::vector<TextChunk> chunks;
  // A place in the text, in code units and in bytes.
  struct Position {
    std::size_t units = 0;
    std::size_t bytes = 0;
  };
  Position at;           // the byte at hand
  Position chunk_begin;
  std::size_t line_begin = 0;   // code units
  std::size_t rows = 0;         // rows of the lines already ended in this chunk
  std::optional<Position> last_break;
  std::size_t rows_before_break = 0;
  const auto add_chunk = [&chunks, &chunk_begin](Position end, bool ends_at_line_break, std::size_t chunk_rows) {
    chunks.push_back({chunk_begin.units, end.units, ends_at_line_break, chunk_rows, chunk_begin.bytes, end.bytes});
  };
  for (; at.bytes < text.size(); ++at.bytes) {
    const auto byte = static_cast<unsigned char>(text[at.bytes]);
    const std::size_t width = units_of_byte(byte, bytes);
    if (width == 0) continue;
    if (at.units - chunk_begin.units >= chunk_units) {
      // A break at the chunk's very start would leave it empty and lose the blank line it
      // stands for: such a chunk is cut inside its line instead.
      if (last_break && last_break->units > chunk_begin.units) {
        add_chunk(*last_break, true, rows_before_break);
        chunk_begin = Position{last_break->units + 1, last_break->bytes + 1};
        rows -= rows_before_break;
      } else {
        add_chunk(at, false, rows + rows_of_line(at.units - line_begin, columns));
        chunk_begin = at;
        line_begin = at.units;
        rows = 0;
      }
      last_break.reset();
    }
    if (byte == '\n') {
      rows += rows_of_line(at.units - line_begin, columns);
      last_break = at;
      rows_before_break = rows;
      line_begin = at.units + 1;
    }
    at.units += width;
  }
  if (at.units > chunk_begin.units || chunks.empty()) {
    add_chunk(at, false, rows + rows_of_line(at.units - line_begin, columns));
  }
  return chunks;
}

std::vector<TextPart> plan_text_parts(const std::vector<TextChunk>& chunks, std::size_t most_rows) {
  std::vector<TextPart> parts;
  std::size_t rows = 0;
  for (std::size_t at = 0; at < chunks.size(); ++at) {
    if (parts.empty() || (rows + chunks[at].rows > most_rows && rows > 0)) {
      parts.push_back({at, at});
      rows = 0;
    }
    rows += chunks[at].rows;
    parts.back().end_chunk = at + 1;
  }
  return parts;
}

}  // namespace tarnwick::ui
