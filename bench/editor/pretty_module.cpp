// A small WebAssembly module for the benchmark: the page's pretty printer behind one
// function, so that it can be timed in the same Chromium run as the browser's own JSON.

#include <emscripten/bind.h>

#include <string>

#include "common/json/pretty_body_fast.h"

namespace {

// The pretty form, or the body unchanged when it is not JSON (as the response view shows it).
std::string pretty(const std::string& body) {
  std::optional<std::string> shown = tarnwick::json::pretty_body_fast(body);
  return shown ? std::move(*shown) : body;
}

}  // namespace

EMSCRIPTEN_BINDINGS(pretty_bench) { emscripten::function("pretty", &pretty); }
