// Sending the request and the response view: status line, requested URL, collapsible
// response headers and the body, pretty-printed when it is JSON.

#include <string>

#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/editor.h"
#include "ui/screens/response_body.h"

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
    for (const char* key : {"method", "status", "statusText", "url", "headers"}) {
      if (val(key).in(answer)) fields.set(key, answer[key]);
    }
    fields.set("body", val(""));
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

void show_response(const HttpResponse& response, const val& body) {
  set_text_of("#request-url", response.method + " " + response.url);
  if (std::optional<val> section = find_single_element("#request-response")) {
    remove_element_attribute(*section, "hidden");
    set_element_attribute(*section, "class", "request-response");
    remove_element_attribute(*section, "aria-hidden");
  }
  reset_headers_toggle();
  set_text_of(headers_box, header_lines(response.headers));
  if (std::optional<val> result = find_single_element("#request-result")) {
    result->set("textContent", response_body_text(body));
    remove_element_attribute(*result, "style");
  }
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
  show_status("Sending " + request.method + " request\u2026", StatusStyle::Neutral);
  run_host_call<ReceivedResponse>({
      .command = "send_request",
      .texts = {.prepare = "Could not prepare request: ", .call = "", .read = "Could not read response: "},
      .prepare = arguments_of([request = std::move(form).value()] { return stored_request_value(request); }),
      .read = &read_received_response,
      .show_failure = &show_failure_status,
      .succeed =
          [](ReceivedResponse received) {
            show_status_of(received.response);
            show_response(received.response, received.body);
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
