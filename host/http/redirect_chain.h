#pragma once
// Sends a request and follows its redirects by hand, so that the method, body and fields
// of every hop are ours to decide: at most kMaxRedirects in a row, credentials dropped
// when the chain leaves the origin.

#include <string>
#include <vector>

#include "common/result.h"
#include "host/http/exchange.h"
#include "host/http/header_set.h"
#include "host/http/redirect.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

struct FirstHop {
  url::Url target;
  HopMethod method;
  HeaderSet headers;        // the rows' fields; the URL's user information is added here
  const std::string* body;  // the body text, sent while the hop's method keeps a body
};

// Adds the Basic authorization field for the user information in `target`, if it has any;
// without `replace`, an authorization field the request already has stays.
void add_user_info_authorization(HeaderSet& headers, const url::Url& target, bool replace);

// The final response of the chain, or the complete failure text. Every response of the
// chain is noted in `hops` when given.
Result<WireResponse> send_following_redirects(const EasyHandle& handle, FirstHop first, const TransferWatch& watch = {},
                                              std::vector<RedirectHop>* hops = nullptr);

}  // namespace tarnwick::http
