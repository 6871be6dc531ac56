#include "host/http/request_head_size.h"

#include <optional>
#include <string>

#include "host/http/basic_auth.h"
#include "host/http/request_url.h"

namespace tarnwick::http {
namespace {

std::size_t line_bytes(std::string_view name, std::string_view value) { return name.size() + 2 + value.size() + 2; }

std::size_t line_bytes(const HeaderField& field) { return line_bytes(field.name, field.value); }

// What the URL puts into the head: the request target (in full, as a proxy receives it),
// the Host field, and the authorization field made from its user information unless a
// header row gives one.
std::size_t url_bytes(const url::Url& target, const HeaderSet& headers) {
  std::size_t bytes = wire_url(target).size() + line_bytes("host", target.host());
  if (!headers.contains("authorization")) {
    if (std::optional<std::string> authorization = basic_authorization(target)) {
      bytes += line_bytes("authorization", *authorization);
    }
  }
  return bytes;
}

}  // namespace

Status check_request_head_size(std::string_view method, const url::Url& target, const HeaderSet& headers) {
  const std::size_t room = kMaxRequestHeadBytes - kRequestHeadReserve - method.size();
  const std::size_t url_share = url_bytes(target, headers);
  if (url_share > room) {
    return error("URL is too large to send: it takes " + std::to_string(url_share) +
                 " bytes, and this request's URL and header fields may take " + std::to_string(room) +
                 " bytes together.");
  }
  std::size_t total = url_share;
  const HeaderField* largest = nullptr;
  for (const HeaderField& field : headers.fields()) {
    total += line_bytes(field);
    if (largest == nullptr || line_bytes(field) > line_bytes(*largest)) largest = &field;
  }
  if (total <= room) return ok_status();
  return error("Header " + largest->name + " is too large to send: it takes " + std::to_string(line_bytes(*largest)) +
               " bytes, and this request's header fields may take " + std::to_string(room - url_share) +
               " bytes together.");
}

}  // namespace tarnwick::http
