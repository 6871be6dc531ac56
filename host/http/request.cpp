#include "host/http/request.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/text/ascii_case.h"
#include "common/text/base64.h"
#include "common/text/trim.h"

namespace tarnwick::http {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return kMarks.find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char); }

std::string lower_case_ascii(std::string_view text) { return text::ascii_lower(text); }

Status check_method(std::string_view method) {
  if (!is_token(method)) return error("Invalid HTTP method: invalid HTTP method");
  return ok_status();
}

bool method_drops_body(std::string_view method) { return method == "GET" || method == "HEAD"; }

namespace {

constexpr std::size_t kMaxNameLength = 65535;

bool is_allowed_value_byte(unsigned char byte) { return byte == '\t' || (byte >= 0x20 && byte != 0x7F); }

}  // namespace

void HeaderSet::set(std::string_view name, std::string_view value) {
  auto [slot, added] = position_of_.try_emplace(std::string(name), fields_.size());
  if (!added) {
    fields_[slot->second].value = value;
    return;
  }
  fields_.push_back(HeaderField{std::string(name), std::string(value)});
}

void HeaderSet::erase(std::string_view name) {
  auto slot = position_of_.find(std::string(name));
  if (slot == position_of_.end()) return;
  const std::size_t erased = slot->second;
  position_of_.erase(slot);
  fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(erased));
  for (auto& [field_name, position] : position_of_) {
    if (position > erased) --position;
  }
}

bool HeaderSet::contains(std::string_view name) const { return position_of_.contains(std::string(name)); }

Result<HeaderSet> build_header_set(const std::vector<RequestHeader>& rows) {
  HeaderSet set;
  for (const RequestHeader& row : rows) {
    if (!row.enabled) continue;
    if (row.key.size() > kMaxNameLength || !is_token(row.key)) {
      return error("Invalid header name: invalid HTTP header name");
    }
    std::string name = lower_case_ascii(row.key);
    bool clean = std::all_of(row.value.begin(), row.value.end(),
                             [](char c) { return is_allowed_value_byte(static_cast<unsigned char>(c)); });
    if (!clean) return error("Invalid value for header " + name + ": failed to parse header value");
    set.set(name, row.value);
  }
  return set;
}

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

std::string basic_authorization(std::string_view user_and_password) { return "Basic " + text::base64_encode(user_and_password); }

std::optional<std::string> basic_authorization(const url::Url& target) {
  if (target.username().empty() && target.password().empty()) return std::nullopt;
  return basic_authorization(url::percent_decode(target.username()) + ":" + url::percent_decode(target.password()));
}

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
