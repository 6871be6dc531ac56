#pragma once
// send_request: validates, builds and sends one HTTP request with a fresh client, and
// reads the whole response back; what a running send is told and tells back, and the
// page's sends by their id.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "host/http/failure.h"
#include "host/http/request.h"
#include "host/http/url/url.h"

namespace tarnwick::http {

// What a running send can be told from outside, and what it tells back besides its
// answer: a cancel (the editor's Cancel, the command line's Ctrl+C), a total time limit,
// the redirects it followed and, when it failed, the cause in plain words.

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
  bool keep_body_bytes = false;  // the body's exact bytes in the report too (ReceivedBody::bytes)
};

struct RedirectHop {
  std::uint16_t status = 0;
  std::string url;  // the URL that answered, without user information
};

// What arrived of the final answer's body, beside the text the view shows.
struct ReceivedBody {
  std::size_t wire_bytes = 0;    // as received
  std::string content_encoding;  // the codings undone for the view; empty: none
  std::optional<std::string> decoding_problem;  // why an encoded body was left as received
  std::optional<std::string> bytes;  // decoded, before any repair to UTF-8; when asked for
  std::string image_type;    // "image/png" when the answer is an image the view can show
  std::string image_base64;  // that image's bytes
};

// An image answer up to this size is handed to the view as an image too.
inline constexpr std::size_t max_shown_image_bytes = std::size_t{16} << 20;

struct SendReport {
  std::vector<RedirectHop> hops;  // every response of the chain, the final one last
  std::optional<FailureCause> cause;
  std::optional<ReceivedBody> body;  // once an answer came
};

struct SendRequestArgs {
  std::string method;
  std::string domain;
  std::string endpoint;
  std::string body;
  std::vector<RequestHeader> headers;
};

Result<HttpResponse> send_request(const SendRequestArgs& args);
// The same send under a control and a time limit; what it followed and why it failed go
// to `report` when given. Without options it is exactly the send above.
Result<HttpResponse> send_request(const SendRequestArgs& args, const SendOptions& options, SendReport* report);

// What send_request checks before anything is sent, in its order; the first failure is
// its answer. For tools that show or print a request instead of sending it.
struct CheckedRequest {
  url::Url target;
  HeaderSet headers;  // the enabled rows' fields
};
Result<CheckedRequest> check_request(const SendRequestArgs& args);

// The page's sends by the id it gives each one (the `sendId` argument): a Cancel reaches
// the send by it, and once the send has answered the page asks by it what the send
// followed and why it failed. Kept in memory only, for this process.

// Reports not asked for are dropped past this many, oldest first.
inline constexpr std::size_t kKeptSendReports = 64;

class PendingSends {
 public:
  // The control of a send that starts now under `id`; a finished send of that id and its
  // report are forgotten.
  std::shared_ptr<SendControl> start(const std::string& id);
  // The send has answered; its report waits for take_report.
  void finish(const std::string& id, SendReport report);
  // False when no send of that id is running.
  bool cancel(const std::string& id);
  // The report of a finished send, once; nullopt when there is none (still running,
  // never started, asked already or dropped).
  std::optional<SendReport> take_report(const std::string& id);

 private:
  struct Entry {
    std::shared_ptr<SendControl> control;
    std::optional<SendReport> report;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::deque<std::string> finished_;  // oldest first
};

// The one set of the process, shared by every dispatcher.
PendingSends& pending_sends();

// {"hops":[{"status":302,"url":"…"},…],"cause":null or {"kind","text","problem","certificate"}}
std::string send_report_json(const SendReport& report);

}  // namespace tarnwick::http
