#pragma once
// Which header fields carry credentials, for the places that mask their values.

#include <string_view>

namespace tarnwick::text {

// Authorization, Proxy-Authorization, Cookie and Set-Cookie, and any name holding "token",
// "key" or "secret", in any case.
bool names_a_credential(std::string_view header_name);

}  // namespace tarnwick::text
