#include "host/http/failure.h"

#include <cerrno>
#include <cstdio>

namespace tarnwick::http {

std::string describe(ClientFailure failure) {
  switch (failure) {
    case ClientFailure::Builder:
      return "builder error";
    case ClientFailure::Sending:
      return "error sending request";
    case ClientFailure::Body:
      return "request or response body error";
    case ClientFailure::Redirect:
      return "error following redirect";
  }
  return "error sending request";
}

std::string describe(ClientFailure failure, std::string_view url) {
  std::string text = describe(failure);
  text += " for url (";
  text.append(url);
  text += ')';
  return text;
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

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string where(const TransferFailure& failure) {
  return std::string(failure.host) + " port " + std::to_string(failure.port);
}

// libcurl's own words, kept as a last sentence when nothing plainer fits.
std::string with_library_words(std::string text, std::string_view message) {
  if (!message.empty()) text += " (" + std::string(message) + ")";
  return text + ".";
}

std::string certificate_sentence(const std::string& problem) {
  if (problem == "expired") {
    return "The server's certificate has expired or is not valid yet; it cannot be trusted until the server has a "
           "valid one.";
  }
  if (problem == "self-signed") return "The server's certificate is self-signed: no authority this computer trusts vouches for it.";
  if (problem == "wrong-host") return "The server's certificate was made for another host name.";
  if (problem == "unknown-issuer") return "The server's certificate was issued by an authority this computer does not trust.";
  return "The server's certificate is not trusted.";
}

}  // namespace

std::string certificate_problem(std::string_view message) {
  if (contains(message, "expired") || contains(message, "not yet valid")) return "expired";
  if (contains(message, "self-signed") || contains(message, "self signed")) return "self-signed";
  if (contains(message, "subject name") || contains(message, "does not match") || contains(message, "hostname")) {
    return "wrong-host";
  }
  if (contains(message, "issuer") || contains(message, "unknown ca")) return "unknown-issuer";
  return "untrusted";
}

FailureCause failure_cause(const TransferFailure& failure) {
  FailureCause cause;
  switch (failure.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      cause.kind = FailureKind::HostNotFound;
      cause.text = "Host not found: the name " + std::string(failure.host) + " could not be resolved.";
      if (failure.code == CURLE_COULDNT_RESOLVE_PROXY) cause.text = "Host not found: the proxy's name could not be resolved.";
      return cause;
    case CURLE_COULDNT_CONNECT:
      if (failure.os_error == ECONNREFUSED) {
        cause.kind = FailureKind::ConnectionRefused;
        cause.text = "Connection refused: nothing accepts connections on " + where(failure) + ".";
        return cause;
      }
      cause.kind = FailureKind::Connection;
      cause.text = with_library_words("Could not connect to " + where(failure), failure.message);
      return cause;
    case CURLE_OPERATION_TIMEDOUT:
      cause.kind = FailureKind::TimedOut;
      cause.text = "Timed out: no connection to " + where(failure) + " within " +
                   std::to_string(failure.connect_limit.count() / 1000) + " s.";
      if (failure.connect_limit.count() < 1000) {
        cause.text = "Timed out: no connection to " + where(failure) + " within " +
                     std::to_string(failure.connect_limit.count()) + " ms.";
      }
      return cause;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      cause.kind = FailureKind::Certificate;
      cause.problem = certificate_problem(failure.message);
      cause.text = certificate_sentence(cause.problem);
      return cause;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
      cause.kind = FailureKind::TlsHandshake;
      cause.text = with_library_words("TLS handshake failed with " + where(failure), failure.message);
      return cause;
    case CURLE_GOT_NOTHING:
      cause.text = "The server closed the connection without answering.";
      return cause;
    default:
      cause.text = with_library_words("The connection failed", failure.message);
      return cause;
  }
}

FailureCause too_many_redirects_cause(int limit) {
  FailureCause cause;
  cause.kind = FailureKind::TooManyRedirects;
  cause.text = "Too many redirects: more than " + std::to_string(limit) + " in a row.";
  return cause;
}

}  // namespace tarnwick::http
