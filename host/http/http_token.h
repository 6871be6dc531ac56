#pragma once
// The token rule of HTTP (tchar): what methods and field names are made of, and the
// lower-case form in which field names are compared and carried.

#include <string>
#include <string_view>

namespace tarnwick::http {

bool is_token_char(char c);

// Non-empty and made of token characters only.
bool is_token(std::string_view text);

// ASCII letters lowered, every other byte kept.
std::string lower_case_ascii(std::string_view text);

}  // namespace tarnwick::http
