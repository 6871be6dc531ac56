#include "ui/screens/font_warm_up.h"

#include <emscripten/val.h>

namespace tarnwick::ui {
namespace {

// The sample takes its fonts from the page's own rules for the URL line and for a <pre>,
// as the response block does; it is removed once laid out.
constexpr const char* warm_up_source = R"JS(
"use strict";
setTimeout(() => {
  const sample = document.createElement("div");
  sample.setAttribute("aria-hidden", "true");
  sample.style.cssText = "position: absolute; visibility: hidden; pointer-events: none";
  sample.innerHTML = '<p class="request-url">GET /</p><pre>{}</pre>';
  document.body.append(sample);
  sample.getBoundingClientRect();
  sample.remove();
}, 0);
)JS";

}  // namespace

void warm_response_fonts() {
  static bool scheduled = false;
  if (scheduled) return;
  scheduled = true;
  emscripten::val::global("Function").new_(emscripten::val(warm_up_source))();
}

}  // namespace tarnwick::ui
