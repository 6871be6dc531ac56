#include "host/http/send_control.h"

#include <cstdio>
#include <utility>

namespace tarnwick::http {

void SendControl::cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  if (wake_) wake_();
}

void SendControl::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

const char* failure_kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::ConnectionRefused: return "connection-refused";
    case FailureKind::HostNotFound: return "host-not-found";
    case FailureKind::TimedOut: return "timed-out";
    case FailureKind::Certificate: return "certificate";
    case FailureKind::TlsHandshake: return "tls-handshake";
    case FailureKind::TooManyRedirects: return "too-many-redirects";
    case FailureKind::Connection: return "connection";
    case FailureKind::TimeLimit: return "time-limit";
    case FailureKind::Cancelled: return "cancelled";
  }
  return "connection";
}

std::string cancelled_text() { return "Request cancelled."; }

namespace {

std::string seconds_text(std::chrono::milliseconds limit) {
  char text[32];
  if (limit.count() % 1000 == 0) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(limit.count() / 1000));
  } else {
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000);
  }
  return text;
}

}  // namespace

std::string time_limit_text(std::chrono::milliseconds limit) {
  return "The request took longer than its time limit of " + seconds_text(limit) + " s.";
}

}  // namespace tarnwick::http
