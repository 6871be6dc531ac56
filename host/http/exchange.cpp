#include "host/http/exchange.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "common/text/utf8.h"
#include "host/http/failure.h"
#include "host/http/libcurl.h"
#include "host/http/request.h"
#include "host/http/trust.h"
#include "host/storage/file_io.h"

namespace tarnwick::http {
namespace {

struct Transfer {
  const EasyHandle* client = nullptr;
  WireResponse response;
  bool at_head_start = true;   // the next line is the status line of a head
  bool head_complete = false;  // the final (non-1xx) response head has been read
  bool reserved = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

Stopped stop_reason(const TransferWatch& watch) {
  if (watch.control != nullptr && watch.control->cancelled()) return Stopped::Cancelled;
  if (watch.deadline && std::chrono::steady_clock::now() >= *watch.deadline) return Stopped::TimeLimit;
  return Stopped::No;
}

// How long one wait may last: libcurl's own timers still fire (it asks for less), a cancel
// wakes the wait at once, and the deadline ends it.
int wait_ms(const TransferWatch& watch) {
  constexpr int longest = 1000;
  if (!watch.deadline) return longest;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*watch.deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, longest));
}

// Lets the control wake the wait for as long as the transfer runs.
class WakeRegistration {
 public:
  WakeRegistration(const EasyHandle& handle, SendControl* control) : control_(control) {
    if (control_ == nullptr) return;
    const CurlLibrary* curl = &handle.curl();
    CURLM* multi = handle.multi();
    control_->set_wake([curl, multi] { curl->multi_wakeup(multi); });
  }
  ~WakeRegistration() {
    if (control_ != nullptr) control_->clear_wake();
  }
  WakeRegistration(const WakeRegistration&) = delete;
  WakeRegistration& operator=(const WakeRegistration&) = delete;

 private:
  SendControl* control_;
};

CURLcode finished_code(const EasyHandle& handle) {
  int left = 0;
  while (CURLMsg* message = handle.curl().multi_info_read(handle.multi(), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle.get()) return message->data.result;
  }
  return CURLE_OK;
}

}  // namespace

Performed perform_watched(const EasyHandle& handle, const TransferWatch& watch) {
  const CurlLibrary& curl = handle.curl();
  Performed performed;
  if ((performed.stopped = stop_reason(watch)) != Stopped::No) return performed;
  if (curl.multi_add_handle(handle.multi(), handle.get()) != CURLM_OK) {
    performed.code = CURLE_FAILED_INIT;
    return performed;
  }
  WakeRegistration wake(handle, watch.control);
  for (;;) {
    int running = 0;
    if (curl.multi_perform(handle.multi(), &running) != CURLM_OK) {
      performed.code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      performed.code = finished_code(handle);
      break;
    }
    if ((performed.stopped = stop_reason(watch)) != Stopped::No) break;
    curl.multi_poll(handle.multi(), nullptr, 0, wait_ms(watch), nullptr);
    if ((performed.stopped = stop_reason(watch)) != Stopped::No) break;
  }
  // Removing an unfinished transfer closes its connection.
  curl.multi_remove_handle(handle.multi(), handle.get());
  return performed;
}

