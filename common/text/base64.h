#pragma once
// Base64 with padding (the standard alphabet), as Basic authorization carries credentials.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::text {

std::string base64_encode(std::string_view bytes);

// nullopt for a text that is not base64: a character outside the alphabet, a length that is
// not a multiple of four, or padding anywhere but at the end.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tarnwick::text
