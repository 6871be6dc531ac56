#pragma once
// UTF-8 checks, repair and writing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::text {

bool is_valid_utf8(std::string_view bytes);

// Replaces every maximal ill-formed subsequence with U+FFFD; valid text comes back as is.
std::string to_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF, not a surrogate).
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace tarnwick::text
