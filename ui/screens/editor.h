#pragma once
// The request editor (element rest-call-setup) and the handlers that belong to it:
// editing (editor.cpp), sending and the response view (sending.cpp), saving and leaving
// (saving.cpp). The form in the page is the working copy of the request: every operation
// reads the current values out of the form elements by their ids.

#include <emscripten/val.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "ui/runtime/component.h"
#include "ui/runtime/markup.h"

namespace tarnwick::ui {

const ComponentKind& rest_call_setup_kind();

// ---- shared by editing, sending and saving (editor.cpp) ----

enum class StatusStyle { Neutral, Failed, Success };

// One message in the status line, in one of its three looks.
void show_status(std::string_view text, StatusStyle style);
void show_failure_status(const std::string& text);

// The request as the form holds it, or the message of the first enabled header row that
// has only a key or only a value.
Result<StoredRequest> read_request_form();

// Marks the editor as holding unsaved changes (dirty="true") or not.
void set_editor_dirty(bool dirty);

// The URL line: "METHOD domainendpoint", or empty without a domain.
void show_request_url(std::string_view method, std::string_view domain, std::string_view endpoint);

// The header rows as the page holds them, untrimmed; drawing them anew (false when there
// is no header list).
std::vector<RequestHeader> read_header_rows();
bool render_header_rows(const std::vector<RequestHeader>& headers);

// ---- editor.cpp ----
void add_header();
void remove_header(std::uint32_t position);
void update_request();
void handle_body_tab(const emscripten::val& event);

// ---- sending.cpp ----
void post_request();
void toggle_response_headers();
// Shows a response; `body` is its body as a page string (the record's body is not used),
// `call_ms` the time from the call to its answer.
void show_response(const HttpResponse& response, const emscripten::val& body, double call_ms);
// Adds what came over the wire (the send report's "body") to the answer's time-and-size line.
void show_received_body(const emscripten::val& received);
// An image answer: "Show as text" shows its text instead, and back.
void toggle_response_image();
// Puts the image view away (a new answer, a save).
void hide_response_image();
// Collapses the response headers box and empties it.
void reset_headers_toggle();

// ---- saving.cpp ----
// Saves the form into the open project; `offer_references` first offers {{name}} for a
// header row that holds a secret's value.
void save_request_flow(bool leave_after_save, bool offer_references);
// Asks the host to keep `request` in the project at `project_path`: a failure's message goes
// to `show_failure`, the request as kept (with its id) to `succeed`.
void save_request_in_project(const std::string& project_path, const StoredRequest& request,
                             std::function<void(const std::string& text)> show_failure,
                             std::function<void(StoredRequest saved)> succeed);
void save_request_action();
void save_request_shortcut(const emscripten::val& event);
void save_and_show_request_picker();
void discard_and_show_request_picker();
// "Keep editing" (and Escape) in the unsaved-changes dialog: closes it, nothing is lost.
void keep_editing();
// Blanks the response view after a save, keeping the result block's height.
void clear_response_view();

// ---- secret_references.cpp ----
Markup secret_reference_dialog_markup();
// Shows the offer when a header row holds a secret's value; false when there is none.
bool offer_secret_references(bool leave_after_save);
void use_secret_references();
void save_secret_values();
void hide_secret_reference_dialog();

}  // namespace tarnwick::ui
