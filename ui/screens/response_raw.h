#pragma once
// The body as received beside its pretty form: the "Raw" toggle shows it in a block of its
// own (#response-raw), exactly as the server sent it (key order, repeated keys, white
// space), while #request-result keeps the pretty text. The choice is the user's and is
// remembered for the next editor and the next run. Also the response headers' "Copy".

#include <emscripten/val.h>

namespace tarnwick::ui {

// A new response: the raw block keeps `body` (a page string) and draws it when it is shown.
void keep_raw_body(const emscripten::val& body);
// The response view was blanked: the raw block empties and lets its body go.
void forget_raw_body();
// A fresh editor takes the remembered choice.
void apply_response_view_preference();

// ---- handlers ----
void toggle_response_raw();
void copy_response_headers();

}  // namespace tarnwick::ui
