/*
 * Puts page values into words for type errors and builds the errors themselves. The description
 * follows the page type, with whole_number_text deciding whether a number is called an integer or
 * floating point.
 */
#include "ui/runtime/conversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/records/type_error.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Escapes quotes and backslashes only; control characters and UTF-8 bytes go through unchanged.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string whole_number_text(double number) {
  // Beyond 2^53 a double no longer holds every whole number; call those floating point.
  constexpr double exact_limit = 9007199254740992.0;
  // These tests also keep the cast below within the range of int64_t. 5.0 gives "5", -0.0 gives
  // "0", 2.5 gives empty text, and 2^53 itself is still accepted.
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > exact_limit) return {};
  return std::to_string(static_cast<std::int64_t>(number));
}

std::string describe_page_value(const val& value) {
  std::string type = value.typeOf().as<std::string>();
  // Null has to be caught early, since its typeof is "object" and it would end as a map. Arrays
  // are objects too, which is why isArray is asked before the map case.
  if (value.isNull()) return std::string(records::found_null);
  if (type == "undefined") return "undefined";
  if (type == "boolean") return records::found_boolean(value.as<bool>());
  if (type == "number") {
    double number = value.as<double>();
    std::string whole = whole_number_text(number);
    if (!whole.empty()) return records::found_integer(whole);
    return records::found_floating_point(page_string(value));
  }
  if (type == "bigint") return records::found_integer(page_string(value));
  if (type == "string") return records::found_string(quoted(value.as<std::string>()));
  if (value.isArray()) return std::string(records::found_sequence);
  if (type == "object") return std::string(records::found_map);
  // Functions and symbols are left, and they go by their typeof word.
  return type;
}

std::string invalid_type_message(const val& found, std::string_view expected) {
  return records::invalid_type_text(describe_page_value(found), expected);
}

std::string conversion_error_text(std::string_view message) { return "Error: " + std::string(message); }

val conversion_error_value(std::string_view message) { return val::global("Error").new_(page_text(message)); }

}  // namespace tarnwick::ui
