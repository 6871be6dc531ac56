#pragma once
// Helpers the JSON fuzz targets and tests share: a finding aborts with a message (libFuzzer
// then keeps the input), and parsed values can be written back, normalised and compared.

#include <optional>
#include <string>
#include <string_view>

#include "common/json/value.h"

namespace fuzz {

// Aborts with `what` and the input when `condition` does not hold.
void require(bool condition, std::string_view what, std::string_view input);

// Compact JSON text of `value`; floats in their shortest exact form.
std::string to_compact(const tarnwick::json::Value& value);

// The value as the readable form shows it: object keys in byte order, last repeat kept.
tarnwick::json::Value normalised(const tarnwick::json::Value& value);

// The readable form of a response body the slow, plain way: read into a tree, normalised,
// written with the pretty writer. The oracle for the product's printer (pretty_response_body.h).
std::optional<std::string> pretty_tree(std::string_view body);

// Same JSON types and contents; floats bit for bit; source positions ignored.
bool same_value(const tarnwick::json::Value& a, const tarnwick::json::Value& b);

// Every value's span lies inside its parent's and inside a text of `size` bytes.
bool spans_are_nested(const tarnwick::json::Value& value, std::size_t begin, std::size_t end);

// Nesting depth of arrays and objects (a scalar is 0).
int depth_of(const tarnwick::json::Value& value);

// " at line L column C" ends `text`, with L >= 1.
bool ends_with_position(std::string_view text);

bool starts_with(std::string_view text, std::string_view prefix);

}  // namespace fuzz
