#pragma once
// The arguments of one global callback call, converted one by one before the handler does
// anything. A conversion that fails logs, on the console's log channel, "Callback error: "
// with the handler name and ". Wrong argument", and the reason; the handler then returns
// without doing anything else.

#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::ui {

class CallbackArgs {
 public:
  CallbackArgs(std::string_view handler, emscripten::val values)
      : handler_(handler), values_(std::move(values)) {}

  // A page string.
  std::optional<std::string> text(unsigned index) const;
  // Any Event object.
  std::optional<emscripten::val> event(unsigned index) const;
  // A KeyboardEvent object.
  std::optional<emscripten::val> keyboard_event(unsigned index) const;
  // A ClipboardEvent object.
  std::optional<emscripten::val> clipboard_event(unsigned index) const;
  // A whole number that fits 32 unsigned bits, given as a number or a big integer.
  std::optional<std::uint32_t> whole_number(unsigned index) const;

  std::string_view handler() const { return handler_; }

 private:
  emscripten::val at(unsigned index) const;
  std::optional<emscripten::val> event_of_class(unsigned index, const char* event_class) const;
  void wrong_argument(const emscripten::val& reason) const;

  std::string_view handler_;
  emscripten::val values_;
};

}  // namespace tarnwick::ui
