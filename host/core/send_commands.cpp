#include "host/core/send_commands.h"

#include <chrono>
#include <memory>
#include <utility>

#include "common/records/write.h"
#include "host/http/pending_sends.h"

namespace tarnwick {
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

}  // namespace

Answer send_with_page_controls(const http::SendRequestArgs& send, const Arguments& args) {
  auto id = send_id_of(args);
  if (!id) return std::move(id).take_error();
  auto limit = args.optional_whole_number("timeLimitMs", 1, kLongestTimeLimitMs);
  if (!limit) return std::move(limit).take_error();

  PendingSend pending(std::move(id).value());
  http::SendOptions options;
  options.control = pending.control();
  if (*limit) options.time_limit = std::chrono::milliseconds(**limit);
  auto response = http::send_request(send, options, pending.report());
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
