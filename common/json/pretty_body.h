#pragma once
// The readable form of a JSON response body: two-space indent, object keys in byte order
// (the last of repeated keys wins), minimal escapes, numbers in their shortest exact text.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::json {

// nullopt when the body is not exactly one JSON value (white space around it allowed) or
// nests deeper than max_depth; the caller then shows the body as received.
std::optional<std::string> pretty_body(std::string_view body);

// Shortest text that reads back as `value`, always with a fraction or an exponent:
// 2.5, 1.0, 0.0, 1e-7, 1e16, -0.0.
std::string format_double(double value);

}  // namespace tarnwick::json
