#include "host/http/trust.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "common/text/hex.h"
#include "host/http/exchange.h"
#include "host/http/libcurl.h"
#include "host/storage/file_io.h"

namespace tarnwick::http {
namespace {

// A trust file holds a few certificates; anything near this is not ours.
constexpr std::uint64_t kLongestTrustFile = 4 << 20;
constexpr std::size_t kSeenCertificates = 32;

const json::Value* member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const json::Value* found = nullptr;
  for (const json::Member& item : object.as_object()) {
    if (item.key == key) found = &item.value;
  }
  return found;
}

std::string text_of(const json::Value& object, std::string_view key) {
  const json::Value* found = member(object, key);
  return found != nullptr && found->is_string() ? found->as_string() : std::string();
}

std::uint16_t port_of(const json::Value& object) {
  const json::Value* found = member(object, "port");
  if (found == nullptr || !found->is_number() || found->as_number().kind != json::Number::Kind::Unsigned) return 0;
  std::uint64_t port = found->as_number().unsigned_value;
  return port > 65535 ? 0 : static_cast<std::uint16_t>(port);
}

const json::Array* array_of(const json::Value& object, std::string_view key) {
  const json::Value* found = member(object, key);
  return found != nullptr && found->is_array() ? &found->as_array() : nullptr;
}

void write_text(json::Writer& out, std::string_view key, std::string_view text) {
  out.key(key);
  out.string(text);
}

void write_certificate(json::Writer& out, const CertificateDetails& certificate, bool with_pem) {
  out.begin_object();
  write_text(out, "host", certificate.host);
  out.key("port");
  out.number(static_cast<std::uint64_t>(certificate.port));
  write_text(out, "sha256", certificate.sha256);
  write_text(out, "subject", certificate.subject);
  write_text(out, "issuer", certificate.issuer);
  write_text(out, "notBefore", certificate.not_before);
  write_text(out, "notAfter", certificate.not_after);
  if (with_pem) write_text(out, "pem", certificate.pem);
  out.end_object();
}

std::string trust_text(const TrustSettings& trust, bool with_pem, json::Writer::Style style) {
  json::Writer out(style);
  out.begin_object();
  out.key("certificates");
  out.begin_array();
  for (const CertificateDetails& certificate : trust.certificates) write_certificate(out, certificate, with_pem);
  out.end_array();
  write_text(out, "caFile", trust.ca_file);
  out.key("clientCertificates");
  out.begin_array();
  for (const ClientCertificate& client : trust.clients) {
    out.begin_object();
    write_text(out, "host", client.host);
    out.key("port");
    out.number(static_cast<std::uint64_t>(client.port));
    write_text(out, "certificate", client.certificate);
    write_text(out, "key", client.key);
    out.end_object();
  }
  out.end_array();
  out.end_object();
  return out.take();
}

std::mutex seen_mutex;
std::deque<CertificateDetails>& seen() {
  static std::deque<CertificateDetails> certificates;
  return certificates;
}

}  // namespace

Result<TrustSettings> load_trust(const std::filesystem::path& config_dir) {
  auto bytes = storage::read_file_bytes(config_dir / kTrustFileName, kLongestTrustFile);
  if (!bytes) return error("Could not read trusted certificates: " + bytes.error());
  TrustSettings trust;
  if (!*bytes) return trust;
  auto parsed = json::parse(**bytes);
  if (!parsed || !parsed->is_object()) {
    return error("Trusted certificates file is invalid: " + (parsed ? std::string("not an object") : parsed.error()));
  }
  if (const json::Array* certificates = array_of(*parsed, "certificates")) {
    for (const json::Value& item : *certificates) {
      CertificateDetails certificate{text_of(item, "host"), port_of(item), text_of(item, "subject"),
                                     text_of(item, "issuer"), text_of(item, "notBefore"), text_of(item, "notAfter"),
                                     text_of(item, "sha256"), text_of(item, "pem")};
      if (!certificate.host.empty() && certificate.port != 0 && !certificate.pem.empty()) {
        trust.certificates.push_back(std::move(certificate));
      }
    }
  }
  trust.ca_file = text_of(*parsed, "caFile");
  if (const json::Array* clients = array_of(*parsed, "clientCertificates")) {
    for (const json::Value& item : *clients) {
      ClientCertificate client{text_of(item, "host"), port_of(item), text_of(item, "certificate"), text_of(item, "key")};
      if (!client.host.empty() && client.port != 0 && !client.certificate.empty()) trust.clients.push_back(std::move(client));
    }
  }
  return trust;
}