namespace {

void note_cause(const EasyHandle& handle, const WireRequest& request, const TransferWatch& watch, CURLcode code,
                const Transfer& transfer) {
  if (watch.cause == nullptr) return;
  long os_error = 0;
  handle.curl().easy_getinfo(handle.get(), CURLINFO_OS_ERRNO, &os_error);
  *watch.cause = failure_cause(TransferFailure{code, transfer.error_buffer, os_error, request.host, request.port,
                                               current_connect_timeout()});
  // What the server showed is what the user decides on: read it over a connection of its own.
  if (watch.cause->kind == FailureKind::Certificate) watch.cause->certificate = probe_certificate(request, watch);
}

void note_stop(const TransferWatch& watch, Stopped stopped) {
  if (watch.cause == nullptr) return;
  FailureCause cause;
  cause.kind = stopped == Stopped::Cancelled ? FailureKind::Cancelled : FailureKind::TimeLimit;
  cause.text = stopped == Stopped::Cancelled ? cancelled_text() : time_limit_text(watch.time_limit);
  *watch.cause = std::move(cause);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

void take_header_line(Transfer& transfer, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Trailers after a chunked body are not header fields of the response.
  if (transfer.head_complete) return;
  // Only the first line of a head is its status line: a field whose name merely starts with
  // "HTTP/" is a field like any other. A new head means the one before was interim (1xx),
  // and its fields are forgotten.
  if (transfer.at_head_start) {
    transfer.at_head_start = false;
    transfer.response.fields.clear();
    return;
  }
  if (line.empty()) {
    // libcurl has parsed this head's status line; its code says whether another head follows.
    long status = 0;
    const EasyHandle& client = *transfer.client;
    client.curl().easy_getinfo(client.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
      transfer.head_complete = true;
    } else {
      transfer.at_head_start = true;
    }
    return;
  }
  std::vector<RawField>& fields = transfer.response.fields;
  if (is_blank(line.front())) {
    // An obsolete folded continuation line belongs to the previous field.
    if (!fields.empty()) {
      fields.back().value += ' ';
      fields.back().value += trim_blanks(line);
    }
    return;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  fields.push_back(RawField{lower_case_ascii(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    take_header_line(transfer, std::string_view(data, size * count));
  } catch (const std::bad_alloc&) {
    return 0;  // aborts the transfer instead of letting the exception cross libcurl
  }
  return size * count;
}

void reserve_announced_length(Transfer& transfer) {
  transfer.reserved = true;
  curl_off_t length = -1;
  const EasyHandle& client = *transfer.client;
  if (client.curl().easy_getinfo(client.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return;
  // Reserving the announced length up front avoids the copies of a growing buffer.
  if (length > 0) reserve_body(transfer.response.body, static_cast<std::size_t>(length));
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    if (!transfer.reserved) reserve_announced_length(transfer);
    transfer.response.body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return size * count;
}

std::string field_line(const HeaderField& field) {
  // libcurl reads "name:" with a blank value as "remove this field"; "name;" is its way of
  // sending a field with an empty value (blank-only values are equivalent on the wire).
  if (trim_blanks(field.value).empty()) return field.name + ";";
  return field.name + ": " + field.value;
}

bool build_field_list(const HeaderSet& headers, StringList& list) {
  for (const std::string& line : request_field_lines(headers)) {
    if (!list.append(line.c_str())) return false;
  }
  return true;
}

bool set_method_and_body(const EasyHandle& handle, const WireRequest& request) {
  if (request.body == nullptr) {
    if (request.method == "HEAD") return handle.set(CURLOPT_NOBODY, 1L);
    if (request.method == "GET") return handle.set(CURLOPT_HTTPGET, 1L);
    return handle.set(CURLOPT_HTTPGET, 1L) && handle.set(CURLOPT_CUSTOMREQUEST, std::string(request.method).c_str());
  }
  // POSTFIELDS with an explicit size: sent as is (NUL bytes too), framed with Content-Length,
  // also when empty.
  bool ok = handle.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())) &&
            handle.set(CURLOPT_POSTFIELDS, request.body->data());
  if (ok && request.method != "POST") ok = handle.set(CURLOPT_CUSTOMREQUEST, std::string(request.method).c_str());
  return ok;
}

bool configure(const EasyHandle& handle, const WireRequest& request, const StringList& fields, Transfer& transfer) {
  return handle.set(CURLOPT_URL, request.url.c_str()) &&
         handle.set(CURLOPT_ERRORBUFFER, transfer.error_buffer) &&
         handle.set(CURLOPT_PROTOCOLS_STR, "http,https") &&
         handle.set(CURLOPT_NOSIGNAL, 1L) &&
         handle.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(current_connect_timeout().count())) &&
         handle.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
         handle.set(CURLOPT_FOLLOWLOCATION, 0L) &&
         // The path is already normalised by our URL parser; libcurl must not do it again.
         handle.set(CURLOPT_PATH_AS_IS, 1L) &&
         handle.set(CURLOPT_HTTP_CONTENT_DECODING, 0L) &&
         handle.set(CURLOPT_SSL_VERIFYPEER, 1L) &&
         handle.set(CURLOPT_SSL_VERIFYHOST, 2L) &&
         // Always set both, so libcurl never consults the environment by its own rules.
         handle.set(CURLOPT_PROXY, request.proxy.proxy.c_str()) &&
         handle.set(CURLOPT_NOPROXY, request.proxy.no_proxy.c_str()) &&
         handle.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
         handle.set(CURLOPT_HTTPHEADER, fields.get()) &&
         handle.set(CURLOPT_HEADERFUNCTION, on_header) &&
         handle.set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer)) &&
         handle.set(CURLOPT_WRITEFUNCTION, on_body) &&
         handle.set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer)) &&
         set_method_and_body(handle, request);
}

