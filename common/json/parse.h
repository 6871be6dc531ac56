#pragma once
// Strict JSON reading into a tree (value.h), with the reader's failures and positions
// (reader.h).

#include <string_view>

#include "common/json/reader.h"
#include "common/json/value.h"
#include "common/result.h"

namespace tarnwick::json {

Result<Value> parse(std::string_view text);

}  // namespace tarnwick::json
