#include "ui/runtime/callback_args.h"

#include <charconv>

#include "common/records/type_error.h"
#include "ui/runtime/console.h"
#include "ui/runtime/conversion.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {

using emscripten::val;

val CallbackArgs::at(unsigned index) const {
  // The page function passes what it was called with; missing arguments are undefined.
  return values_[index];
}

void CallbackArgs::wrong_argument(const val& reason) const {
  console_log({page_text("Callback error: " + std::string(handler_) + ". Wrong argument"), reason});
}

std::optional<std::string> CallbackArgs::text(unsigned index) const {
  val value = at(index);
  if (value.isString()) return value.as<std::string>();
  wrong_argument(conversion_error_value(invalid_type_message(value, records::expected_words<std::string>())));
  return std::nullopt;
}

std::optional<val> CallbackArgs::event(unsigned index) const { return event_of_class(index, "Event"); }

std::optional<val> CallbackArgs::keyboard_event(unsigned index) const { return event_of_class(index, "KeyboardEvent"); }

std::optional<val> CallbackArgs::clipboard_event(unsigned index) const {
  return event_of_class(index, "ClipboardEvent");
}

std::optional<val> CallbackArgs::event_of_class(unsigned index, const char* event_class) const {
  val value = at(index);
  val constructor = val::global(event_class);
  // A page that lacks this event class gives undefined here, and instanceof against undefined
  // would throw, so that test comes first.
  if (!constructor.isUndefined() && value.instanceof(constructor)) return value;
  wrong_argument(value);
  return std::nullopt;
}

std::optional<std::uint32_t> CallbackArgs::whole_number(unsigned index) const {
  val value = at(index);
  std::string type = value.typeOf().as<std::string>();
  std::string digits;
  if (type == "number") {
    // Fractions, NaN, infinities and values beyond 2^53 give empty text. A negative whole number
    // gets through here and fails in the parse below.
    digits = whole_number_text(value.as<double>());
    if (digits.empty()) {
      wrong_argument(conversion_error_value(invalid_type_message(value, records::expected_words<std::uint32_t>())));
      return std::nullopt;
    }
  } else if (type == "bigint") {
    // Kept as text, because a big integer can be larger than any fixed-size number.
    digits = page_string(value);
  } else {
    wrong_argument(conversion_error_value(invalid_type_message(value, records::expected_words<std::uint32_t>())));
    return std::nullopt;
  }
  std::uint32_t number = 0;
  auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // For an unsigned type from_chars takes no minus sign and reports overflow, so "4294967295"
  // passes while "-1" and "4294967296" fail. The end check demands that the whole text was used.
  if (failure != std::errc() || end != digits.data() + digits.size()) {
    wrong_argument(conversion_error_value("invalid value: integer `" + digits + "`, expected " + records::expected_words<std::uint32_t>()));
    return std::nullopt;
  }
  return number;
}

}  // namespace tarnwick::ui
