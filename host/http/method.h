#pragma once
// Checking the method the user typed. It is sent exactly as typed: the standard methods
// are only recognised in upper case, anything else made of token characters is sent as an
// extension method ("get" goes out as "get").

#include <string_view>

#include "common/result.h"

namespace tarnwick::http {

Status check_method(std::string_view method);

// GET and HEAD (upper case only) never carry a body.
bool method_drops_body(std::string_view method);

}  // namespace tarnwick::http
