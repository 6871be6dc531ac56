#pragma once
// Developer messages on the page console. Each message is a list of separate values
// (a fixed text, then the variable parts), so the console shows them apart.

#include <emscripten/val.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick::ui {

// A page string from UTF-8 text.
emscripten::val page_text(std::string_view text);

// The console's log channel.
void console_log(std::initializer_list<emscripten::val> values);
// The console's error channel.
void console_error(std::initializer_list<emscripten::val> values);

}  // namespace tarnwick::ui
