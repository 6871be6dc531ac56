#pragma once
// The few things only page script can do for the module: catch what a page operation
// throws (a JS exception must never unwind through C++ frames), make page functions that
// call back into the module, and wait on promises and the microtask queue. The script
// text is compiled once, at start.

#include <emscripten/val.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick::ui {

// The outcome of a page operation that may throw: its value, or the thrown value.
struct Attempt {
  bool ok = false;
  emscripten::val value = emscripten::val::undefined();
};

Attempt attempt_call(const emscripten::val& target, const char* method,
                     std::initializer_list<emscripten::val> arguments);
Attempt attempt_get(const emscripten::val& target, std::string_view name);
bool attempt_set(const emscripten::val& target, std::string_view name, const emscripten::val& value);
// Compiles `body` as the body of a page function and calls it without a receiver.
Attempt attempt_compile_and_run(std::string_view body);

// A page function that passes its arguments, as one array, to the callback at `index` of
// the module's callback list and returns what it answers.
emscripten::val make_page_callback(unsigned index);
// Reports the settling of `pending` to the host-call continuation `id`.
void report_when_settled(const emscripten::val& pending, unsigned id);
// Runs the queued task `id` in a microtask.
void queue_task(unsigned id);

// The page's string conversion of any value (String(value)); empty if that throws.
std::string page_string(const emscripten::val& value);

}  // namespace tarnwick::ui
