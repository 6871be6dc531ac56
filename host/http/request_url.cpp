/*
 * Builds the request URL from the two typed parts and offers the URL forms and comparisons that
 * sending relies on.
 */
#include "host/http/request_url.h"

#include "common/text/trim.h"

namespace tarnwick::http {

Result<url::Url> resolve_request_url(std::string_view domain, std::string_view endpoint) {
  std::string_view trimmed_domain = text::trim_white_space(domain);
  if (trimmed_domain.empty()) return error("Domain is required.");
  auto base = url::parse(trimmed_domain);
  if (!base) return error("Domain must start with https:// or http://.");
  if (!is_http_scheme(*base) || !base->has_host()) return error("Domain must be an absolute http or https URL.");

  auto joined = url::parse(text::trim_white_space(endpoint), &base.value());
  if (!joined) return error("Invalid endpoint: " + joined.error());
  return joined;
}

std::string wire_url(const url::Url& target) { return target.href({.credentials = true, .fragment = true}); }

std::string display_url(const url::Url& target) { return target.href({.credentials = true}); }

bool is_http_scheme(const url::Url& target) { return url::is_http(target.scheme_type()); }

bool same_origin(const url::Url& a, const url::Url& b) {
  // Opaque origins ("null") are never the same as any other.
  const std::string origin = a.origin();
  return origin != "null" && origin == b.origin();
}

}  // namespace tarnwick::http