Status save_trust(const std::filesystem::path& config_dir, const TrustSettings& trust) {
  std::error_code failed;
  std::filesystem::create_directories(config_dir, failed);
  if (failed) return error("Could not save trusted certificates: " + failed.message());
  Status saved = storage::write_file_atomically(config_dir / kTrustFileName,
                                                trust_text(trust, true, json::Writer::Style::Pretty) + "\n", 0600);
  if (!saved) return error("Could not save trusted certificates: " + saved.error());
  return ok_status();
}

std::string trust_json(const TrustSettings& trust) { return trust_text(trust, false, json::Writer::Style::Compact); }

void remember_seen_certificate(const CertificateDetails& certificate) {
  std::lock_guard lock(seen_mutex);
  seen().push_back(certificate);
  while (seen().size() > kSeenCertificates) seen().pop_front();
}

std::optional<CertificateDetails> seen_certificate(std::string_view host, std::uint16_t port, std::string_view sha256) {
  std::lock_guard lock(seen_mutex);
  for (auto it = seen().rbegin(); it != seen().rend(); ++it) {
    if (it->host == host && it->port == port && it->sha256 == sha256) return *it;
  }
  return std::nullopt;
}

TlsChoice tls_choice_for(const TrustSettings& trust, std::string_view host, std::uint16_t port) {
  TlsChoice choice;
  for (const CertificateDetails& certificate : trust.certificates) {
    if (certificate.host == host && certificate.port == port) choice.pinned_pem += certificate.pem + "\n";
  }
  choice.ca_file = trust.ca_file;
  for (const ClientCertificate& client : trust.clients) {
    if (client.host == host && client.port == port) choice.client = &client;
  }
  return choice;
}

namespace {

constexpr const char* kCryptoName = "libcrypto.so.3";
constexpr std::size_t kDigestSize = 32;

struct Crypto {
  SharedLibrary library;
  unsigned char* (*sha256)(const unsigned char*, std::size_t, unsigned char*) = nullptr;
  int (*decode_block)(unsigned char*, const unsigned char*, int) = nullptr;
};

const Crypto* crypto() {
  static const std::optional<Crypto> loaded = []() -> std::optional<Crypto> {
    auto library = SharedLibrary::open(kCryptoName);
    if (!library) return std::nullopt;
    Crypto functions{std::move(library).value()};
    std::string failure;
    if (!functions.library.resolve("SHA256", functions.sha256, failure) ||
        !functions.library.resolve("EVP_DecodeBlock", functions.decode_block, failure)) {
      return std::nullopt;
    }
    return functions;
  }();
  return loaded ? &*loaded : nullptr;
}

// The base64 text between the PEM armour lines, without line breaks.
std::optional<std::string> pem_body(std::string_view pem) {
  constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view end = "-----END CERTIFICATE-----";
  std::size_t from = pem.find(begin);
  if (from == std::string_view::npos) return std::nullopt;
  from += begin.size();
  std::size_t to = pem.find(end, from);
  if (to == std::string_view::npos) return std::nullopt;
  std::string body;
  for (char c : pem.substr(from, to - from)) {
    if (c != '\n' && c != '\r' && c != ' ') body += c;
  }
  return body;
}

}  // namespace

