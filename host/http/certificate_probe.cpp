#include "host/http/certificate_probe.h"

#include <algorithm>
#include <string_view>

#include "host/http/certificate_digest.h"
#include "host/http/connect_timeout.h"
#include "host/http/trust.h"

namespace tarnwick::http {
namespace {

// The probe never outlasts this, whatever the send's own limit.
constexpr std::chrono::milliseconds kLongestProbe{10'000};

template <class Value>
bool set(const EasyHandle& client, CURLoption option, Value value) {
  return client.curl().easy_setopt(client.get(), option, value) == CURLE_OK;
}

bool configure_probe(const EasyHandle& handle, const WireRequest& request) {
  return set(handle, CURLOPT_URL, request.url.c_str()) && set(handle, CURLOPT_PROTOCOLS_STR, "https") &&
         set(handle, CURLOPT_NOSIGNAL, 1L) && set(handle, CURLOPT_CONNECT_ONLY, 1L) &&
         set(handle, CURLOPT_CERTINFO, 1L) &&
         // Only to read the certificate; this connection carries nothing.
         set(handle, CURLOPT_SSL_VERIFYPEER, 0L) && set(handle, CURLOPT_SSL_VERIFYHOST, 0L) &&
         set(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(current_connect_timeout().count())) &&
         set(handle, CURLOPT_PROXY, request.proxy.proxy.c_str()) &&
         set(handle, CURLOPT_NOPROXY, request.proxy.no_proxy.c_str());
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
