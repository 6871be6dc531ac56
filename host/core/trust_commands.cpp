#include "host/core/trust_commands.h"

#include <algorithm>
#include <utility>

#include "host/storage/file_io.h"

namespace tarnwick {
namespace {

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;
};

Result<Endpoint> endpoint_of(const Arguments& args) {
  auto host = args.string("host");
  if (!host) return std::move(host).take_error();
  auto port = args.optional_whole_number("port", 1, 65535);
  if (!port) return std::move(port).take_error();
  if (!*port) return error("invalid args `port`: a port from 1 to 65535 is required");
  return Endpoint{std::move(host).value(), static_cast<std::uint16_t>(**port)};
}

// Reads the trust, lets `change` edit it, saves it and answers it.
template <class Change>
Answer changed_trust(const AppHandle& app, Change&& change) {
  auto config = app.config_dir();
  if (!config) return error("Could not find the application configuration directory: " + config.error());
  auto trust = http::load_trust(*config);
  if (!trust) return std::move(trust).take_error();
  if (Status changed = change(*trust); !changed) return std::move(changed).take_error();
  if (Status saved = http::save_trust(*config, *trust); !saved) return std::move(saved).take_error();
  return http::trust_json(*trust);
}

// A PEM file the TLS library can read: a regular file that holds a certificate.
Status check_pem_file(const std::string& path, std::string_view what) {
  auto bytes = storage::read_file_bytes(path, 16 << 20);
  if (!bytes) return error("Could not read the " + std::string(what) + " " + path + ": " + bytes.error());
  if (!*bytes) return error("The " + std::string(what) + " " + path + " does not exist.");
  if ((*bytes)->find("-----BEGIN ") == std::string::npos) {
    return error("The " + std::string(what) + " " + path + " holds no PEM text (-----BEGIN …).");
  }
  return ok_status();
}

}  // namespace

http::TrustSettings trust_for_sending(const AppHandle& app) {
  auto config = app.config_dir();
  if (!config) return {};
  auto trust = http::load_trust(*config);
  return trust ? std::move(trust).value() : http::TrustSettings{};
}

Answer run_load_trust(const AppHandle& app, const Arguments&) {
  auto config = app.config_dir();
  if (!config) return error("Could not find the application configuration directory: " + config.error());
  auto trust = http::load_trust(*config);
  if (!trust) return std::move(trust).take_error();
  return http::trust_json(*trust);
}

Answer run_trust_certificate(const AppHandle& app, const Arguments& args) {
  auto endpoint = endpoint_of(args);
  if (!endpoint) return std::move(endpoint).take_error();
  auto sha256 = args.string("sha256");
  if (!sha256) return std::move(sha256).take_error();
  // Only a certificate the host itself was shown can be trusted: the page names it.
  std::optional<http::CertificateDetails> seen = http::seen_certificate(endpoint->host, endpoint->port, *sha256);
  if (!seen) {
    return error("That certificate is no longer at hand: send the request again and choose to trust it from its failure.");
  }
  return changed_trust(app, [&](http::TrustSettings& trust) {
    std::erase_if(trust.certificates, [&](const http::CertificateDetails& kept) {
      return kept.host == seen->host && kept.port == seen->port && kept.sha256 == seen->sha256;
    });
    trust.certificates.push_back(*seen);
    return ok_status();
  });
}

Answer run_remove_trusted_certificate(const AppHandle& app, const Arguments& args) {
  auto endpoint = endpoint_of(args);
  if (!endpoint) return std::move(endpoint).take_error();
  auto sha256 = args.string("sha256");
  if (!sha256) return std::move(sha256).take_error();
  return changed_trust(app, [&](http::TrustSettings& trust) {
    std::erase_if(trust.certificates, [&](const http::CertificateDetails& kept) {
      return kept.host == endpoint->host && kept.port == endpoint->port && kept.sha256 == *sha256;
    });
    return ok_status();
  });
}

Answer run_set_ca_file(const AppHandle& app, const Arguments& args) {
  auto path = args.string("path");
  if (!path) return std::move(path).take_error();
  if (!path->empty()) {
    if (!path->starts_with('/')) return error("Give the CA file as an absolute path.");
    if (Status readable = check_pem_file(*path, "CA file"); !readable) return std::move(readable).take_error();
  }
  return changed_trust(app, [&](http::TrustSettings& trust) {
    trust.ca_file = *path;
    return ok_status();
  });
}

Answer run_set_client_certificate(const AppHandle& app, const Arguments& args) {
  auto endpoint = endpoint_of(args);
  if (!endpoint) return std::move(endpoint).take_error();
  auto certificate = args.string("certificate");
  if (!certificate) return std::move(certificate).take_error();
  auto key = args.string("key");
  if (!key) return std::move(key).take_error();
  for (const std::string* file : {&*certificate, &*key}) {
    if (!file->empty() && !file->starts_with('/')) return error("Give the certificate and key as absolute paths.");
  }
  if (!certificate->empty()) {
    if (Status readable = check_pem_file(*certificate, "client certificate"); !readable) return std::move(readable).take_error();
    if (!key->empty()) {
      if (Status readable = check_pem_file(*key, "client key"); !readable) return std::move(readable).take_error();
    }
  }
  return changed_trust(app, [&](http::TrustSettings& trust) {
    std::erase_if(trust.clients, [&](const http::ClientCertificate& kept) {
      return kept.host == endpoint->host && kept.port == endpoint->port;
    });
    if (!certificate->empty()) trust.clients.push_back({endpoint->host, endpoint->port, *certificate, *key});
    return ok_status();
  });
}

}  // namespace tarnwick
