#pragma once
// The editor's helpers: the query parameter table, the body type with its JSON check and
// form tables, and auth. None of them stores anything: each is drawn from the request's own
// fields (endpoint, body, header rows) and writes its edits straight back into them, so the
// saved request, the CLI and what is sent always agree with what the form shows.
//
// Each helper remembers what it was last drawn from, so that redrawing after a keystroke
// elsewhere costs a comparison, and an edit in a helper never redraws the helper itself
// (which would take the caret away).

#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "ui/runtime/markup.h"

namespace tarnwick::ui {

// Adds the helpers' elements to a freshly drawn editor and draws them from its fields.
void install_request_helpers(const emscripten::val& editor_element);
// Brings every helper in step with the fields after an edit of the fields themselves.
void sync_request_helpers();

// ---- page callbacks ----
void edit_pairs(const std::string& table);
void add_pair(const std::string& table);
void remove_pair(const std::string& table, std::uint32_t position);
void change_body_type();
void format_json_body();
void check_json_body();
void change_auth_type();
void edit_auth();
void toggle_secret(const std::string& input_id);

// ---- shared by the helpers (request_helpers.cpp) ----

// What every helper does after writing a field: the editor is dirty, the URL line and the
// other helpers follow.
void after_helper_edit();

// Puts `markup` right before / after `reference` in the document.
void insert_before(const emscripten::val& reference, const Markup& markup);
void insert_after(const emscripten::val& reference, const Markup& markup);

// The position of the last enabled row of that name (any case).
std::optional<std::size_t> last_enabled_row(const std::vector<RequestHeader>& rows, std::string_view name);

// Shows or hides an element by its `hidden` attribute.
void show_element(std::string_view selector, bool shown);

// ---- each helper's own part ----
void install_query_params(const emscripten::val& endpoint_field);
void sync_query_params();
void edit_query_params();
// Writes one parameter into the endpoint (replacing the first of that name) or removes it.
void set_query_param(std::string_view name, std::optional<std::string_view> value);
std::optional<std::string> query_param_value(std::string_view name);

void install_body_type(const emscripten::val& body_input);
void sync_body_type();
void edit_body_pairs(bool multipart);

void install_auth(const emscripten::val& headers_field);
void sync_auth();
void mask_secret_header_values();

}  // namespace tarnwick::ui
