#pragma once
// User information in a URL ("user:password@host") travels as a Basic authorization
// field, never in the request target.

#include <optional>
#include <string>
#include <string_view>

#include "host/http/url/url.h"

namespace tarnwick::http {

// "Basic …" for a URL with a user name or password, else nullopt. Both parts are
// percent-decoded first, as they were written before the parser encoded them.
std::optional<std::string> basic_authorization(const url::Url& target);

// "Basic …" for "user:password" as it stands.
std::string basic_authorization(std::string_view user_and_password);

}  // namespace tarnwick::http
