// Sending the request and the response view: status line, requested URL, collapsible
// response headers and the body, pretty-printed when it is JSON.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/records/fields.h"
#include "common/text/multipart_description.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "common/variables/resolve.h"
#include "ui/screens/editor.h"
#include "ui/screens/environments.h"
#include "ui/screens/history.h"
#include "ui/screens/response_drawing.h"
#include "ui/screens/response_raw.h"
#include "ui/screens/root.h"
#include "ui/screens/send_controls.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view headers_box = "#response-headers";
constexpr std::string_view headers_toggle = "#response-headers-toggle";

// A response whose body stays a page string: it can be many megabytes, and the view only
// hands it on.
struct ReceivedResponse {
  HttpResponse response;  // without its body
  val body = val::undefined();
};

Result<ReceivedResponse> read_received_response(const val& answer) {
  bool plain_object = answer.typeOf().as<std::string>() == "object" && !answer.isNull() && !answer.isArray();
  if (plain_object && val("body").in(answer) && answer["body"].isString()) {
    // The same reading with an empty body in its place: the same errors for the rest.
    val fields = val::object();
    const HttpResponse keys_only;
    records::for_each_field(keys_only, [&](const auto& field, const auto&) {
      val key = page_text(field.key);
      if (key.in(answer)) fields.set(key, field.key == "body" ? val("") : answer[key]);
      return true;
    });
    Result<HttpResponse> response = read_http_response(fields);
    if (!response) return std::move(response).take_error();
    return ReceivedResponse{std::move(response).value(), answer["body"]};
  }
  Result<HttpResponse> response = read_http_response(answer);
  if (!response) return std::move(response).take_error();
  val body = page_text(response->body);
  return ReceivedResponse{std::move(response).value(), body};
}

std::string header_lines(const std::vector<ResponseHeader>& headers) {
  std::string lines;
  for (const ResponseHeader& header : headers) {
    if (!lines.empty()) lines += '\n';
    lines += header.name + ": " + header.value;
  }
  return lines;
}

double now_ms() { return val::global("performance").call<double>("now"); }

std::string one_decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// "312 ms", "2.4 s".
std::string duration_text(double milliseconds) {
  if (milliseconds < 999.5) return std::to_string(static_cast<long long>(std::lround(milliseconds))) + " ms";
  return one_decimal(milliseconds / 1000) + " s";
}

// Decimal units, as file managers show sizes: "512 B", "1.2 kB", "10.5 MB".
std::string size_text(std::size_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " B";
  if (bytes < 999'950) return one_decimal(static_cast<double>(bytes) / 1e3) + " kB";
  if (bytes < 999'950'000) return one_decimal(static_cast<double>(bytes) / 1e6) + " MB";
  return one_decimal(static_cast<double>(bytes) / 1e9) + " GB";
}

// The time-and-size line of the answer on view: its parts arrive apart (the size once the
// body is drawn, what came over the wire with the send's report).
struct TimingLine {
  double call_ms = 0;
  std::optional<std::size_t> shown_bytes;
  std::optional<std::size_t> wire_bytes;  // once the report has come
  std::string encoding;                   // the codings undone, if any
  std::string problem;                    // why an encoded body was left as it came
};

// " · 587 B received (gzip)" when what came differs from the text shown (an encoded body,
// or bytes that are not UTF-8, such as an image); nothing for a plain text answer.
std::string received_text(const TimingLine& line) {
  std::string text;
  if (line.wire_bytes && (!line.encoding.empty() || *line.wire_bytes != *line.shown_bytes)) {
    text = " \u00b7 " + size_text(*line.wire_bytes) + " received";
    if (!line.encoding.empty()) text += " (" + line.encoding + ")";
  }
  if (!line.problem.empty()) text += " \u00b7 " + line.problem;
  return text;
}

TimingLine& timing_line() {
  static TimingLine line;
  return line;
}

void draw_timing_line() {
  const TimingLine& line = timing_line();
  if (!line.shown_bytes) return;
  set_text_of("#response-timing", duration_text(line.call_ms) + " \u00b7 " + size_text(*line.shown_bytes) + received_text(line));
}

void show_status_of(const HttpResponse& response) {
  // Only exactly 200 counts as success; 201, 204 and redirects show as failures too.
  show_status(std::to_string(response.status) + " " + response.status_text,
              response.status == 200 ? StatusStyle::Success : StatusStyle::Failed);
}

}  // namespace

