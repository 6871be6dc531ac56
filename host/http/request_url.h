#pragma once
// Turning the editor's domain and endpoint into the URL that is requested: the domain must
// be an absolute http(s) URL with a host, and the endpoint is resolved against it by the
// URL Standard's rules, nothing added or removed on top.

#include <string>
#include <string_view>

#include "common/result.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

Result<url::Url> resolve_request_url(std::string_view domain, std::string_view endpoint);

// The URL as it goes on the wire: no user information (that travels as an authorization
// field) and no fragment.
std::string wire_url(const url::Url& target);

// The URL as error texts show it: the serialisation without user information, so that a
// password never ends up in a message.
std::string display_url(const url::Url& target);

bool is_http_scheme(const url::Url& target);

// Same scheme, host and port (a default port is the same as no port).
bool same_origin(const url::Url& a, const url::Url& b);

}  // namespace tarnwick::http
