// A small WebAssembly module for the benchmark: the response view's body text (the page's
// pretty printer) behind one function, timed in the same Chromium run as the browser's own
// JSON round trip; and the printer alone on bytes already in module memory, to show how
// much of the time the crossing in and out of the module takes.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <string>

#include "common/json/pretty_response_body.h"
#include "ui/screens/response_body.h"

namespace {

// Milliseconds the printer takes over `body` (given as UTF-8), best of `rounds`.
double printer_alone_ms(const std::string& body, int rounds) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    double start = emscripten_get_now();
    auto pretty = tarnwick::json::pretty_response_body(body, &tarnwick::ui::shortest_number_in_page);
    double elapsed = emscripten_get_now() - start;
    if (!pretty) return -1;
    if (elapsed < best) best = elapsed;
  }
  return best;
}

}  // namespace

EMSCRIPTEN_BINDINGS(pretty_bench) {
  emscripten::function("pretty", &tarnwick::ui::response_body_text);
  emscripten::function("printerAloneMs", &printer_alone_ms);
}
