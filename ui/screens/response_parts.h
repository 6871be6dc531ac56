#pragma once
// A response text taller than the browser can lay out (response_text_view.h) is shown a part
// at a time. A note above the result block and one below it say which lines are shown and
// step to the part before or after. The body stays with the block, to be printed again for
// another part on the measures the first was planned on (a resize in between would move the
// parts' edges), and goes with it when the editor is left.

#include <emscripten/val.h>

#include <cstddef>

#include "ui/screens/response_text_view.h"

namespace tarnwick::ui {

// Shows the notes for the part a printer's message tells of ({parts, part, firstLine,
// lastLine, lines}) and keeps `body`, with the measures `box` its parts are planned on, with
// `result`; hides them when the text is whole (parts is 1).
void show_response_part_notes(emscripten::val& result, const emscripten::val& body, const TextBox& box,
                              const emscripten::val& message);

// Hides the notes and drops the kept body.
void forget_response_parts(emscripten::val& result);

// The notes' buttons: draws part `part` (counted from 1) of the body shown.
void show_response_part(std::size_t part);

}  // namespace tarnwick::ui
