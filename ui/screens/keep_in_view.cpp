#include "ui/screens/keep_in_view.h"

namespace tarnwick::ui {

using emscripten::val;

void scroll_into_view_when_outside(const val& element) {
  const val box = element.call<val>("getBoundingClientRect");
  const auto viewport_height = val::global("innerHeight").as<double>();
  const auto top = box["top"].as<double>();
  const auto bottom = box["bottom"].as<double>();
  // An element without a box (hidden, or not drawn) has nothing to show.
  if (top == 0 && bottom == 0) return;
  if (top >= 0 && bottom <= viewport_height) return;
  val options = val::object();
  options.set("block", val("center"));
  element.call<void>("scrollIntoView", options);
}

}  // namespace tarnwick::ui
