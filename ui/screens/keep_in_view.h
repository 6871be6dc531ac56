#pragma once
// Feedback where the eye is: a message that appears outside the viewport (the status line
// under a long form in a small window) is scrolled into view; one already in view stays put.

#include <emscripten/val.h>

namespace tarnwick::ui {

void scroll_into_view_when_outside(const emscripten::val& element);

}  // namespace tarnwick::ui
