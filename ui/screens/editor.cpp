// The request editor: its markup, the header rows, reading the form, editing and the Tab
// key in the body.

#include "ui/screens/editor.h"

#include <array>
#include <string>
#include <vector>

#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/markup.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_records.h"
#include "ui/screens/environments.h"
#include "ui/screens/font_warm_up.h"
#include "ui/screens/keep_in_view.h"
#include "ui/screens/request_actions.h"
#include "ui/screens/response_raw.h"
#include "ui/screens/request_helpers.h"
#include "ui/screens/send_controls.h"
#include "ui/screens/trust_dialog.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Draws the request editor from the JSON in its request_data attribute and afterwards treats the
// form elements as the only copy of the request. Drawing fills the main markup first, then the
// header rows, the URL line and the body field, which need the elements just created. Handlers
// read the current values back by element id, change what is shown and mark the editor dirty.
// Header rows are tied together by position: adding or removing one reads them all, edits the list
// and draws them all again, numbered from 0.
constexpr std::array<std::string_view, 8> methods{"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS", "QUERY"};

constexpr std::string_view editor_selector = "rest-call-setup";
// Must match the id of the empty container in editor_template, which is filled separately from the
// rest of the markup.
constexpr std::string_view header_list = "#header-list";

std::string trimmed(std::string_view text) { return std::string(text::trim_white_space(text)); }

// Used for the first draw and again on each edit, so the heading follows one rule: " Ping " gives
// "Ping", and a name of spaces alone gives "None".
std::string title_for(std::string_view name) {
  std::string title = trimmed(name);
  return title.empty() ? "None" : title;
}

// "METHOD domainendpoint", or empty without a domain.
std::string request_url_text(std::string_view method, std::string_view domain, std::string_view endpoint) {
  std::string_view trimmed_domain = text::trim_white_space(domain);
  if (trimmed_domain.empty()) return {};
  return std::string(method) + " " + std::string(trimmed_domain) + std::string(text::trim_white_space(endpoint));
}

// An empty method is taken as GET so that one option is marked. The comparison is exact; if no
// name matches, no option is marked and a drop-down then shows its first, which is GET.
Markup method_options(std::string_view method) {
  if (method.empty()) method = "GET";
  Markup options;
  for (std::string_view name : methods) {
    options += fill_markup(R"~(<option value="{{method}}"{{selected}}>{{method}}</option>)~",
                           {{"method", name}, {"selected", name == method ? fill_markup(" selected") : Markup()}});
  }
  return options;
}

