#pragma once
// Puts a response body's text into the result block so that a large one is drawn at once:
// past one chunk's length the text goes into blocks that the browser lays out only when
// they come near the viewport (the stylesheet gives them content-visibility: auto), each
// sized beforehand by its estimated rows. The block's text content stays exactly the text:
// a line break between two chunks sits in a hidden element of its own, so that it neither
// draws an empty row nor doubles in a copy.

#include <emscripten/val.h>

#include <cstddef>

#include "ui/screens/response_body.h"

namespace tarnwick::ui {

// The whole text at once, planned and made into chunks in this task.
void show_text_in_result(emscripten::val& result, const ShownBody& shown);

// WebKit and Chromium lay a block out to at most 2^25 CSS pixels (33,554,432) and cut off
// whatever lies further, out of reach of scrolling and of find. A text taller than three
// quarters of that is shown a part at a time, which leaves room for rows estimated short.
inline constexpr double tallest_shown_text_px = 25'000'000;

// What the empty block holds: the characters of its font that fit a row, and the rows that
// fit the tallest text it shows.
struct TextBox {
  std::size_t columns = 0;
  std::size_t most_rows = 0;
};
TextBox measure_text_box(emscripten::val& result);

// A block skipped while far from the viewport keeps this estimated height until drawn.
void set_estimated_rows(emscripten::val& block, std::size_t rows);

// A copy of a selection inside the result block (or the raw block) takes the text as the
// block holds it. The
// browser's own copy ends a line at every block, so a line longer than a chunk came out
// broken at each chunk's end. A selection that reaches outside the block is the browser's.
void copy_response_text(const emscripten::val& event);

// One chunk's block, and the hidden line break that follows a chunk ending at one.
emscripten::val chunk_element(const emscripten::val& document, const emscripten::val& text, std::size_t rows);
emscripten::val line_break_element(const emscripten::val& document);

}  // namespace tarnwick::ui
