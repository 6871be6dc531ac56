#pragma once
// libcurl builds a request's head (request line and every field) in one buffer of at most
// 1 MiB and refuses the request beyond it with a failure that names no field. The head is
// measured before anything is sent, so the user learns which header is too large.

#include <cstddef>
#include <string_view>

#include "common/result.h"
#include "host/http/header_set.h"

namespace tarnwick::http {

// libcurl's limit on the request head it writes (DYN_HTTP_REQUEST in its sources).
inline constexpr std::size_t kMaxRequestHeadBytes = std::size_t{1} << 20;

// Room kept for what is added on the way: Host, the two defaults, Content-Length, an
// authorization field made from the URL's user information, line ends.
inline constexpr std::size_t kRequestHeadReserve = 4096;

// Fails, naming the largest field, when the fields cannot go out with a request line for
// `method` and `url`.
Status check_request_head_size(std::string_view method, std::string_view url, const HeaderSet& headers);

}  // namespace tarnwick::http
