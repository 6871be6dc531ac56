#pragma once
// Strict JSON reading. Failures read like "EOF while parsing a value at line 1 column 0":
// the problem, then the line (from 1) and the column (bytes into that line).

#include <cstddef>
#include <string>
#include <string_view>

#include "common/json/value.h"
#include "common/result.h"

namespace tarnwick::json {

// Nesting deeper than this many arrays/objects is refused ("recursion limit exceeded").
inline constexpr int max_depth = 127;

Result<Value> parse(std::string_view text);

// " at line L column C" for a byte offset of `text`, as parse() reports positions.
std::string position_suffix(std::string_view text, std::size_t offset);

}  // namespace tarnwick::json
