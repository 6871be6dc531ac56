#include "host/core/send_commands.h"

#include <chrono>
#include <memory>
#include <utility>

#include "common/records/write.h"
#include "host/core/trust_commands.h"
#include "host/http/send_request.h"
#include "host/storage/history.h"

namespace tarnwick {

template <>
struct records::Describe<storage::HistoryTarget> {
  static constexpr std::string_view name = "HistoryTarget";
  static constexpr std::tuple fields{field("projectPath", &storage::HistoryTarget::project_path),
                                     optional_field("secrets", &storage::HistoryTarget::secrets)};
};

namespace {

// The id is the page's own; the host only matches it. Bounded so that a runaway page
// cannot make the set hold huge keys.
constexpr std::size_t kLongestSendId = 200;

Result<std::optional<std::string>> send_id_of(const Arguments& args) {
  auto id = args.optional_value<std::string>("sendId");
  if (!id) return std::move(id).take_error();
  if (*id && (id->value().empty() || id->value().size() > kLongestSendId)) {
    return error("invalid args `sendId` for command `send_request`: expected a text of 1 to " + std::to_string(kLongestSendId) +
                 " characters");
  }
  return id;
}

// Forgets the send's control however the send ends, keeping its report for the page.
class PendingSend {
 public:
  explicit PendingSend(std::optional<std::string> id) : id_(std::move(id)) {
    if (id_) control_ = http::pending_sends().start(*id_);
  }
  ~PendingSend() {
    if (id_) http::pending_sends().finish(*id_, std::move(report_));
  }
  PendingSend(const PendingSend&) = delete;
  PendingSend& operator=(const PendingSend&) = delete;

  http::SendControl* control() const { return control_.get(); }
  http::SendReport* report() { return id_ ? &report_ : nullptr; }

 private:
  std::optional<std::string> id_;
  std::shared_ptr<http::SendControl> control_;
  http::SendReport report_;
};

// What history keeps of one send: copied before the answer consumes the response, the
// body only as far as history keeps it.
storage::SentExchange exchange_of(const http::SendRequestArgs& sent, const Result<HttpResponse>& answer,
                                  std::chrono::system_clock::time_point sent_at,
                                  std::chrono::steady_clock::duration took) {
  storage::SentExchange exchange;
  RequestData& request = exchange.request.request;
  request.method = sent.method;
  request.domain = sent.domain;
  request.endpoint = sent.endpoint;
  request.body = sent.body.substr(0, storage::history_max_body_bytes + 4);
  exchange.request.headers = sent.headers;
  exchange.sent_at = sent_at;
  exchange.duration_ms =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
  if (!answer) {
    exchange.error = answer.error();
    return exchange;
  }
  const HttpResponse& response = answer.value();
  exchange.response.method = response.method;
  exchange.response.status = response.status;
  exchange.response.status_text = response.status_text;
  exchange.response.url = response.url;
  exchange.response.headers = response.headers;
  exchange.response.body = response.body.substr(0, storage::history_max_body_bytes + 4);
  exchange.body_bytes = response.body.size();
  return exchange;
}

}  // namespace

Answer send_with_page_controls(const AppHandle& app, const http::SendRequestArgs& send, const Arguments& args) {
  auto id = send_id_of(args);
  if (!id) return std::move(id).take_error();
  auto limit = args.optional_whole_number("timeLimitMs", 1, kLongestTimeLimitMs);
  if (!limit) return std::move(limit).take_error();

  PendingSend pending(std::move(id).value());
  http::SendOptions options;
  options.control = pending.control();
  if (*limit) options.time_limit = std::chrono::milliseconds(**limit);
  const http::TrustSettings trust = trust_for_sending(app);
  options.trust = &trust;
  // A send from the page names its project under "history" and is kept there.
  auto history = args.optional_value<storage::HistoryTarget>("history");
  if (!history) return std::move(history).take_error();
  const auto sent_at = std::chrono::system_clock::now();
  const auto started = std::chrono::steady_clock::now();
  auto response = http::send_request(send, options, pending.report());
  if (*history) {
    storage::keep_in_history(app, std::move(**history),
                             exchange_of(send, response, sent_at, std::chrono::steady_clock::now() - started));
  }
  if (!response) return std::move(response).take_error();
  return records::to_compact_json(std::move(response).value());
}

Answer run_cancel_send(const Arguments& args) {
  auto id = args.string("sendId");
  if (!id) return std::move(id).take_error();
  return std::string(http::pending_sends().cancel(*id) ? "true" : "false");
}

Answer run_send_report(const Arguments& args) {
  auto id = args.string("sendId");
  if (!id) return std::move(id).take_error();
  std::optional<http::SendReport> report = http::pending_sends().take_report(*id);
  if (!report) return std::string("null");
  return http::send_report_json(*report);
}

}  // namespace tarnwick
