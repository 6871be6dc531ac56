#pragma once
// A response text taller than the browser can lay out (response_text_view.h) is shown a part
// at a time. A note above the result block and one below it say which lines are shown and
// step to the part before or after; the body stays with the block, to be printed again for
// another part, and goes with it when the editor is left.

#include <emscripten/val.h>

#include <cstddef>

namespace tarnwick::ui {

// Shows the notes for the part a printer's first message tells of ({part, parts, firstLine,
// lastLine, lines}) and keeps `body` with `result`; hides them when the text is whole.
void show_response_part_notes(emscripten::val& result, const emscripten::val& body, const emscripten::val& message);

// Hides the notes and drops the kept body.
void forget_response_parts(emscripten::val& result);

// The notes' buttons: draws part `part` (counted from 1) of the body shown.
void show_response_part(std::size_t part);

}  // namespace tarnwick::ui