void reset_headers_toggle() {
  if (std::optional<val> box = find_single_element(headers_box)) {
    set_element_attribute(*box, "hidden", "");
    box->set("textContent", page_text(""));
  }
  if (std::optional<val> toggle = find_single_element(headers_toggle)) {
    set_element_attribute(*toggle, "aria-expanded", "false");
    toggle->set("textContent", page_text("Show response headers"));
  }
}

void show_response(const HttpResponse& response, const val& body, double call_ms) {
  set_text_of("#request-url", response.method + " " + response.url);
  if (std::optional<val> section = find_single_element("#request-response")) {
    remove_element_attribute(*section, "hidden");
    set_element_attribute(*section, "class", "request-response");
    remove_element_attribute(*section, "aria-hidden");
  }
  reset_headers_toggle();
  set_attribute_of("#response-redirects", "hidden", "");  // until the send's report shows its hops
  set_text_of(headers_box, header_lines(response.headers));
  // A large body's size is known once the worker has it: the previous line goes at once.
  set_text_of("#response-timing", "");
  timing_line() = TimingLine{call_ms, std::nullopt, std::nullopt, "", ""};
  hide_response_image();
  if (std::optional<val> result = find_single_element("#request-result")) {
    remove_element_attribute(*result, "style");
    keep_raw_body(body);
    draw_response_body(*result, body, [](std::size_t body_utf8_size) {
      timing_line().shown_bytes = body_utf8_size;
      draw_timing_line();
    });
  }
}

void show_received_body(const val& received) {
  if (received.isNull() || received.isUndefined() || received.typeOf().as<std::string>() != "object") return;
  TimingLine& line = timing_line();
  const val encoding = received["contentEncoding"];
  const val wire = received["wireBytes"];
  const val problem = received["decodingProblem"];
  if (wire.isNumber()) line.wire_bytes = static_cast<std::size_t>(wire.as<double>());
  line.encoding = encoding.isString() ? encoding.as<std::string>() : "";
  line.problem = problem.isString() ? problem.as<std::string>() : "";
  draw_timing_line();
  const val image = received["image"];
  if (image.isUndefined() || image.isNull() || !image["type"].isString() || !image["base64"].isString()) return;
  std::optional<val> picture = find_single_element("#response-image-picture");
  if (!picture) return;
  // Joined in the page: the image's text never crosses into the module.
  picture->set("src", val("data:").call<val>("concat", image["type"], val(";base64,"), image["base64"]));
  remove_attribute_of("#response-image", "hidden");
  set_attribute_of("#request-result", "hidden", "");
}

void hide_response_image() {
  set_attribute_of("#response-image", "hidden", "");
  if (std::optional<val> picture = find_single_element("#response-image-picture")) {
    picture->call<void>("removeAttribute", val("src"));
    remove_element_attribute(*picture, "hidden");
  }
  remove_attribute_of("#request-result", "hidden");
  set_attribute_of("#response-image-toggle", "aria-pressed", "false");
  set_text_of("#response-image-toggle", "Show as text");
}

void toggle_response_image() {
  std::optional<val> picture = find_single_element("#response-image-picture");
  if (!picture) return;
  const bool as_text = !get_element_attribute(*picture, "hidden").has_value();
  if (as_text) {
    set_element_attribute(*picture, "hidden", "");
    remove_attribute_of("#request-result", "hidden");
  } else {
    remove_element_attribute(*picture, "hidden");
    set_attribute_of("#request-result", "hidden", "");
  }
  set_attribute_of("#response-image-toggle", "aria-pressed", as_text ? "true" : "false");
  set_text_of("#response-image-toggle", as_text ? "Show as image" : "Show as text");
}