// The line break after <textarea> is eaten by the parser; without it a body that starts
// with a line break would lose it.
constexpr MarkupTemplate editor_template =
    R"~(<main class="container">)~"
    R"~(<header class="page-header page-header-split">)~"
    R"~(<div><h1 id="request-title">{{title}}</h1></div>{{environment_picker}})~"
    R"~(<button type="button" class="button-secondary" onclick="showRequestPicker()">Back to requests</button>)~"
    R"~(<div id="request-manage-actions" class="header-actions request-manage-actions"{{manage_hidden}}>)~"
    R"~(<button type="button" class="button-secondary" onclick="duplicateOpenRequest()">Duplicate</button>)~"
    R"~(<button type="button" class="button-danger" onclick="askDeleteOpenRequest()">Delete</button></div>)~"
    R"~(</header>)~"
    R"~(<section class="request-form" aria-label="Request details">)~"
    R"~(<input id="request-id-input" type="hidden" value="{{id}}">)~"
    R"~(<div class="field"><label for="request-name-input">Name</label>)~"
    R"~(<input id="request-name-input" type="text" value="{{name}}" oninput="updateRequest()"></div>)~"
    R"~(<div class="field"><label for="method-input">Method</label>)~"
    R"~(<select id="method-input" onchange="updateRequest()">{{method_options}}</select></div>)~"
    R"~(<div class="field"><label for="domain-input">Domain</label>)~"
    R"~(<input id="domain-input" type="url" value="{{domain}}" placeholder="https://api.example.com" )~"
    R"~(oninput="updateRequest()"></div>)~"
    R"~(<div class="field"><label for="endpoint-input">Endpoint</label>)~"
    R"~(<input id="endpoint-input" type="text" value="{{endpoint}}" placeholder="/v1/resources" )~"
    R"~(oninput="updateRequest()"></div>)~"
    R"~(<div id="body-field" class="field"><label for="body-input">Request body</label>)~"
    R"~(<textarea id="body-input" spellcheck="false" placeholder="{&quot;name&quot;:&quot;Example&quot;}" )~"
    R"~(oninput="updateRequest()" onkeydown="handleBodyTab(event)">)~" "\n"
    R"~({{body}}</textarea>)~"
    R"~(<p id="body-tab-hint" class="field-hint" aria-live="polite">Tab inserts spaces. Press Esc, then Tab, to move on.</p></div>)~"
    R"~(<div class="field"><span class="field-label">Headers</span>)~"
    R"~(<div id="header-list" class="header-list"></div>)~"
    R"~(<button type="button" class="button-secondary" onclick="addHeader()">Add header</button></div>)~"
    R"~(<div class="field time-limit-field"><label for="time-limit-input">Time limit in seconds</label>)~"
    R"~(<div class="time-limit-row"><input id="time-limit-input" type="text" inputmode="decimal" )~"
    R"~(placeholder="No limit" onchange="rememberTimeLimit()">)~"
    R"~(<button type="button" class="button-secondary" )~"
    R"~(onclick="showTrustedCertificates()">Trusted certificates</button></div></div>)~"
    R"~(<div class="form-actions">)~"
    R"~(<button type="button" onclick="saveRequest()">Save request</button>)~"
    R"~(<button type="button" class="button-secondary" onclick="postRequest()">Send request</button>)~"
    R"~(<button type="button" id="copy-curl-button" class="button-secondary" onclick="copyRequestAsCurl()">)~"
    R"~(Copy as cURL</button>)~"
    R"~(</div>)~"
    R"~(</section>)~"
    // Before the status line so that it floats at the line's right end.
    R"~(<button type="button" id="cancel-request-button" class="button-secondary cancel-request" )~"
    R"~(onclick="cancelRequest()" hidden>Cancel</button>)~"
    R"~(<p id="request-status" class="request-status" role="status" aria-live="polite"></p>)~"
    R"~(<p id="request-error-detail" class="request-error-detail" hidden></p>)~"
    R"~(<button type="button" id="trust-certificate-button" class="button-secondary trust-certificate-button" )~"
    R"~(onclick="showTrustDialog()" hidden></button>)~"
    R"~(<p id="request-url" class="request-url"></p>)~"
    R"~(<p id="request-url-resolved" class="request-url-resolved" aria-label="As sent with the environment" hidden></p>)~"
    R"~(<section id="request-response" class="request-response" aria-label="Response" hidden>)~"
    R"~(<p id="response-timing" class="response-timing"></p>)~"
    R"~(<ol id="response-redirects" class="response-redirects" aria-label="Redirects" hidden></ol>)~"
    R"~(<button type="button" id="response-headers-toggle" class="button-secondary response-headers-toggle" )~"
    R"~(onclick="toggleResponseHeaders()" aria-controls="response-headers" aria-expanded="false">)~"
    R"~(Show response headers</button>)~"
    R"~(<button type="button" id="response-headers-copy" class="button-secondary response-tool" )~"
    R"~(onclick="copyResponseHeaders()" aria-label="Copy response headers">Copy</button>)~"
    R"~(<button type="button" id="response-raw-toggle" class="button-secondary response-tool" )~"
    R"~(onclick="toggleResponseRaw()" aria-pressed="false" aria-controls="response-raw">Raw</button>)~"
    R"~(<span id="response-copy-status" class="response-copy-status" role="status" aria-live="polite"></span>)~"
    R"~(<div id="response-headers" class="response-headers" hidden></div>)~"
    R"~(<div id="response-part" class="response-part" hidden></div>)~"
    R"~(<figure id="response-image" class="response-image" hidden>)~"
    R"~(<img id="response-image-picture" class="response-image-picture" alt="The response's image">)~"
    R"~(<figcaption><button type="button" id="response-image-toggle" class="button-secondary response-tool" )~"
    R"~(onclick="toggleResponseImage()" aria-pressed="false">Show as text</button></figcaption></figure>)~"
    R"~(<pre id="request-result"></pre>)~"
    R"~(<div id="response-part-end" class="response-part" hidden></div>)~"
    R"~(<pre id="response-raw" class="response-raw" aria-label="Response body as received" hidden></pre>)~"
    R"~(</section>)~"
    R"~(</main>)~"
    R"~(<div id="unsaved-changes-dialog" class="leave-dialog" role="dialog" aria-modal="true" )~"
    R"~(aria-labelledby="unsaved-changes-title" hidden>)~"
    R"~(<div class="leave-dialog-panel">)~"
    R"~(<p class="eyebrow">Unsaved changes</p>)~"
    R"~(<h2 id="unsaved-changes-title">Save this request before leaving?</h2>)~"
    R"~(<p>Your changes will be lost if you discard them.</p>)~"
    R"~(<div class="leave-dialog-actions">)~"
    R"~(<button type="button" onclick="saveAndShowRequestPicker()">Save</button>)~"
    R"~(<button type="button" class="button-danger" onclick="discardAndShowRequestPicker()">Discard changes</button>)~"
    R"~(<button type="button" class="button-secondary" data-dialog-cancel onclick="keepEditing()">Keep editing</button>)~"
    R"~(</div></div></div>)~"
    R"~({{delete_dialog}}{{trust_dialogs}}{{secret_reference_dialog}}{{environment_dialogs}}{{variable_hints}})~";

