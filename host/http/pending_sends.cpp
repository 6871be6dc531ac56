#include "host/http/pending_sends.h"

#include <algorithm>
#include <utility>

#include "common/json/writer.h"

namespace tarnwick::http {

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
  out.end_object();
  return out.take();
}

}  // namespace tarnwick::http
