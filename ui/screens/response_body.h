#pragma once
// The text the response view shows for a body: its pretty form when the whole body is one
// JSON value, otherwise the body exactly as received. Bodies can be many megabytes, so the
// text crosses into the module and back through the browser's own coders, written straight
// into and read straight out of module memory, and a body that is not JSON is handed back
// untouched.

#include <emscripten/val.h>

namespace tarnwick::ui {

// `body` is a page string; so is the result.
emscripten::val response_body_text(const emscripten::val& body);

}  // namespace tarnwick::ui