Markup editor_markup(const RequestData& request) {
  return fill_markup(editor_template, {{"title", title_for(request.name)},
                                       {"id", request.id},
                                       {"name", request.name},
                                       {"method_options", method_options(request.method)},
                                       {"domain", request.domain},
                                       {"endpoint", request.endpoint},
                                       {"body", request.body},
                                       // Duplicate and Delete act on the stored request.
                                       {"manage_hidden", request.id.empty() ? fill_markup(" hidden") : Markup()},
                                       {"delete_dialog", delete_request_dialog()},
                                       {"trust_dialogs", trust_dialogs()},
                                       {"environment_picker", environment_picker_markup()},
                                       {"environment_dialogs", environment_dialogs_markup()},
                                       {"secret_reference_dialog", secret_reference_dialog_markup()},
                                       {"variable_hints", variable_hints_markup()}});
}

// The position appears in each id and in the removeHeader argument: the third row has
// header-key-input-2 and removeHeader(2). read_header_rows finds the inputs by these numbers, so
// they have to run from 0 without gaps.
constexpr MarkupTemplate header_row_template =
    R"~(<div id="header-row-{{i}}" class="header-row">)~"
    R"~(<input id="header-enabled-input-{{i}}" class="header-enabled" type="checkbox" aria-label="Enable header")~"
    R"~({{checked}} onchange="updateRequest()">)~"
    R"~(<div class="header-fields">)~"
    R"~(<div><label for="header-key-input-{{i}}">Key</label>)~"
    R"~(<input id="header-key-input-{{i}}" type="text" value="{{key}}" oninput="updateRequest()"></div>)~"
    R"~(<div><label for="header-value-input-{{i}}">Value</label>)~"
    R"~(<input id="header-value-input-{{i}}" type="text" value="{{value}}" oninput="updateRequest()"></div>)~"
    R"~(</div>)~"
    R"~(<button type="button" class="button-danger" onclick="removeHeader({{i}})">Remove</button>)~"
    R"~(</div>)~";

