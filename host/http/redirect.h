#pragma once
// How one request becomes the next after a redirect response.

#include <cstdint>
#include <string>

#include "host/http/header_set.h"

namespace tarnwick::http {

// At most this many redirects in a row are followed; the next one fails the send.
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308 are followed; every other status is the final response.
bool is_followed_redirect(std::uint16_t status);

struct HopMethod {
  std::string method;
  bool has_body = false;
};

// 301/302 turn POST into a GET without body; 303 turns every method but HEAD into one;
// 307/308 (and 301/302 for other methods) keep method and body.
HopMethod method_after_redirect(std::uint16_t status, HopMethod current);

// When a body is dropped, the fields that described it go with it.
void drop_body_fields(HeaderSet& headers);

// Credentials meant for one origin are not handed to another.
void drop_credential_fields(HeaderSet& headers);

}  // namespace tarnwick::http
