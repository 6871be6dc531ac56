#pragma once
// The cause of a failed transfer in plain words, from libcurl's result, its error buffer
// and the system's error number. The failure texts of a send stay as they are; this is
// what is shown under them.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/http/send_control.h"

namespace tarnwick::http {

struct TransferFailure {
  CURLcode code = CURLE_OK;
  std::string_view message;  // libcurl's error buffer
  long os_error = 0;
  std::string_view host;     // as the URL names it
  std::uint16_t port = 0;
  std::chrono::milliseconds connect_limit{0};
};

FailureCause failure_cause(const TransferFailure& failure);

// "expired", "self-signed", "wrong-host", "unknown-issuer" or "untrusted", from the
// TLS library's words for a refused certificate.
std::string certificate_problem(std::string_view message);

FailureCause too_many_redirects_cause(int limit);

}  // namespace tarnwick::http