Markup header_row_markup(std::size_t position, const RequestHeader& header) {
  return fill_markup(header_row_template, {{"i", std::to_string(position)},
                                           {"checked", header.enabled ? fill_markup(" checked") : Markup()},
                                           {"key", header.key},
                                           {"value", header.value}});
}

// Draws the rows as a whole into `list`, numbered from 0.
void render_header_rows_into(val& list, const std::vector<RequestHeader>& headers) {
  // All rows are collected first so the list's content is replaced once. Replacing it discards the
  // old inputs and whatever was typed in them, which is why add_header and remove_header read the
  // rows before they draw.
  Markup rows;
  for (std::size_t at = 0; at < headers.size(); ++at) rows += header_row_markup(at, headers[at]);
  set_element_inner_html(list, rows);
  // A list without rows is hidden as well as emptied, and shown again as soon as it has one.
  if (headers.empty()) {
    set_element_attribute(list, "hidden", "");
  } else {
    remove_element_attribute(list, "hidden");
  }
}

// Where the form's elements are looked up: the document for the handlers, the editor's
// own element while it draws (so that drawing never reaches into another element).
class FormScope {
 public:
  // Leaves element_ empty, which makes find and value search the whole document.
  FormScope() = default;
  explicit FormScope(val element) : element_(std::move(element)) {}

  std::optional<val> find(std::string_view selector) const {
    if (!element_) return find_single_element(selector);
    val found = element_->call<val>("querySelector", page_text(selector));
    // querySelector gives null when nothing matches. Elements that are not HTMLElement are treated
    // as missing too, so callers have one case to handle.
    if (found.isNull() || !found.instanceof(val::global("HTMLElement"))) return std::nullopt;
    return found;
  }

  std::string value(std::string_view selector) const {
    if (!element_) return read_field_value(selector);
    std::optional<val> field = find(selector);
    // An element without a value property would give undefined, which is not a string to convert,
    // so it reads as empty text just like a missing field.
    if (!field || (*field)["value"].isUndefined()) return {};
    return (*field)["value"].as<std::string>();
  }

 private:
  std::optional<val> element_;
};

// Without a body for GET and HEAD; the text stays in the field either way.
void update_body_field(const FormScope& scope) {
  // Only the hidden attribute changes, so switching from POST to GET and back brings the typed
  // body back into view. An empty method, as when the drop-down is missing, leaves the field
  // visible.
  std::optional<val> field = scope.find("#body-field");
  if (!field) return;
  std::string method = scope.value("#method-input");
  if (method == "GET" || method == "HEAD") {
    set_element_attribute(*field, "hidden", "");
  } else {
    remove_element_attribute(*field, "hidden");
  }
}

void update_request_url(const FormScope& scope) {
  std::optional<val> line = scope.find("#request-url");
  if (!line) return;
  // Written as textContent, so characters such as < in a typed address appear as text and are not
  // parsed as markup.
  line->set("textContent", page_text(request_url_text(scope.value("#method-input"), scope.value("#domain-input"),
                                                       scope.value("#endpoint-input"))));
}

// A blank request for an empty or unreadable request_data.
StoredRequest request_from_data(const std::string& request_data) {
  // Three things lead to this blank request: no data, text that JSON.parse rejects, and JSON that
  // read_stored_request does not accept. The method is set so that the blank form starts on GET.
  StoredRequest blank;
  blank.request.method = "GET";
  if (request_data.empty()) return blank;
  Attempt parsed = attempt_call(val::global("JSON"), "parse", {page_text(request_data)});
  if (!parsed.ok) return blank;
  Result<StoredRequest> request = read_stored_request(parsed.value);
  if (!request) return blank;
  return std::move(request).value();
}

