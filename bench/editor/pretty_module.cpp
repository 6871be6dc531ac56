// A small WebAssembly module for the benchmark: the response view's body text (the page's
// pretty printer) behind one function, timed in the same Chromium run as the browser's own
// JSON round trip.

#include <emscripten/bind.h>

#include <string>

#include "ui/screens/response_body.h"

EMSCRIPTEN_BINDINGS(pretty_bench) { emscripten::function("pretty", &tarnwick::ui::response_body_text); }
