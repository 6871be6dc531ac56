#include "ui/screens/curl_dialog.h"

#include <emscripten/val.h>

#include <string>

#include "common/text/trim.h"
#include "common/text/utf8.h"
#include "ui/runtime/console.h"
#include "ui/runtime/host_bridge.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/clipboard.h"
#include "ui/screens/editor.h"
#include "ui/screens/root.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view dialog = "#curl-import-dialog";
constexpr std::string_view line_input = "#curl-import-input";
constexpr std::string_view name_input = "#curl-import-name";
constexpr std::string_view summary = "#curl-import-summary";
constexpr std::string_view error_line = "#curl-import-error";

// The summary shows the start of a long body; the request keeps all of it.
constexpr std::size_t shown_body_bytes = 2000;

constexpr MarkupTemplate dialog_template =
    R"~(<div id="curl-import-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="curl-import-title" hidden>)~"
    R"~(<div class="leave-dialog-panel curl-import-panel">)~"
    R"~(<p class="eyebrow">Paste cURL</p>)~"
    R"~(<h2 id="curl-import-title">New request from a curl command</h2>)~"
    R"~(<p>Paste a curl command line as API documentation or a browser&apos;s &quot;Copy as cURL&quot; )~"
    R"~(gives it. It is only read, never run.</p>)~"
    R"~(<div class="field curl-import-field"><label for="curl-import-input">curl command</label>)~"
    R"~(<textarea id="curl-import-input" spellcheck="false" rows="4" )~"
    R"~(placeholder="curl https://api.example.com/v1/items -H &apos;accept: application/json&apos;" )~"
    R"~(oninput="readPastedCurl()"></textarea></div>)~"
    R"~(<div class="field curl-import-field"><label for="curl-import-name">Name</label>)~"
    R"~(<input id="curl-import-name" type="text"></div>)~"
    R"~(<div id="curl-import-summary" class="curl-import-summary" aria-live="polite" hidden></div>)~"
    R"~(<p id="curl-import-error" class="request-status request-status-failed" role="alert" hidden></p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" onclick="savePastedCurl()">Save request</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="hideCurlImportDialog()" data-dialog-cancel>)~"
    R"~(Cancel</button>)~"
    R"~(</div></div></div>)~";

// The name a request gets when none is typed: what it does, as its card would show it.
std::string default_name(const RequestData& request) {
  std::string path = request.endpoint.substr(0, request.endpoint.find('?'));
  return request.method + " " + (path.empty() ? request.domain : path);
}

std::string body_start(const std::string& body) {
  if (body.size() <= shown_body_bytes) return body;
  std::size_t end = shown_body_bytes;
  while (end > 0 && text::is_utf8_continuation(static_cast<unsigned char>(body[end]))) --end;  // not inside a character
  return body.substr(0, end) + "\n\u2026 (" + std::to_string(body.size() - end) + " more bytes)";
}

Markup header_lines(const std::vector<RequestHeader>& rows) {
  if (rows.empty()) return fill_markup("<span class=\"curl-import-none\">None</span>");
  Markup lines;
  for (const RequestHeader& row : rows) {
    lines += fill_markup(R"~(<div>{{key}}: {{value}}{{off}}</div>)~",
                         {{"key", row.key},
                          {"value", row.value},
                          {"off", row.enabled ? Markup() : fill_markup(R"~( <em>(switched off)</em>)~")}});
  }
  return lines;
}

Markup summary_markup(const StoredRequest& read) {
  const RequestData& request = read.request;
  Markup body = request.body.empty() ? fill_markup("<span class=\"curl-import-none\">None</span>")
                                     : fill_markup("<pre>{{body}}</pre>", {{"body", body_start(request.body)}});
  return fill_markup(R"~(<dl><dt>Request</dt><dd><strong>{{method}}</strong> {{domain}}{{endpoint}}</dd>)~"
                     R"~(<dt>Headers</dt><dd>{{headers}}</dd><dt>Body</dt><dd>{{body}}</dd></dl>)~",
                     {{"method", request.method},
                      {"domain", request.domain},
                      {"endpoint", request.endpoint},
                      {"headers", header_lines(read.headers)},
                      {"body", body}});
}