void render_editor(const Component& editor) {
  StoredRequest request = request_from_data(editor.get_attribute("request_data"));
  editor.set_inner_html(editor_markup(request.request));
  val element = val::global("document").call<val>("getElementById", page_text(editor.id()));
  if (element.isNull()) return;
  FormScope scope(element);
  if (std::optional<val> list = scope.find(header_list)) render_header_rows_into(*list, request.headers);
  update_request_url(scope);
  update_body_field(scope);
  install_request_helpers(element);
  warm_response_fonts();
  apply_response_view_preference();
  apply_time_limit_preference();
  load_environments();
  refresh_variable_previews();
  install_variable_hints();
}

}  // namespace

// false when there is no header list.
bool render_header_rows(const std::vector<RequestHeader>& headers) {
  std::optional<val> list = find_single_element(header_list);
  if (!list) return false;
  render_header_rows_into(*list, headers);
  return true;
}

// Builds the selector from prefix and number: "header-key-input-" and 2 read the field
// "#header-key-input-2".
std::string row_field(std::string_view prefix, std::size_t position) {
  return read_field_value("#" + std::string(prefix) + std::to_string(position));
}

// The rows as the page holds them, untrimmed.
std::vector<RequestHeader> read_header_rows() {
  // A missing list gives the same empty result as a list without rows. Callers that must tell the
  // two apart rely on render_header_rows returning false.
  std::vector<RequestHeader> headers;
  std::optional<val> list = find_single_element(header_list);
  if (!list) return headers;
  // Only the number of rows is taken from the query; the fields are then looked up by position,
  // which works because drawing numbers them from 0 to count - 1.
  unsigned count = list->call<val>("querySelectorAll", page_text(".header-row"))["length"].as<unsigned>();
  headers.reserve(count);
  for (std::size_t at = 0; at < count; ++at) {
    RequestHeader header;
    header.key = row_field("header-key-input-", at);
    header.value = row_field("header-value-input-", at);
    std::optional<val> checkbox = find_single_element("#header-enabled-input-" + std::to_string(at));
    // A row whose checkbox cannot be found counts as enabled, so it still goes through the key and
    // value check in read_request_form.
    header.enabled = checkbox ? (*checkbox)["checked"].as<bool>() : true;
    headers.push_back(std::move(header));
  }
  return headers;
}

// page_components() keeps a pointer to this object, so it has to be static. The field names are
// also used as plain strings elsewhere: open_in_editor sets request_data and set_editor_dirty sets
// dirty, so a rename must cover those places.
const ComponentKind& rest_call_setup_kind() {
  static const ComponentKind kind{
      "RestCallSetup",
      "rest-call-setup",
      "rest-call-setup-",
      {{"request_data", FieldType::Text}, {"dirty", FieldType::Boolean}},
      "request_data",
      &render_editor,
  };
  return kind;
}

void show_status(std::string_view text, StatusStyle style) {
  std::optional<val> status = find_single_element("#request-status");
  if (!status) return;
  std::string_view css = "request-status";
  if (style == StatusStyle::Failed) css = "request-status request-status-failed";
  if (style == StatusStyle::Success) css = "request-status request-status-success";
  // The whole class attribute is replaced, so a look from an earlier message does not linger:
  // Neutral after Failed leaves just "request-status".
  set_element_attribute(*status, "class", css);
  status->set("textContent", page_text(text));
  // Comes last because the position is measured from the layout, which depends on the text and
  // class set above.
  scroll_into_view_when_outside(*status);
}

void show_failure_status(const std::string& text) { show_status(text, StatusStyle::Failed); }

// Writes "false" instead of removing the attribute, so after the first call it is present in both
// states.
void set_editor_dirty(bool dirty) { set_attribute_of(editor_selector, "dirty", dirty ? "true" : "false"); }

void show_request_url(std::string_view method, std::string_view domain, std::string_view endpoint) {
  set_text_of("#request-url", request_url_text(method, domain, endpoint));
}

