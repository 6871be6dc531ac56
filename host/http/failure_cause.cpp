#include "host/http/failure_cause.h"

#include <cerrno>

namespace tarnwick::http {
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
