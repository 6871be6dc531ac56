#include "ui/screens/send_controls.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/markup.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/trust_dialog.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view cancel_button = "#cancel-request-button";
constexpr std::string_view error_detail = "#request-error-detail";
constexpr std::string_view redirect_list = "#response-redirects";
constexpr double longest_limit_seconds = 86'400;
// The user's time limit, kept with their other preferences, never in the project.
constexpr std::string_view limit_preference = "sendTimeLimitMs";

struct PendingSend {
  std::string id;
  bool cancelled = false;
};

// Oldest first; all on the page's one thread.
std::vector<PendingSend>& pending() {
  static std::vector<PendingSend> sends;
  return sends;
}

// The id of the send whose response the view shows last, so that a late report of an
// older send does not draw its redirects over a newer answer.
std::string& shown_send() {
  static std::string id;
  return id;
}

void update_cancel_button() {
  bool any = false;
  for (const PendingSend& send : pending()) any = any || !send.cancelled;
  if (std::optional<val> button = find_single_element(cancel_button)) {
    if (any) {
      remove_element_attribute(*button, "hidden");
    } else {
      set_element_attribute(*button, "hidden", "");
    }
  }
}

std::string new_send_id() {
  static unsigned counter = 0;
  // Unique across reloads of the page too: the host keeps reports of earlier pages' sends.
  double random = val::global("Math").call<double>("random");
  return "send-" + std::to_string(++counter) + "-" + std::to_string(static_cast<unsigned long long>(random * 1e15));
}

std::string text_member(const val& object, const char* key) {
  val member = object[key];
  return member.isString() ? member.as<std::string>() : std::string();
}

void show_error_detail(const std::string& text) {
  if (std::optional<val> line = find_single_element(error_detail)) {
    line->set("textContent", page_text(text));
    if (text.empty()) {
      set_element_attribute(*line, "hidden", "");
    } else {
      remove_element_attribute(*line, "hidden");
    }
  }
}

std::string certificate_lines(const val& certificate) {
  if (certificate.isNull() || certificate.isUndefined()) return "";
  std::string lines = "\nSubject: " + text_member(certificate, "subject");
  lines += "\nSHA-256: " + text_member(certificate, "sha256");
  return lines;
}

constexpr MarkupTemplate hop_template =
    R"~(<li><span class="redirect-status">{{status}}</span> <span class="redirect-url">{{url}}</span></li>)~";

void show_redirects(const val& hops, const variables::Variables& secrets) {
  std::optional<val> list = find_single_element(redirect_list);
  if (!list) return;
  unsigned count = hops.isArray() ? hops["length"].as<unsigned>() : 0;
  if (count < 2) {
    set_element_attribute(*list, "hidden", "");
    set_element_inner_html(*list, Markup());
    return;
  }
  Markup items;
  for (unsigned i = 0; i < count; ++i) {
    val hop = hops[i];
    std::string status = hop["status"].isNumber() ? std::to_string(hop["status"].as<unsigned>()) : "";
    items += fill_markup(hop_template, {{"status", status}, {"url", variables::mask_secrets(text_member(hop, "url"), secrets)}});
  }
  set_element_inner_html(*list, items);
  remove_element_attribute(*list, "hidden");
}

Result<val> read_report(const val& value) { return value; }

void cancel_send(PendingSend& send) {
  send.cancelled = true;
  update_cancel_button();
  run_host_call<val>({
      .command = "cancel_send",
      .texts = {.prepare = "", .call = "", .read = ""},
      .prepare = arguments_of(text_object({{"sendId", send.id}})),
      .read = &read_report,
      // The send answers for itself; a cancel that found it finished already changes nothing.
      .show_failure = [](const std::string& text) { console_log({page_text("Could not cancel: "), page_text(text)}); },
      .succeed = [](val) {},
  });
}

}  // namespace

Result<std::optional<std::uint64_t>> read_time_limit() {
  std::string text(text::trim_white_space(read_field_value("#time-limit-input")));
  if (text.empty()) return std::optional<std::uint64_t>();
  double seconds = val::global("Number")(page_text(text)).as<double>();
  if (!std::isfinite(seconds) || seconds < 0.001 || seconds > longest_limit_seconds) {
    return error("Enter the time limit in seconds, from 0.001 to 86400, or leave it empty for none.");
  }
  return std::optional<std::uint64_t>(static_cast<std::uint64_t>(std::llround(seconds * 1000)));
}

