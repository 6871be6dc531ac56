#pragma once
// The page's sends by the id it gives each one (the `sendId` argument): a Cancel reaches
// the send by it, and once the send has answered the page asks by it what the send
// followed and why it failed. Kept in memory only, for this process.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/http/send_control.h"

namespace tarnwick::http {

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
