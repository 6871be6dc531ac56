#pragma once
// Turning page values into C++ values, with the same words as the host's record reader
// (common/records/type_error.h). A conversion error shows as "Error: " followed by its
// message, the text form of a page Error.

#include <emscripten/val.h>

#include <string>
#include <string_view>

namespace tarnwick::ui {

// What a value is, in the words of a type error ("integer `5`", "string \"a\"", "map").
std::string describe_page_value(const emscripten::val& value);

std::string invalid_type_message(const emscripten::val& found, std::string_view expected);

// "Error: " + message: how the page shows a conversion error.
std::string conversion_error_text(std::string_view message);
// The conversion error as a page Error object (for the console).
emscripten::val conversion_error_value(std::string_view message);

// Whole numbers that a double holds exactly, as text ("5", "-1"); empty for others.
std::string whole_number_text(double number);

}  // namespace tarnwick::ui
