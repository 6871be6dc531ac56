#pragma once
// libcurl builds a request's head (request line and every field) in one buffer of at most
// 1 MiB and refuses the request beyond it with a failure that names nothing. The head is
// measured before anything is sent, so the user learns whether the URL or which header is
// too large.

#include <cstddef>
#include <string_view>

#include "common/result.h"
#include "host/http/header_set.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

// libcurl's limit on the request head it writes (DYN_HTTP_REQUEST in its sources).
inline constexpr std::size_t kMaxRequestHeadBytes = std::size_t{1} << 20;

// Room kept for what is added on the way besides the URL's own share: the request line's
// blanks and version, the two defaults, Content-Length, line ends.
inline constexpr std::size_t kRequestHeadReserve = 4096;

// Fails, naming the URL or the largest field, when the request line for `method` and
// `target` cannot go out together with the fields.
Status check_request_head_size(std::string_view method, const url::Url& target, const HeaderSet& headers);

}  // namespace tarnwick::http
