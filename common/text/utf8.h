#pragma once
// UTF-8 checks and repair.

#include <string>
#include <string_view>

namespace tarnwick::text {

bool is_valid_utf8(std::string_view bytes);

// Replaces every maximal ill-formed subsequence with U+FFFD; valid text comes back as is.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace tarnwick::text