void show_error(const std::string& text) {
  set_text_of(error_line, text);
  remove_attribute_of(error_line, "hidden");
}

void clear_outcome() {
  set_text_of(error_line, "");
  set_attribute_of(error_line, "hidden", "");
  set_inner_html_of(summary, Markup());
  set_attribute_of(summary, "hidden", "");
  set_attribute_of(name_input, "placeholder", "");
}

// Each keystroke asks again; only the answer to the latest text is shown.
unsigned latest_reading = 0;

void read_line(std::function<void(StoredRequest)> then) {
  const unsigned reading = ++latest_reading;
  run_host_call<StoredRequest>({
      .command = "read_curl_command",
      .texts = {.prepare = "Could not read the curl command: ",
                .call = "",
                .read = "Could not read the curl command: "},
      .prepare = arguments_of(text_object({{"commandLine", read_field_value(line_input)}})),
      .read = &read_stored_request,
      .show_failure =
          [reading](const std::string& text) {
            if (reading != latest_reading) return;
            clear_outcome();
            show_error(text);
          },
      .succeed =
          [reading, then = std::move(then)](StoredRequest read) {
            if (reading != latest_reading) return;
            clear_outcome();
            set_inner_html_of(summary, summary_markup(read));
            remove_attribute_of(summary, "hidden");
            set_attribute_of(name_input, "placeholder", default_name(read.request));
            then(std::move(read));
          },
  });
}

void save_read(StoredRequest read) {
  const std::string project_path = open_project_path();
  if (project_path.empty()) {
    show_error("Open a project to save the request in.");
    return;
  }
  std::string name(text::trim_white_space(read_field_value(name_input)));
  read.request.name = name.empty() ? default_name(read.request) : name;
  read.request.id.clear();
  save_request_in_project(project_path, read, &show_error, [](StoredRequest saved) {
    hide_curl_import_dialog();
    open_in_editor(saved);
  });
}

}  // namespace

Markup curl_import_dialog() { return fill_markup(dialog_template); }

void show_curl_import_dialog() {
  // Each paste starts afresh: the last one was saved or given up.
  set_value_of(line_input, "");
  set_value_of(name_input, "");
  clear_outcome();
  remove_attribute_of(dialog, "hidden");
  if (std::optional<val> field = find_single_element(line_input)) field->call<void>("focus");
}

void hide_curl_import_dialog() {
  ++latest_reading;  // an answer still on its way changes nothing
  set_attribute_of(dialog, "hidden", "");
}

void read_pasted_curl() {
  if (text::trim_white_space(read_field_value(line_input)).empty()) {
    ++latest_reading;
    clear_outcome();
    return;
  }
  read_line([](StoredRequest) {});
}

void save_pasted_curl() {
  if (text::trim_white_space(read_field_value(line_input)).empty()) {
    show_error("Paste a curl command first.");
    return;
  }
  read_line(&save_read);
}

void copy_request_as_curl() {
  Result<StoredRequest> form = read_request_form();
  if (!form) {
    show_failure_status(form.error());
    return;
  }
  run_host_call<std::string>({
      .command = "write_curl_command",
      .texts = {.prepare = "Could not prepare request: ", .call = "", .read = "Could not read the curl command: "},
      .prepare = arguments_of(stored_request_value(*form)),
      .read = [](const val& line) -> Result<std::string> {
        if (!line.isString()) return error(std::string("expected a string"));
        return line.as<std::string>();
      },
      .show_failure = &show_failure_status,
      .succeed =
          [](std::string line) {
            copy_text(page_text(line), [](const std::string& failure) {
              if (failure.empty()) {
                show_status("Copied the request as a curl command.", StatusStyle::Neutral);
              } else {
                show_failure_status("Could not copy: " + failure);
              }
            });
          },
  });
}

}  // namespace tarnwick::ui
