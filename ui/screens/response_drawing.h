#pragma once
// Draws a response body into the result block without holding the page's thread. A body
// short enough to print and draw well inside one frame is drawn at once; a longer one is
// printed by a worker of its own (ui/printer_worker), whose chunks are added as they
// arrive, the first screen first, while the block carries aria-busy="true". A text too tall
// for the browser to lay out is drawn a part at a time (response_parts.h). One body is
// drawn at a time: a newer answer, a save, an error or leaving the editor ends the older
// drawing, and nothing of it appears afterwards.

#include <emscripten/val.h>

#include <cstddef>
#include <functional>

#include "ui/screens/response_text_view.h"

namespace tarnwick::ui {

// Longer bodies (in UTF-16 code units) are printed in the worker: at this length printing
// and drawing take a few milliseconds; at a megabyte they held the window a tenth of a
// second and more.
inline constexpr std::size_t drawn_at_once_units = std::size_t{128} * 1024;

// The body goes to the worker in pieces of this many code units, one a task: copying ten
// megabytes to a worker at once held the page for 50 to 150 ms.
inline constexpr std::size_t body_piece_units = std::size_t{1} << 20;

// Draws `body` (a page string) into `result`, replacing what it showed. `show_size` is
// given the body's size in UTF-8 bytes as soon as it is known.
void draw_response_body(emscripten::val result, const emscripten::val& body,
                        std::function<void(std::size_t utf8_size)> show_size);

// Draws part `part` of the body's text into `result` (response_parts.h), in place of what
// it showed, planned on `box`, the measures its first part was planned on.
void draw_response_part(emscripten::val result, const emscripten::val& body, const TextBox& box, std::size_t part);

// Has the printer's worker loaded while a request is on its way, unless one waits already:
// starting one when a large answer had come held its first screen about 80 ms.
void prepare_response_drawing();

// Ends the drawing under way and answers true, or answers false when there is none.
bool cancel_response_drawing();

// Module entry point for the worker's messages to the drawing numbered `drawing`.
void take_printer_message(unsigned drawing, emscripten::val message);

}  // namespace tarnwick::ui