std::string begin_send() {
  std::string id = new_send_id();
  pending().push_back(PendingSend{id});
  update_cancel_button();
  hide_error_detail();
  withdraw_trust_offer();
  return id;
}

bool end_send(const std::string& id) {
  bool cancelled = false;
  std::erase_if(pending(), [&](const PendingSend& send) {
    if (send.id != id) return false;
    cancelled = send.cancelled;
    return true;
  });
  update_cancel_button();
  return cancelled;
}

void show_send_report(const std::string& id, bool failed, const variables::Variables& secrets) {
  if (!failed) shown_send() = id;
  run_host_call<val>({
      .command = "send_report",
      .texts = {.prepare = "", .call = "", .read = ""},
      .prepare = arguments_of(text_object({{"sendId", id}})),
      .read = &read_report,
      .show_failure = [](const std::string& text) { console_log({page_text("Could not read the send's report: "), page_text(text)}); },
      .succeed =
          [id, failed, secrets](val report) {
            if (report.isNull() || report.isUndefined()) return;
            if (failed) {
              val cause = report["cause"];
              if (cause.isNull() || cause.isUndefined()) return;
              // The status line names these already.
              std::string kind = text_member(cause, "kind");
              if (kind == "time-limit" || kind == "cancelled") return;
              show_error_detail(variables::mask_secrets(text_member(cause, "text"), secrets) + certificate_lines(cause["certificate"]));
              val certificate = cause["certificate"];
              // Trust does not make an out-of-date certificate good: the server needs a new one.
              bool can_trust = !certificate.isNull() && !certificate.isUndefined() &&
                               text_member(cause, "problem") != "expired";
              if (can_trust) offer_trust(certificate);
              return;
            }
            if (shown_send() != id) return;
            show_redirects(report["hops"], secrets);
            show_received_body(report["body"]);
          },
  });
}

void hide_error_detail() { show_error_detail(""); }

void apply_time_limit_preference() {
  run_host_call<val>({
      .command = "load_preferences",
      .texts = {.prepare = "", .call = "Could not read preferences: ", .read = ""},
      .prepare = no_arguments(),
      .read = &read_report,
      .show_failure = [](const std::string& text) { console_error({page_text(text)}); },
      .succeed =
          [](val preferences) {
            if (preferences.isNull() || preferences.typeOf().as<std::string>() != "object") return;
            val limit = preferences[std::string(limit_preference)];
            std::optional<val> field = find_single_element("#time-limit-input");
            if (!limit.isNumber() || !field || !field->operator[]("value").as<std::string>().empty()) return;
            double seconds = limit.as<double>() / 1000;
            field->set("value", val::global("String")(val(seconds)));
          },
  });
}

void remember_time_limit() {
  Result<std::optional<std::uint64_t>> limit = read_time_limit();
  if (!limit) return;  // said when sending; a bad value is not kept
  val arguments = val::object();
  arguments.set("name", page_text(limit_preference));
  arguments.set("value", *limit ? val(static_cast<double>(**limit)) : val::null());
  run_host_call<val>({
      .command = "save_preference",
      .texts = {.prepare = "", .call = "Could not remember the time limit: ", .read = ""},
      .prepare = arguments_of(arguments),
      .read = &read_report,
      // The limit still applies to this editor's sends; only the next editor will not know.
      .show_failure = [](const std::string& text) { console_error({page_text(text)}); },
      .succeed = [](val) {},
  });
}

void cancel_request() {
  // The newest send still running: the one the status line speaks of.
  for (auto send = pending().rbegin(); send != pending().rend(); ++send) {
    if (!send->cancelled) {
      cancel_send(*send);
      return;
    }
  }
}

void cancel_request_shortcut(const val& event) {
  val key = event["key"];
  if (!key.isString() || key.as<std::string>() != "Escape" || event["defaultPrevented"].isTrue()) return;
  if (!find_single_element("#request-name-input")) return;
  // With a dialog open, Escape is the dialog's.
  val open_dialog = val::global("document").call<val>("querySelector", page_text("[role=dialog]:not([hidden])"));
  if (!open_dialog.isNull()) return;
  bool any = false;
  for (const PendingSend& send : pending()) any = any || !send.cancelled;
  if (!any) return;
  event.call<void>("preventDefault");
  cancel_request();
}

}  // namespace tarnwick::ui
