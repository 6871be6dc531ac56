#include "ui/screens/font_warm_up.h"

#include <emscripten/val.h>

#include <string>

#include "ui/runtime/page_scripts.h"

namespace tarnwick::ui {

void warm_response_fonts() {
  static bool scheduled = false;
  if (scheduled) return;
  scheduled = true;
  emscripten::val::global("Function").new_(emscripten::val(std::string(page_script("screens/scripts/font_warm_up.js"))))();
}

}  // namespace tarnwick::ui