// A failed call leaves the response view as it was, unless a large answer was still being
// drawn into it: a part of it is no answer to show, so the view is blanked as a save does.
void show_send_failure(const std::string& text) {
  if (cancel_response_drawing()) clear_response_view();
  show_failure_status(text);
}

void post_request() {
  Result<StoredRequest> form = read_request_form();
  if (!form) {
    show_failure_status(form.error());
    return;
  }
  const RequestData& request = form->request;
  show_request_url(request.method, request.domain, request.endpoint);
  if (request.domain.empty()) {
    show_failure_status("Enter a domain to send the request.");
    return;
  }
  Result<std::optional<std::uint64_t>> time_limit = read_time_limit();
  if (!time_limit) {
    show_failure_status(time_limit.error());
    return;
  }
  // With an environment the host is sent the values; without one, the text as typed.
  const std::string environment = selected_environment();
  variables::Variables values;
  StoredRequest sent = std::move(form).value();
  if (!environment.empty()) {
    values = selected_variables();
    Status resolved = variables::resolve_request(sent.request, sent.headers, values, environment);
    if (!resolved) {
      show_failure_status(resolved.error());
      return;
    }
  }
  // A multipart form's files are read from the project folder when it is sent, so it goes
  // to the command that is given the folder; every other request goes to send_request.
  val arguments = stored_request_value(sent);
  std::string_view command = "send_request";
  if (text::is_multipart_form(sent.headers)) {
    std::string project = open_project_path();
    if (project.empty()) {
      show_failure_status("Open the request's project to send a multipart form: its files are read from the project folder.");
      return;
    }
    command = "send_project_request";
    arguments = val::global("Object").call<val>("assign", text_object({{"projectPath", project}}), arguments);
  }
  show_status("Sending " + sent.request.method + " request\u2026", StatusStyle::Neutral);
  prepare_response_drawing();
  const std::string send_id = begin_send();
  arguments.set("sendId", page_text(send_id));
  if (*time_limit) arguments.set("timeLimitMs", val(static_cast<double>(**time_limit)));
  with_history_target(arguments, values);
  const double called_at = now_ms();
  run_host_call<ReceivedResponse>({
      .command = command,
      .texts = {.prepare = "Could not prepare request: ", .call = "", .read = "Could not read response: "},
      .prepare = arguments_of(arguments),
      .read = &read_received_response,
      // The host's words can quote the URL it was given, secrets and all.
      .show_failure =
          [send_id, values](const std::string& text) {
            // A cancelled send is no failure: the user asked for it, and the view stays.
            if (end_send(send_id)) {
              show_status("Request cancelled.", StatusStyle::Neutral);
              return;
            }
            show_send_failure(variables::mask_secrets(text, values));
            show_send_report(send_id, /*failed=*/true, values);
          },
      .succeed =
          [called_at, send_id, values](ReceivedResponse received) {
            end_send(send_id);
            const double call_ms = now_ms() - called_at;
            show_status_of(received.response);
            received.response.url = variables::mask_secrets(received.response.url, values);
            show_response(received.response, received.body, call_ms);
            show_send_report(send_id, /*failed=*/false, values);
          },
  });
}

void toggle_response_headers() {
  std::optional<val> box = find_single_element(headers_box);
  if (!box) return;
  bool collapsed = get_element_attribute(*box, "hidden").has_value();
  if (collapsed) {
    remove_element_attribute(*box, "hidden");
  } else {
    set_element_attribute(*box, "hidden", "");
  }
  if (std::optional<val> toggle = find_single_element(headers_toggle)) {
    set_element_attribute(*toggle, "aria-expanded", collapsed ? "true" : "false");
    toggle->set("textContent", page_text(collapsed ? "Hide response headers" : "Show response headers"));
  }
}

}  // namespace tarnwick::ui
