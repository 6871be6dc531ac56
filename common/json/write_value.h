#pragma once
// Writing a parsed document back out, such as a file of another tool's that we change a part
// of: members in their order, repeated keys and all; numbers exactly as the source wrote
// them (1.0 stays 1.0), so that what we do not understand comes back as it was.

#include <string_view>

#include "common/json/value.h"
#include "common/json/writer.h"

namespace tarnwick::json {

// `source` is the text `value` was parsed from; a value built in code has no number in it.
void write_value(Writer& out, const Value& value, std::string_view source);

}  // namespace tarnwick::json
