#pragma once
// Reading records from parsed JSON. One rule set for every record: an object (or, on the
// host, an array of the values in field order); unknown keys skipped; a repeated known key
// is "duplicate field `k`"; the first missing key in field order is "missing field `k`";
// a value of the wrong JSON type is "invalid type: …, expected …". The first error wins.
//
// `source` is the text the value was parsed from. When given, errors end in
// " at line L column C"; values that did not come from a text (command arguments) pass
// std::nullopt and get the bare description.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/value.h"
#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::records {

using Source = std::optional<std::string_view>;

Result<std::string> read_string(const json::Value& value, Source source);
Result<RequestHeader> read_request_header(const json::Value& value, Source source);
Result<std::vector<RequestHeader>> read_request_headers(const json::Value& value, Source source);
Result<RequestData> read_request_data(const json::Value& value, Source source);
Result<std::vector<RequestData>> read_request_list(const json::Value& value, Source source);
Result<std::vector<Project>> read_project_list(const json::Value& value, Source source);

// headers.json: request name → rows. A name given twice keeps its later rows.
using HeadersByName = std::map<std::string, std::vector<RequestHeader>>;
Result<HeadersByName> read_headers_file(const json::Value& value, Source source);

}  // namespace tarnwick::records
