#pragma once
// What a running send can be told from outside, and what it tells back besides its
// answer: a cancel (the editor's Cancel, the command line's Ctrl+C), a total time limit,
// the redirects it followed and, when it failed, the cause in plain words.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::http {

// Shared between the sending thread and whoever may cancel it.
class SendControl {
 public:
  // Thread-safe and idempotent. A send that has not started stops before anything is sent;
  // one in flight has its wait woken and its connection closed.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

  // The transfer's way to be woken while it waits; cancel() calls it. Cleared again
  // before the transfer's handles go.
  void set_wake(std::function<void()> wake);
  void clear_wake() { set_wake(nullptr); }

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::function<void()> wake_;
};

struct TrustSettings;

struct SendOptions {
  SendControl* control = nullptr;                   // nullptr: the send cannot be cancelled
  std::optional<std::chrono::milliseconds> time_limit;  // for the whole send, redirects included
  const TrustSettings* trust = nullptr;             // the user's trusted certificates (trust.h)
};

// The certificate a server showed when it was not trusted.
struct CertificateDetails {
  std::string host;
  std::uint16_t port = 0;
  std::string subject;
  std::string issuer;
  std::string not_before;
  std::string not_after;
  std::string sha256;  // of the DER bytes, upper-case hex pairs joined by ':'
  std::string pem;
};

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

struct RedirectHop {
  std::uint16_t status = 0;
  std::string url;  // the URL that answered, without user information
};

struct SendReport {
  std::vector<RedirectHop> hops;  // every response of the chain, the final one last
  std::optional<FailureCause> cause;
};

// "Request cancelled.", the answer of a cancelled send.
std::string cancelled_text();
// "The request took longer than its time limit of 5 s."
std::string time_limit_text(std::chrono::milliseconds limit);

}  // namespace tarnwick::http
