#pragma once
// Cutting a long text into the pieces the response view draws one by one: each piece ends
// at a line break where one is near, and carries an estimate of how many rows it takes, so
// that pieces not drawn yet hold about their real height and the scroll bar tells the truth.
// Plain C++: offsets are in UTF-16 code units, the page's string positions, and in bytes of
// the text they were planned on.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarnwick::ui {

struct TextChunk {
  std::size_t begin = 0;  // first code unit
  std::size_t end = 0;    // one past the last; a line break that ends the chunk is not in it
  bool ends_at_line_break = false;  // the line break at `end` separates it from the next
  std::size_t rows = 0;   // estimated rows when lines wrap at `columns`
  std::size_t byte_begin = 0;  // the same span in bytes
  std::size_t byte_end = 0;
};

enum class TextBytes { Utf8, OneBytePerCharacter };

// The response view's chunk length: below it a text is one plain text node.
inline constexpr std::size_t response_chunk_units = 32 * 1024;

// Chunks of at most about `chunk_units` code units, cut after the last line break inside
// that length, or right there when the line is longer (never inside a character). The
// chunks and the line breaks between them give back the whole text, in order.
std::vector<TextChunk> plan_text_chunks(std::string_view text, TextBytes bytes, std::size_t columns,
                                        std::size_t chunk_units);

// A run of chunks shown together: [first_chunk, end_chunk).
struct TextPart {
  std::size_t first_chunk = 0;
  std::size_t end_chunk = 0;
};

// The chunks in runs of at most `most_rows` estimated rows each (a chunk longer than that is
// a run of its own), in order; one run holds them all when they fit.
std::vector<TextPart> plan_text_parts(const std::vector<TextChunk>& chunks, std::size_t most_rows);

}  // namespace tarnwick::ui
