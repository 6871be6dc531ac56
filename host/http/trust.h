#pragma once
// The certificates and authorities a user chose to trust, kept in their config folder
// (trust.json, owner-only), never in a project: certificates pinned for one host and port,
// one extra CA file, and a client certificate and key per host and port for mutual TLS.
// Checking is never switched off: a pinned certificate is the only one accepted for its
// host and port, and every other host is checked against the system's authorities (and the
// extra CA file).
// Also the fingerprint of a certificate, and the probe that reads the one a server shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tarnwick::http {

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

struct ClientCertificate {
  std::string host;
  std::uint16_t port = 0;
  std::string certificate;  // PEM file paths
  std::string key;
};

struct TrustSettings {
  std::vector<CertificateDetails> certificates;  // pinned, each for its host and port
  std::string ca_file;                           // "" for none
  std::vector<ClientCertificate> clients;
};

inline constexpr const char* kTrustFileName = "trust.json";

// An empty set when there is no file yet.
Result<TrustSettings> load_trust(const std::filesystem::path& config_dir);
Status save_trust(const std::filesystem::path& config_dir, const TrustSettings& trust);
// The page's form: every field but the certificates' PEM text.
std::string trust_json(const TrustSettings& trust);

// Certificates this process saw refused, so that one can be trusted by its fingerprint
// without the page ever handing the host a certificate of its own making. Bounded.
void remember_seen_certificate(const CertificateDetails& certificate);
std::optional<CertificateDetails> seen_certificate(std::string_view host, std::uint16_t port, std::string_view sha256);

// What the TLS side of one exchange with host:port is given.
struct TlsChoice {
  std::string pinned_pem;  // the certificates pinned for host:port, the only ones accepted
  std::string ca_file;     // the extra authorities, beside the system's
  const ClientCertificate* client = nullptr;
};
TlsChoice tls_choice_for(const TrustSettings& trust, std::string_view host, std::uint16_t port);

// The SHA-256 fingerprint of a certificate in PEM form, as browsers and openssl show it
// ("AB:CD:…", of the DER bytes). Computed with the system's libcrypto, which the TLS side
// of libcurl has loaded already by the time a certificate is in hand.

// nullopt when the text holds no certificate or libcrypto is missing.
std::optional<std::string> certificate_fingerprint(std::string_view pem);

// The certificate a server shows, read when the send refused it, so that the user can
// decide whether to trust it: a second connection without the certificate check, on which
// nothing is sent, closed as soon as the handshake is done.

struct WireRequest;    // exchange.h
struct TransferWatch;  // exchange.h

std::optional<CertificateDetails> probe_certificate(const WireRequest& request, const TransferWatch& watch);

}  // namespace tarnwick::http
