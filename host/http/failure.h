#pragma once
// Failures of a send: the stable texts that are its answer, and the cause in plain words
// shown under them, for the page and reports.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/http/trust.h"

namespace tarnwick::http {

// The HTTP client's own error descriptions: the kind of failure and, where it concerns a
// URL, " for url (…)". The underlying cause (refused, unresolvable, bad certificate, …) is
// deliberately left out so the texts stay stable.

enum class ClientFailure {
  Builder,   // "builder error"
  Sending,   // "error sending request"
  Body,      // "request or response body error"
  Redirect,  // "error following redirect"
};

std::string describe(ClientFailure failure);
std::string describe(ClientFailure failure, std::string_view url);

// What a failed send tells besides its answer: the kind of failure and its cause in plain words.

enum class FailureKind {
  ConnectionRefused,
  HostNotFound,
  TimedOut,  // the connection was not made within the connect limit
  Certificate,
  TlsHandshake,
  TooManyRedirects,
  Connection,  // any other failure on the way: reset, closed early, …
  TimeLimit,
  Cancelled,
};

// The stable name the page and reports use: "connection-refused", "host-not-found", …
const char* failure_kind_name(FailureKind kind);

struct FailureCause {
  FailureKind kind = FailureKind::Connection;
  std::string text;     // one or two sentences for the user
  std::string problem;  // for a certificate: "expired", "self-signed", "wrong-host", "unknown-issuer", "untrusted"
  std::optional<CertificateDetails> certificate;
};

// "Request cancelled.", the answer of a cancelled send.
std::string cancelled_text();
// "The request took longer than its time limit of 5 s."
std::string time_limit_text(std::chrono::milliseconds limit);

// The cause of a failed transfer in plain words, from libcurl's result, its error buffer
// and the system's error number. The failure texts of a send stay as they are; this is
// what is shown under them.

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
