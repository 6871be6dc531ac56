#include "host/http/redirect_chain.h"

#include <optional>
#include <utility>

#include "common/text/utf8.h"
#include "host/http/basic_auth.h"
#include "host/http/client_error.h"
#include "host/http/failure_cause.h"
#include "host/http/proxy_settings.h"
#include "host/http/request_url.h"

namespace tarnwick::http {
namespace {

struct Hop {
  url::Url target;
  HopMethod method;
  HeaderSet headers;
};

// The first location field wins. The result points into the response, so it is valid only as long
// as that response.
const std::string* location_of(const WireResponse& response) {
  for (const RawField& field : response.fields) {
    if (field.name == "location") return &field.value;
  }
  return nullptr;
}

// Where a redirect points, resolved against the URL that answered it; nullopt when there
// is nothing usable to follow, in which case the redirect response itself is the answer.
std::optional<url::Url> redirect_target(const WireResponse& response, const url::Url& current) {
  const std::string* location = location_of(response);
  if (location == nullptr || !text::is_valid_utf8(*location)) return std::nullopt;
  auto target = url::parse(*location, &current);
  if (!target) return std::nullopt;
  return std::move(target).value();
}

WireRequest wire_request(const Hop& hop, const std::string* body) {
  WireRequest request;
  request.method = hop.method.method;
  request.url = wire_url(hop.target);
  request.display_url = display_url(hop.target);
  request.headers = &hop.headers;
  request.body = hop.method.has_body ? body : nullptr;
  request.proxy = proxy_settings_for(hop.target.scheme());
  request.host = hop.target.hostname();
  request.port = hop.target.port_number().value_or(hop.target.scheme() == "https" ? 443 : 80);
  return request;
}

Error redirect_failure(const url::Url& current) {
  return error("HTTP request failed: " + describe(ClientFailure::Redirect, display_url(current)));
}

}  // namespace

void add_user_info_authorization(HeaderSet& headers, const url::Url& target, bool replace) {
  std::optional<std::string> authorization = basic_authorization(target);
  if (!authorization) return;
  if (replace || !headers.contains("authorization")) headers.set("authorization", *authorization);
}

Result<WireResponse> send_following_redirects(const EasyHandle& handle, FirstHop first, const TransferWatch& watch,
                                              std::vector<RedirectHop>* hops) {
  Hop hop{std::move(first.target), std::move(first.method), std::move(first.headers)};
  // A header row named Authorization is the user's explicit choice and wins over the URL,
  // here and after every redirect within the origin (as curl keeps a custom one). Only
  // credentials that came from a URL give way to those of the next URL.
  bool users_authorization = hop.headers.contains("authorization");
  add_user_info_authorization(hop.headers, hop.target, /*replace=*/false);

  for (int followed = 0;; ++followed) {
    if (!is_http_scheme(hop.target)) {
      return error("HTTP request failed: " + describe(ClientFailure::Builder, display_url(hop.target)));
    }
    auto response = exchange(handle, wire_request(hop, first.body), watch);
    if (response && hops != nullptr) hops->push_back(RedirectHop{response->status, display_url(hop.target)});
    if (!response || !is_followed_redirect(response->status)) return response;

    std::optional<url::Url> next = redirect_target(*response, hop.target);
    if (!next) return response;
    if (followed == kMaxRedirects || !is_http_scheme(*next)) {
      if (watch.cause != nullptr) {
        *watch.cause = followed == kMaxRedirects ? too_many_redirects_cause(kMaxRedirects) : FailureCause{};
        if (followed != kMaxRedirects) watch.cause->text = "The server redirected to an address that is not http or https.";
      }
      return redirect_failure(hop.target);
    }

    HopMethod next_method = method_after_redirect(response->status, hop.method);
    if (hop.method.has_body && !next_method.has_body) drop_body_fields(hop.headers);
    if (!same_origin(hop.target, *next)) {
      drop_credential_fields(hop.headers);
      users_authorization = false;
    }
    add_user_info_authorization(hop.headers, *next, /*replace=*/!users_authorization);
    hop.method = std::move(next_method);
    hop.target = std::move(*next);
  }
}

}  // namespace tarnwick::http
