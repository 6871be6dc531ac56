#pragma once
// One send on the wire: an exchange (request out, response head and body in) over
// libcurl, woken by a cancel and ended by a time limit, and the redirects followed by
// hand from one exchange to the next.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "host/http/failure.h"
#include "host/http/libcurl.h"
#include "host/http/request.h"
#include "host/http/send_request.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

// One request and its response over libcurl, without following redirects: the caller
// decides what a 3xx means. libcurl's own additions are switched off so that exactly the
// given fields go out (plus Host and, for a body, Content-Length).

struct WireRequest {
  std::string_view method;
  std::string url;            // what goes on the wire: no user information, no fragment
  std::string display_url;    // what failure texts name
  const HeaderSet* headers = nullptr;
  const std::string* body = nullptr;  // nullptr: the request has no body at all
  ProxySettings proxy;
  std::string host;  // for the cause of a failure: the host and port connected to
  std::uint16_t port = 0;
};

// What one send's exchanges share: its control, the deadline of its time limit and where
// the cause of a failure goes.
struct TransferWatch {
  SendControl* control = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::chrono::milliseconds time_limit{0};
  FailureCause* cause = nullptr;
  const TrustSettings* trust = nullptr;
};

// A response field as received: lower-case name, value without surrounding blanks, both
// still raw bytes.
struct RawField {
  std::string name;
  std::string value;
};

struct WireResponse {
  std::uint16_t status = 0;
  std::vector<RawField> fields;
  std::string body;
};

enum class Stopped { No, Cancelled, TimeLimit };

struct Performed {
  CURLcode code = CURLE_OK;
  Stopped stopped = Stopped::No;
};

// Runs the configured transfer on `handle` until it ends, is cancelled or passes the
// deadline; a cancel wakes its wait at once, and an unfinished transfer's connection is
// closed before this returns.
Performed perform_watched(const EasyHandle& handle, const TransferWatch& watch);

// The field lines handed to libcurl: the request's own fields ("name;" for an empty value),
// the accept and user-agent defaults where the request lacks them, and "Content-Type:" and
// "Expect:", which stop libcurl from adding those fields for a body.
std::vector<std::string> request_field_lines(const HeaderSet& headers);

// Runs the exchange on `handle`, which is reset first; connections it opened stay with the
// handle for a following exchange. Failures are the complete texts the user sees; a
// cancel or a passed time limit ends the exchange at once, in whatever phase it is.
Result<WireResponse> exchange(const EasyHandle& handle, const WireRequest& request, const TransferWatch& watch = {});

// Room for a response body whose length the server announced.

// Reserves `bytes` (capped, so a lying Content-Length cannot grab absurd amounts at once).
// Large buffers are backed by huge pages where the system offers them: filling a 100 MB
// body page by page costs more in page faults than receiving it.
void reserve_body(std::string& body, std::size_t bytes);

// How one request becomes the next after a redirect response.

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

// Sends a request and follows its redirects by hand, so that the method, body and fields
// of every hop are ours to decide: at most kMaxRedirects in a row, credentials dropped
// when the chain leaves the origin.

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
