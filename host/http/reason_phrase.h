#pragma once
// The fixed reason phrase shown for a status code. The phrase a server writes in its
// status line is never used: servers send anything there, or nothing.

#include <cstdint>
#include <string_view>

namespace tarnwick::http {

// "Unknown status" for a code the table does not know.
std::string_view reason_phrase(std::uint16_t status);

}  // namespace tarnwick::http
