#pragma once
// One request and its response over libcurl, without following redirects: the caller
// decides what a 3xx means. libcurl's own additions are switched off so that exactly the
// given fields go out (plus Host and, for a body, Content-Length).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "host/http/curl_handle.h"
#include "host/http/header_set.h"
#include "host/http/proxy_settings.h"
#include "host/http/send_control.h"

namespace tarnwick::http {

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

}  // namespace tarnwick::http
