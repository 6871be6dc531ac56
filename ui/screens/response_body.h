#pragma once
// The text the response view shows for a body: its pretty form when the whole body is one
// JSON value, otherwise the body exactly as received. Bodies can be many megabytes, so the
// text crosses into the module and back through the browser's own coders, written straight
// into and read straight out of module memory, and a body that is not JSON is handed back
// untouched.

#include <emscripten/val.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screens/text_chunks.h"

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

// What the view shows for a body: its pretty form as bytes in module memory, or the body as
// received. The pretty form becomes page strings a chunk at a time, as it is drawn, so a
// large one is never one more string of tens of megabytes.
struct ShownBody {
  emscripten::val received = emscripten::val::undefined();  // the body, a page string
  // The pretty form when `pretty`, else the body's UTF-8; empty when the body is too long to
  // be copied into the module (it is then shown as received, whole).
  std::string bytes;
  bool pretty = false;
  bool one_byte_per_character = false;  // `bytes` hold windows-1252, not UTF-8
  std::size_t body_utf8_size = 0;  // the body as received, in UTF-8 bytes
};

// Handed the pretty form's first whole lines, at least `bytes` bytes of them (UTF-8), while
// the rest is still printing, with the body's size in UTF-8 bytes: the first screen can be
// drawn that much sooner. Not called when the body is not printed, or prints shorter.
struct ShownStart {
  std::size_t bytes = 0;
  std::function<void(std::string_view start, std::size_t body_utf8_size)> take;
};

// `body` is a page string.
ShownBody shown_body(const emscripten::val& body, const ShownStart* start = nullptr);

// The body to be shown exactly as received, never printed: the raw view's text.
ShownBody received_body(const emscripten::val& body);

// The chunks of the shown text (text_chunks.h).
std::vector<TextChunk> plan_shown_chunks(const ShownBody& shown, std::size_t columns);

// UTF-8 bytes as a page string.
emscripten::val utf8_text(std::string_view bytes);

// The shown text, whole or one chunk of it, as a page string.
emscripten::val shown_text(const ShownBody& shown);
emscripten::val shown_text(const ShownBody& shown, const TextChunk& chunk);

// `body` is a page string; so is the result.
emscripten::val response_body_text(const emscripten::val& body);

}  // namespace tarnwick::ui
