#pragma once
// Copying a text for the user. The window's host owns the desktop clipboard, which the web
// view's own clipboard may not reach; where the host has none (an ordinary browser), the
// browser's clipboard is used.

#include <functional>
#include <string>

#include <emscripten/val.h>

namespace tarnwick::ui {

// `text` is a page string; `done` gets "" once it is copied, or why it could not be.
void copy_text(emscripten::val text, std::function<void(const std::string& failure)> done);

}  // namespace tarnwick::ui
