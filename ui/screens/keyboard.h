#pragma once
// The window's keyboard shortcuts beyond Ctrl+S, and the list's drawing on scroll.

#include <emscripten/val.h>

namespace tarnwick::ui {

// The window keydown listener's handler.
void handle_shortcut_key(const emscripten::val& event);
// The window scroll listener's handler: draws more cards as the end of a list comes near.
void reveal_more_cards();

}  // namespace tarnwick::ui
