#include "host/http/send_request.h"

#include <algorithm>
#include <utility>

#include "common/json/writer.h"
#include "common/text/ascii_case.h"
#include "common/text/base64.h"
#include "common/text/trim.h"
#include "host/http/content_decoding.h"
#include "host/http/exchange.h"
#include "host/http/failure.h"
#include "host/http/libcurl.h"
#include "host/http/request.h"
#include "host/http/response.h"

namespace tarnwick::http {

void SendControl::cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  if (wake_) wake_();
}

void SendControl::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

Result<CheckedRequest> check_request(const SendRequestArgs& args) {
  if (Status method = check_method(args.method); !method) return std::move(method).take_error();
  auto target = resolve_request_url(args.domain, args.endpoint);
  if (!target) return std::move(target).take_error();
  auto headers = build_header_set(args.headers);
  if (!headers) return std::move(headers).take_error();
  if (Status size = check_request_head_size(args.method, *target, *headers); !size) {
    return std::move(size).take_error();
  }
  return CheckedRequest{std::move(target).value(), std::move(headers).value()};
}

namespace {

// Every Content-Encoding field of the answer, joined as one list.
std::string content_encoding_of(const std::vector<RawField>& fields) {
  std::string codings;
  for (const RawField& field : fields) {
    if (!text::equals_ignoring_ascii_case(field.name, "content-encoding")) continue;
    if (!codings.empty()) codings += ", ";
    codings += field.value;
  }
  return codings;
}

// The answer's media type when it is an image: "image/" and a token of its own characters
// (it becomes part of a data: URL in the view).
std::string image_type_of(const std::vector<RawField>& fields) {
  for (const RawField& field : fields) {
    if (!text::equals_ignoring_ascii_case(field.name, "content-type")) continue;
    std::string_view value = field.value;
    value = text::trim_white_space(value.substr(0, value.find(';')));
    if (!text::starts_with_ignoring_ascii_case(value, "image/") || value.size() == 6) return "";
    std::string type;
    for (char c : value) {
      const char lower = text::ascii_lower_char(c);
      const bool token = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '/' ||
                         lower == '.' || lower == '+' || lower == '-';
      if (!token) return "";
      type += lower;
    }
    return type;
  }
  return "";
}

Result<HttpResponse> send_checked(const SendRequestArgs& args, const TransferWatch& watch, SendReport* report,
                                  bool keep_body_bytes) {
  // Everything is checked before anything is sent; the first failure is the answer.
  auto checked = check_request(args);
  if (!checked) return std::move(checked).take_error();

  // A fresh client per call: no connection, cookie or credential outlives it.
  auto client = EasyHandle::open();
  if (!client) return std::move(client).take_error();

  HttpResponse answer;
  answer.method = args.method;
  answer.url = checked->target.href();

  FirstHop first{std::move(checked->target), HopMethod{args.method, !method_drops_body(args.method)},
                 std::move(checked->headers), &args.body};
  auto received = send_following_redirects(*client, std::move(first), watch, report != nullptr ? &report->hops : nullptr);
  if (!received) return std::move(received).take_error();

  WireResponse& response = received.value();
  answer.status = response.status;
  answer.status_text = reason_phrase(response.status);
  answer.headers = decode_response_fields(response.fields);
  DecodedContent content = decode_content(content_encoding_of(response.fields), std::move(response.body));
  if (report != nullptr) {
    report->body.emplace();
    report->body->wire_bytes = content.wire_bytes;
    report->body->content_encoding = std::move(content.encoding);
    report->body->decoding_problem = std::move(content.problem);
    if (keep_body_bytes) report->body->bytes = content.body;
    std::string image_type = report->body->decoding_problem ? "" : image_type_of(response.fields);
    if (!image_type.empty() && !content.body.empty() && content.body.size() <= max_shown_image_bytes) {
      report->body->image_type = std::move(image_type);
      report->body->image_base64 = text::base64_encode(content.body);
    }
  }
  answer.body = decode_body(std::move(content.body));
  return answer;
}

}  // namespace

Result<HttpResponse> send_request(const SendRequestArgs& args) { return send_request(args, SendOptions{}, nullptr); }

