#pragma once
// Turning the received bytes into the text the page shows: UTF-8 with every invalid
// sequence replaced by U+FFFD. A charset in Content-Type is not consulted.

#include <string>
#include <vector>

#include "common/records/records.h"
#include "host/http/exchange.h"

namespace tarnwick::http {

// One entry per received field, grouped by name: names in the order of their first
// occurrence, the values of one name in the order received.
std::vector<ResponseHeader> decode_response_fields(const std::vector<RawField>& fields);

// Valid text is handed back without a copy; bodies can be large.
std::string decode_body(std::string bytes);

}  // namespace tarnwick::http
