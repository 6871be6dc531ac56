// A small WebAssembly module for the benchmark: the response view's body text (the page's
// pretty printer) behind one function, timed in the same Chromium run as the browser's own
// JSON round trip; and the printer alone on bytes already in module memory, to show how
// much of the time the crossing in and out of the module takes.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <string>

#include "common/json/pretty_body_fast.h"
#include "ui/screens/response_body.h"

// The same number hook as the page's (ui/screens/response_body.cpp).
// clang-format off
EM_JS(int, bench_shortest_number, (const char* number, int length, char* out, int capacity), {
  let text = "";
  for (let at = 0; at < length; at += 1) text += String.fromCharCode(HEAPU8[number + at]);
  const shortest = String(Number(text));
  const written = Math.min(shortest.length, capacity);
  for (let at = 0; at < written; at += 1) HEAPU8[out + at] = shortest.charCodeAt(at);
  return written;
});
// clang-format on

namespace {

std::string shortest_by_browser(std::string_view number) {
  char out[40];
  int written = bench_shortest_number(number.data(), static_cast<int>(number.size()), out, sizeof out);
  return std::string(out, static_cast<std::size_t>(written));
}

// Milliseconds the printer takes over `body` (given as UTF-8), best of `rounds`.
double printer_alone_ms(const std::string& body, int rounds) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    double start = emscripten_get_now();
    auto pretty = tarnwick::json::pretty_body_fast(body, &shortest_by_browser);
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
