#pragma once
// Puts a response body's text into the result block so that a large one is drawn at once:
// past one chunk's length the text goes into blocks that the browser lays out only when
// they come near the viewport (the stylesheet gives them content-visibility: auto), each
// sized beforehand by its estimated rows. The block's text content stays exactly the text:
// a line break between two chunks sits in a hidden element of its own, so that it neither
// draws an empty row nor doubles in a copy.

#include <emscripten/val.h>

#include "ui/screens/response_body.h"

namespace tarnwick::ui {

// Below this many UTF-16 code units a text is one plain text node.
inline constexpr std::size_t response_chunk_units = 32 * 1024;

void show_text_in_result(emscripten::val& result, const ShownBody& shown);

}  // namespace tarnwick::ui
