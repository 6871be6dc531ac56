#pragma once
// The text the response view shows for a body: its pretty form when the whole body is one
// JSON value, otherwise the body exactly as received. Bodies can be many megabytes, so the
// text crosses into the module and back through the browser's own coders, written straight
// into and read straight out of module memory, and a body that is not JSON is handed back
// untouched.

#include <emscripten/val.h>

#include <string>
#include <string_view>

namespace tarnwick::ui {

// The printer's hook for numbers it cannot lay out from their digits alone (more than 15
// significant digits, or outside the normal range of doubles): the browser's own shortest
// round-trip text of a JSON number.
std::string shortest_number_in_page(std::string_view number);

// `body` is a page string; so is the result.
emscripten::val response_body_text(const emscripten::val& body);

}  // namespace tarnwick::ui
