#include "host/http/request_url.h"

#include <cstdint>
#include <optional>

#include "common/text/trim.h"

namespace tarnwick::http {
namespace {

std::string without_user_info(const url::Url& target) {
  std::string href = target.href();
  if (target.username().empty() && target.password().empty()) return href;
  // User information sits between "scheme://" and the first "@": both parts are
  // percent-encoded, so neither can hold a raw "@".
  std::size_t start = href.find("//");
  std::size_t at = href.find('@', start);
  if (start == std::string::npos || at == std::string::npos) return href;
  href.erase(start + 2, at + 1 - (start + 2));
  return href;
}

std::optional<std::uint16_t> effective_port(const url::Url& target) {
  if (target.port_number()) return target.port_number();
  if (target.scheme() == "http") return 80;
  if (target.scheme() == "https") return 443;
  return std::nullopt;
}

}  // namespace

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

std::string wire_url(const url::Url& target) {
  std::string href = without_user_info(target);
  if (std::size_t hash = href.find('#'); hash != std::string::npos) href.resize(hash);
  return href;
}

std::string display_url(const url::Url& target) { return without_user_info(target); }

bool is_http_scheme(const url::Url& target) { return target.scheme() == "http" || target.scheme() == "https"; }

bool same_origin(const url::Url& a, const url::Url& b) {
  return a.scheme() == b.scheme() && a.hostname() == b.hostname() && effective_port(a) == effective_port(b);
}

}  // namespace tarnwick::http