Result<HttpResponse> send_request(const SendRequestArgs& args, const SendOptions& options, SendReport* report) {
  TransferWatch watch;
  watch.control = options.control;
  watch.trust = options.trust;
  if (options.time_limit) {
    watch.time_limit = *options.time_limit;
    watch.deadline = std::chrono::steady_clock::now() + *options.time_limit;
  }
  FailureCause cause;
  if (report != nullptr) watch.cause = &cause;
  auto answer = send_checked(args, watch, report, options.keep_body_bytes);
  if (!answer && report != nullptr && watch.cause->text.size() > 0) report->cause = std::move(cause);
  return answer;
}

std::shared_ptr<SendControl> PendingSends::start(const std::string& id) {
  auto control = std::make_shared<SendControl>();
  std::lock_guard lock(mutex_);
  std::erase(finished_, id);
  entries_[id] = Entry{control, std::nullopt};
  return control;
}

void PendingSends::finish(const std::string& id, SendReport report) {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(id);
  if (entry == entries_.end()) return;
  entry->second.control.reset();
  entry->second.report = std::move(report);
  finished_.push_back(id);
  while (finished_.size() > kKeptSendReports) {
    entries_.erase(finished_.front());
    finished_.pop_front();
  }
}

bool PendingSends::cancel(const std::string& id) {
  std::shared_ptr<SendControl> control;
  {
    std::lock_guard lock(mutex_);
    auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->second.control) return false;
    control = entry->second.control;
  }
  control->cancel();
  return true;
}

std::optional<SendReport> PendingSends::take_report(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(id);
  if (entry == entries_.end() || !entry->second.report) return std::nullopt;
  std::optional<SendReport> report = std::move(entry->second.report);
  entries_.erase(entry);
  std::erase(finished_, id);
  return report;
}

PendingSends& pending_sends() {
  static PendingSends sends;
  return sends;
}

namespace {

void write_certificate(json::Writer& out, const CertificateDetails& certificate) {
  out.begin_object();
  out.key("host");
  out.string(certificate.host);
  out.key("port");
  out.number(static_cast<std::uint64_t>(certificate.port));
  out.key("subject");
  out.string(certificate.subject);
  out.key("issuer");
  out.string(certificate.issuer);
  out.key("notBefore");
  out.string(certificate.not_before);
  out.key("notAfter");
  out.string(certificate.not_after);
  out.key("sha256");
  out.string(certificate.sha256);
  out.end_object();
}

void write_cause(json::Writer& out, const FailureCause& cause) {
  out.begin_object();
  out.key("kind");
  out.string(failure_kind_name(cause.kind));
  out.key("text");
  out.string(cause.text);
  out.key("problem");
  out.string(cause.problem);
  out.key("certificate");
  if (cause.certificate) {
    write_certificate(out, *cause.certificate);
  } else {
    out.null();
  }
  out.end_object();
}

}  // namespace

std::string send_report_json(const SendReport& report) {
  json::Writer out;
  out.begin_object();
  out.key("hops");
  out.begin_array();
  for (const RedirectHop& hop : report.hops) {
    out.begin_object();
    out.key("status");
    out.number(static_cast<std::uint64_t>(hop.status));
    out.key("url");
    out.string(hop.url);
    out.end_object();
  }
  out.end_array();
  out.key("cause");
  if (report.cause) {
    write_cause(out, *report.cause);
  } else {
    out.null();
  }
  if (report.body) {
    out.key("body");
    out.begin_object();
    out.key("wireBytes");
    out.number(static_cast<std::uint64_t>(report.body->wire_bytes));
    out.key("contentEncoding");
    out.string(report.body->content_encoding);
    out.key("decodingProblem");
    if (report.body->decoding_problem) {
      out.string(*report.body->decoding_problem);
    } else {
      out.null();
    }
    if (!report.body->image_type.empty()) {
      out.key("image");
      out.begin_object();
      out.key("type");
      out.string(report.body->image_type);
      out.key("base64");
      out.string(report.body->image_base64);
      out.end_object();
    }
    out.end_object();
  }
  out.end_object();
  return out.take();
}

}  // namespace tarnwick::http