std::optional<std::string> certificate_fingerprint(std::string_view pem) {
  const Crypto* library = crypto();
  std::optional<std::string> body = pem_body(pem);
  if (library == nullptr || !body || body->empty() || body->size() % 4 != 0) return std::nullopt;
  std::string der(body->size() / 4 * 3, '\0');
  int length = library->decode_block(reinterpret_cast<unsigned char*>(der.data()),
                                     reinterpret_cast<const unsigned char*>(body->data()), static_cast<int>(body->size()));
  if (length < 0) return std::nullopt;
  // The decoder counts the padding's zero bytes in; they are not part of the DER.
  std::size_t padding = body->ends_with("==") ? 2 : body->ends_with("=") ? 1 : 0;
  der.resize(static_cast<std::size_t>(length) - padding);
  unsigned char digest[kDigestSize];
  library->sha256(reinterpret_cast<const unsigned char*>(der.data()), der.size(), digest);
  std::string text;
  for (unsigned char byte : digest) {
    if (!text.empty()) text += ':';
    text += text::kUpperHexDigits[byte >> 4];
    text += text::kUpperHexDigits[byte & 15];
  }
  return text;
}

namespace {

// The probe never outlasts this, whatever the send's own limit.
constexpr std::chrono::milliseconds kLongestProbe{10'000};

bool configure_probe(const EasyHandle& handle, const WireRequest& request) {
  return handle.set(CURLOPT_URL, request.url.c_str()) && handle.set(CURLOPT_PROTOCOLS_STR, "https") &&
         handle.set(CURLOPT_NOSIGNAL, 1L) && handle.set(CURLOPT_CONNECT_ONLY, 1L) &&
         handle.set(CURLOPT_CERTINFO, 1L) &&
         // Only to read the certificate; this connection carries nothing.
         handle.set(CURLOPT_SSL_VERIFYPEER, 0L) && handle.set(CURLOPT_SSL_VERIFYHOST, 0L) &&
         handle.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(current_connect_timeout().count())) &&
         handle.set(CURLOPT_PROXY, request.proxy.proxy.c_str()) &&
         handle.set(CURLOPT_NOPROXY, request.proxy.no_proxy.c_str());
}

std::optional<std::string_view> entry(const curl_slist* list, std::string_view name) {
  for (; list != nullptr; list = list->next) {
    std::string_view line(list->data);
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
      return line.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CertificateDetails> probe_certificate(const WireRequest& request, const TransferWatch& watch) {
  auto handle = EasyHandle::open();
  if (!handle || !configure_probe(*handle, request)) return std::nullopt;
  TransferWatch probe_watch = watch;
  probe_watch.cause = nullptr;
  auto probe_deadline = std::chrono::steady_clock::now() + kLongestProbe;
  probe_watch.deadline = watch.deadline ? std::min(*watch.deadline, probe_deadline) : probe_deadline;
  Performed probed = perform_watched(*handle, probe_watch);
  if (probed.stopped != Stopped::No || probed.code != CURLE_OK) return std::nullopt;

  curl_certinfo* chain = nullptr;
  if (handle->curl().easy_getinfo(handle->get(), CURLINFO_CERTINFO, &chain) != CURLE_OK || chain == nullptr ||
      chain->num_of_certs < 1) {
    return std::nullopt;
  }
  const curl_slist* leaf = chain->certinfo[0];
  CertificateDetails details;
  details.host = request.host;
  details.port = request.port;
  details.subject = std::string(entry(leaf, "Subject").value_or(""));
  details.issuer = std::string(entry(leaf, "Issuer").value_or(""));
  details.not_before = std::string(entry(leaf, "Start date").value_or(""));
  details.not_after = std::string(entry(leaf, "Expire date").value_or(""));
  details.pem = std::string(entry(leaf, "Cert").value_or(""));
  std::optional<std::string> fingerprint = certificate_fingerprint(details.pem);
  if (!fingerprint) return std::nullopt;
  details.sha256 = std::move(*fingerprint);
  remember_seen_certificate(details);
  return details;
}

}  // namespace tarnwick::http