// The extra authorities go beside the system's: both in one bundle.
Result<std::string> authorities_with(const EasyHandle& handle, const std::string& ca_file) {
  constexpr std::uint64_t longest_bundle = 16 << 20;
  std::string bundle;
  char* system_bundle = nullptr;
  if (handle.curl().easy_getinfo(handle.get(), CURLINFO_CAINFO, &system_bundle) == CURLE_OK && system_bundle != nullptr) {
    auto system = storage::read_file_bytes(system_bundle, longest_bundle);
    if (system && *system) bundle = std::move(**system) + "\n";
  }
  auto extra = storage::read_file_bytes(ca_file, longest_bundle);
  if (!extra || !*extra) {
    return error("Could not read your CA file " + ca_file + ": " + (extra ? std::string("it does not exist") : extra.error()));
  }
  return bundle + **extra;
}

// What the user chose to trust for this host and port; nothing at all for the rest.
Status configure_trust(const EasyHandle& handle, const WireRequest& request, const TrustSettings* trust,
                       std::string& authorities) {
  if (trust == nullptr || !request.url.starts_with("https:")) return ok_status();
  TlsChoice choice = tls_choice_for(*trust, request.host, request.port);
  bool ok = true;
  if (!choice.pinned_pem.empty()) {
    // A pinned certificate is the one trust anchor for its host and port. It was accepted
    // for this host by the user, under whatever name it was made for.
    authorities = std::move(choice.pinned_pem);
    ok = handle.set(CURLOPT_SSL_VERIFYHOST, 0L) && handle.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  } else if (!choice.ca_file.empty()) {
    auto bundle = authorities_with(handle, choice.ca_file);
    if (!bundle) return std::move(bundle).take_error();
    authorities = std::move(bundle).value();
  }
  if (!authorities.empty()) {
    curl_blob blob{authorities.data(), authorities.size(), CURL_BLOB_NOCOPY};
    ok = ok && handle.set(CURLOPT_CAINFO_BLOB, &blob);
  }
  if (choice.client != nullptr) {
    ok = ok && handle.set(CURLOPT_SSLCERT, choice.client->certificate.c_str()) &&
         handle.set(CURLOPT_SSLKEY, (choice.client->key.empty() ? choice.client->certificate : choice.client->key).c_str());
  }
  if (!ok) return error("Could not create HTTP client: " + describe(ClientFailure::Builder));
  return ok_status();
}

}  // namespace

std::vector<std::string> request_field_lines(const HeaderSet& headers) {
  std::vector<std::string> lines;
  lines.reserve(headers.fields().size() + 4);
  for (const HeaderField& field : headers.fields()) lines.push_back(field_line(field));
  if (!headers.contains("accept")) lines.emplace_back("accept: */*");
  if (!headers.contains("user-agent")) lines.emplace_back("user-agent: tarnwick");
  if (!headers.contains("content-type")) lines.emplace_back("Content-Type:");
  if (!headers.contains("expect")) lines.emplace_back("Expect:");
  return lines;
}

Result<WireResponse> exchange(const EasyHandle& handle, const WireRequest& request, const TransferWatch& watch) {
  const CurlLibrary& curl = handle.curl();
  curl.easy_reset(handle.get());
  Transfer transfer;
  transfer.client = &handle;

  StringList fields(curl);
  if (!build_field_list(*request.headers, fields) || !configure(handle, request, fields, transfer)) {
    return error("Could not create HTTP client: " + describe(ClientFailure::Builder));
  }
  std::string authorities;  // lives until the transfer is done: libcurl reads it in place
  if (Status trusted = configure_trust(handle, request, watch.trust, authorities); !trusted) {
    return std::move(trusted).take_error();
  }

  Performed performed = perform_watched(handle, watch);
  if (performed.stopped != Stopped::No) {
    note_stop(watch, performed.stopped);
    return error(performed.stopped == Stopped::Cancelled ? cancelled_text() : time_limit_text(watch.time_limit));
  }
  CURLcode code = performed.code;
  if (code != CURLE_OK) {
    note_cause(handle, request, watch, code, transfer);
    if (transfer.head_complete) {
      return error("Could not read response body: " + describe(ClientFailure::Body, request.display_url));
    }
    // The scheme was checked before; whatever libcurl refuses now (a host name it will not
    // look up, a refused connection, a bad certificate) is a failure to send.
    return error("HTTP request failed: " + describe(ClientFailure::Sending, request.display_url));
  }

  long status = 0;
  curl.easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  transfer.response.status = static_cast<std::uint16_t>(status);
  return std::move(transfer.response);
}

namespace {

constexpr std::size_t kMaxReserve = std::size_t{1} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kWorthHugePages = 8 * kHugePage;

void advise_huge_pages(std::string& body) {
#ifdef MADV_HUGEPAGE
  auto begin = reinterpret_cast<std::uintptr_t>(body.data());
  std::uintptr_t end = begin + body.capacity();
  std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t last = end & ~(kHugePage - 1);
  // Only a hint: where it is refused, the buffer simply stays on ordinary pages.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)body;
#endif
}

}  // namespace

