#pragma once
// The answer as the page shows it: the status's reason phrase, the fields grouped by
// name, the body as text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "host/http/exchange.h"

namespace tarnwick::http {

// The fixed reason phrase shown for a status code. The phrase a server writes in its
// status line is never used: servers send anything there, or nothing.

// "Unknown status" for a code the table does not know.
std::string_view reason_phrase(std::uint16_t status);

// Turning the received bytes into the text the page shows: UTF-8 with every invalid
// sequence replaced by U+FFFD. A charset in Content-Type is not consulted.

// One entry per received field, grouped by name: names in the order of their first
// occurrence, the values of one name in the order received.
std::vector<ResponseHeader> decode_response_fields(const std::vector<RawField>& fields);

// Valid text is handed back without a copy; bodies can be large.
std::string decode_body(std::string bytes);

}  // namespace tarnwick::http