// Turns the form into a record without changing the page. Name, domain, endpoint and headers are
// trimmed, but the body is kept exactly as typed because its white space may matter.
Result<StoredRequest> read_request_form() {
  StoredRequest form;
  RequestData& request = form.request;
  request.id = read_field_value("#request-id-input");
  request.name = trimmed(read_field_value("#request-name-input"));
  request.method = read_field_value("#method-input");
  request.domain = trimmed(read_field_value("#domain-input"));
  request.endpoint = trimmed(read_field_value("#endpoint-input"));
  request.body = read_field_value("#body-input");
  std::vector<RequestHeader> rows = read_header_rows();
  for (std::size_t at = 0; at < rows.size(); ++at) {
    RequestHeader header{trimmed(rows[at].key), trimmed(rows[at].value), rows[at].enabled};
    // A row left entirely blank is dropped, whether enabled or not. A disabled row with only a key
    // or only a value passes the next check and is kept, so unfinished headers can be parked by
    // unticking them.
    if (header.key.empty() && header.value.empty()) continue;
    if (header.enabled && (header.key.empty() || header.value.empty())) {
      // The number counts rows as the user sees them, from 1 and including blank ones: with row 0
      // blank and row 1 holding only the key "Accept", the message names Header 2.
      return error("Header " + std::to_string(at + 1) + " needs both a key and value.");
    }
    form.headers.push_back(std::move(header));
  }
  return form;
}

void add_header() {
  std::vector<RequestHeader> rows = read_header_rows();
  rows.push_back(RequestHeader{"", "", true});
  if (!render_header_rows(rows)) {
    show_status("Could not add a header field.", StatusStyle::Failed);
    return;
  }
  set_editor_dirty(true);
  sync_request_helpers();
}

void remove_header(std::uint32_t position) {
  std::vector<RequestHeader> rows = read_header_rows();
  if (position >= rows.size()) return;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
  if (!render_header_rows(rows)) return;
  set_editor_dirty(true);
  sync_request_helpers();
}

void update_request() {
  set_editor_dirty(true);
  FormScope document_scope;
  update_request_url(document_scope);
  set_text_of("#request-title", title_for(read_field_value("#request-name-input")));
  update_body_field(document_scope);
  sync_request_helpers();
  refresh_variable_previews();
}

namespace {

constexpr std::string_view body_tab_hint = "Tab inserts spaces. Press Esc, then Tab, to move on.";

// Escape hands the next Tab back to the focus order, so a keyboard user can leave the body;
// any other key takes it back. Kept on the hint, which says so, so each editor starts afresh.
bool tab_leaves_body() { return get_attribute_of("#body-tab-hint", "data-tab-leaves").has_value(); }

void set_tab_leaves_body(bool leaves) {
  std::optional<val> hint = find_single_element("#body-tab-hint");
  if (!hint || get_element_attribute(*hint, "data-tab-leaves").has_value() == leaves) return;
  if (leaves) {
    set_element_attribute(*hint, "data-tab-leaves", "");
  } else {
    remove_element_attribute(*hint, "data-tab-leaves");
  }
  hint->set("textContent", page_text(leaves ? std::string_view("Tab now moves to the next field.") : body_tab_hint));
}

}  // namespace

void handle_body_tab(const val& event) {
  if (!event["key"].isString()) return;
  const std::string key = event["key"].as<std::string>();
  if (key == "Escape") {
    set_tab_leaves_body(true);
    return;
  }
  const bool leaves = tab_leaves_body();
  if (key == "Shift" || key == "Control" || key == "Alt" || key == "Meta") return;
  set_tab_leaves_body(false);
  if (key != "Tab" || leaves) return;
  event.call<void>("preventDefault");
  std::optional<val> body = find_single_element("#body-input");
  if (!body || !body->instanceof(val::global("HTMLTextAreaElement"))) return;
  val start_value = (*body)["selectionStart"];
  val end_value = (*body)["selectionEnd"];
  double start = start_value.isNumber() ? start_value.as<double>() : 0;
  double end = end_value.isNumber() ? end_value.as<double>() : start;
  (void)attempt_call(*body, "setRangeText", {page_text("    "), val(start), val(end), page_text("end")});
}

}  // namespace tarnwick::ui