void reserve_body(std::string& body, std::size_t bytes) {
  body.reserve(std::min(bytes, kMaxReserve));
  if (body.capacity() >= kWorthHugePages) advise_huge_pages(body);
}

bool is_followed_redirect(std::uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HopMethod method_after_redirect(std::uint16_t status, HopMethod current) {
  bool to_get = (status == 303 && current.method != "HEAD") ||
                ((status == 301 || status == 302) && current.method == "POST");
  if (to_get) return HopMethod{"GET", false};
  return current;
}

void drop_body_fields(HeaderSet& headers) {
  for (std::string_view name : {"content-type", "content-length", "content-encoding", "content-language",
                                "content-location", "transfer-encoding"}) {
    headers.erase(name);
  }
}

void drop_credential_fields(HeaderSet& headers) {
  for (std::string_view name : {"authorization", "cookie", "proxy-authorization"}) headers.erase(name);
}

namespace {

struct Hop {
  url::Url target;
  HopMethod method;
  HeaderSet headers;
};

const std::string* location_of(const WireResponse& response) {
  for (const RawField& field : response.fields) {
    if (field.name == "location") return &field.value;
  }
  return nullptr;
}

// Where a redirect points, resolved against the URL that answered it; nullopt when there
// is nothing usable to follow, in which case the redirect response itself is the answer.
std::optional<url::Url> redirect_target(const WireResponse& response, const url::Url& current) {
  const std::string* location = location_of(response);
  if (location == nullptr || !text::is_valid_utf8(*location)) return std::nullopt;
  auto target = url::parse(*location, &current);
  if (!target) return std::nullopt;
  return std::move(target).value();
}

WireRequest wire_request(const Hop& hop, const std::string* body) {
  WireRequest request;
  request.method = hop.method.method;
  request.url = wire_url(hop.target);
  request.display_url = display_url(hop.target);
  request.headers = &hop.headers;
  request.body = hop.method.has_body ? body : nullptr;
  request.proxy = proxy_settings_for(hop.target.scheme());
  request.host = hop.target.hostname();
  request.port = hop.target.port_number().value_or(hop.target.scheme() == "https" ? 443 : 80);
  return request;
}

Error redirect_failure(const url::Url& current) {
  return error("HTTP request failed: " + describe(ClientFailure::Redirect, display_url(current)));
}

}  // namespace

void add_user_info_authorization(HeaderSet& headers, const url::Url& target, bool replace) {
  std::optional<std::string> authorization = basic_authorization(target);
  if (!authorization) return;
  if (replace || !headers.contains("authorization")) headers.set("authorization", *authorization);
}

Result<WireResponse> send_following_redirects(const EasyHandle& handle, FirstHop first, const TransferWatch& watch,
                                              std::vector<RedirectHop>* hops) {
  Hop hop{std::move(first.target), std::move(first.method), std::move(first.headers)};
  // A header row named Authorization is the user's explicit choice and wins over the URL,
  // here and after every redirect within the origin (as curl keeps a custom one). Only
  // credentials that came from a URL give way to those of the next URL.
  bool users_authorization = hop.headers.contains("authorization");
  add_user_info_authorization(hop.headers, hop.target, /*replace=*/false);

  for (int followed = 0;; ++followed) {
    if (!is_http_scheme(hop.target)) {
      return error("HTTP request failed: " + describe(ClientFailure::Builder, display_url(hop.target)));
    }
    auto response = exchange(handle, wire_request(hop, first.body), watch);
    if (response && hops != nullptr) hops->push_back(RedirectHop{response->status, display_url(hop.target)});
    if (!response || !is_followed_redirect(response->status)) return response;

    std::optional<url::Url> next = redirect_target(*response, hop.target);
    if (!next) return response;
    if (followed == kMaxRedirects || !is_http_scheme(*next)) {
      if (watch.cause != nullptr) {
        *watch.cause = followed == kMaxRedirects ? too_many_redirects_cause(kMaxRedirects) : FailureCause{};
        if (followed != kMaxRedirects) watch.cause->text = "The server redirected to an address that is not http or https.";
      }
      return redirect_failure(hop.target);
    }

    HopMethod next_method = method_after_redirect(response->status, hop.method);
    if (hop.method.has_body && !next_method.has_body) drop_body_fields(hop.headers);
    if (!same_origin(hop.target, *next)) {
      drop_credential_fields(hop.headers);
      users_authorization = false;
    }
    add_user_info_authorization(hop.headers, *next, /*replace=*/!users_authorization);
    hop.method = std::move(next_method);
    hop.target = std::move(*next);
  }
}

}  // namespace tarnwick::http
