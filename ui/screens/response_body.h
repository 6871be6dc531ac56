#pragma once
// The text the response view shows for a body: its pretty form when the whole body is one
// JSON value, otherwise the body exactly as received. Bodies can be many megabytes, so the
// text crosses into the module and back through the browser's own coders, written straight
// into and read straight out of module memory, and a body that is not JSON is handed back
// untouched.

#include <emscripten/val.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::ui {

// The printer's hook for numbers it cannot lay out from their digits alone (more than 15
// significant digits, or outside the normal range of doubles): the browser's own shortest
// round-trip text of a JSON number.
std::string shortest_number_in_page(std::string_view number);

// A JSON body whose pretty form would be longer than this many times the body (and longer
// than the floor below) is shown as received: deep nesting indents every line by up to 254
// blanks, and a few megabytes nested a hundred levels deep would print to hundreds of
// millions of characters.
inline constexpr std::size_t max_pretty_growth = 16;
inline constexpr std::size_t pretty_size_floor = std::size_t{16} << 20;

// What the view shows for a body, as a page string and as bytes in module memory.
struct ShownBody {
  emscripten::val text = emscripten::val::undefined();
  // The same text: UTF-8, or one byte per character when `one_byte_per_character`; empty
  // when the body is too long to be copied into the module (it is then shown as received).
  std::string bytes;
  bool one_byte_per_character = false;
  std::size_t body_utf8_size = 0;  // the body as received, in UTF-8 bytes
};

// `body` is a page string.
ShownBody shown_body(const emscripten::val& body);

// `body` is a page string; so is the result.
emscripten::val response_body_text(const emscripten::val& body);

}  // namespace tarnwick::ui
