// The body type: "Text", "JSON", "Form (URL-encoded)", "Multipart form" or "None", read
// from the Content-Type row, so a request saved before the helpers existed opens as what it
// is. Choosing a type writes that row (a visible row: what is sent is what is shown); a
// JSON body is checked as it is typed and can be laid out; the two form types are edited as
// tables written into the body text.

#include <optional>

#include "common/json/format_document.h"
#include "common/text/multipart_description.h"
#include "common/text/query_string.h"
#include "common/text/ascii_case.h"
#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/pair_table.h"
#include "ui/screens/request_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

enum class BodyType { Text, Json, Form, Multipart, None };

constexpr std::string_view type_select = "#body-type";
constexpr std::string_view body_input = "#body-input";
constexpr std::string_view json_media = "application/json";
constexpr std::string_view form_media = "application/x-www-form-urlencoded";
constexpr std::string_view multipart_media = "multipart/form-data";

// Bodies longer than this are checked once typing pauses, not on every keystroke.
constexpr double check_at_once_length = 64 * 1024;
constexpr int check_pause_ms = 300;

std::string_view type_value(BodyType type) {
  switch (type) {
    case BodyType::Text: return "text";
    case BodyType::Json: return "json";
    case BodyType::Form: return "form";
    case BodyType::Multipart: return "multipart";
    case BodyType::None: return "none";
  }
  return "text";
}

BodyType type_from_value(std::string_view value) {
  for (BodyType type : {BodyType::Text, BodyType::Json, BodyType::Form, BodyType::Multipart, BodyType::None}) {
    if (type_value(type) == value) return type;
  }
  return BodyType::Text;
}

// The media type of a Content-Type value, lower case, without parameters.
std::string media_type(std::string_view value) {
  std::string_view type = value.substr(0, value.find(';'));
  return text::ascii_lower(text::trim_white_space(type));
}

bool is_json_media(std::string_view media) {
  return media == json_media || (media.starts_with("application/") && media.ends_with("+json"));
}

// The value the helpers write for a type; the only Content-Type values they replace when
// the user goes back to plain text.
bool written_by_helpers(std::string_view value) {
  std::string plain = text::ascii_lower(text::trim_white_space(value));
  return plain == json_media || plain == form_media || plain == multipart_media;
}

double body_length() {
  std::optional<val> body = find_single_element(body_input);
  if (!body || !(*body)["value"].isString()) return 0;
  return (*body)["value"]["length"].as<double>();
}

BodyType inferred_type(const std::vector<RequestHeader>& rows) {
  std::optional<std::size_t> row = last_enabled_row(rows, "content-type");
  if (!row) return body_length() == 0 ? BodyType::None : BodyType::Text;
  std::string value = text::ascii_lower(text::trim_white_space(rows[*row].value));
  std::string media = media_type(value);
  if (is_json_media(media)) return BodyType::Json;
  if (media == form_media) return BodyType::Form;
  // With a boundary of its own the body is a multipart text written by hand.
  if (value == multipart_media) return BodyType::Multipart;
  return BodyType::Text;
}

// ---- the JSON check ----

val pending_check = val::undefined();

void cancel_pending_check() {
  if (!pending_check.isUndefined()) val::global("clearTimeout")(pending_check);
  pending_check = val::undefined();
}

void show_json_status(std::string_view text, bool failed) {
  set_text_of("#body-json-status", text);
  set_attribute_of("#body-json-status", "class", failed ? "helper-note helper-note-failed" : "helper-note");
  show_element("#body-json-status", !text.empty());
}

void schedule_json_check() {
  cancel_pending_check();
  if (body_length() <= check_at_once_length) {
    check_json_body();
    return;
  }
  pending_check = val::global("setTimeout")(val::global("checkJsonBody"), check_pause_ms);
}

// ---- the form tables ----

constexpr std::string_view drawn_attribute = "data-drawn";

// Draws the table from the body unless it was drawn from (or wrote) this very body.
void sync_body_table(PairTable table) {
  std::optional<val> list = find_single_element(pair_list_selector(table));
  if (!list) return;
  std::string body = read_field_value(body_input);
  std::optional<std::string> drawn = get_element_attribute(*list, drawn_attribute);
  if (drawn && *drawn == body) return;
  std::vector<PairRow> rows;
  if (table == PairTable::Form) {
    for (const text::RawPair& pair : text::split_pairs(body)) rows.push_back(pair_row_of(pair));
  } else {
    for (const text::FormPart& part : text::read_form_parts(body)) {
      PairRow row;
      row.key = part.name;
      row.value = part.value;
      row.is_file = part.is_file;
      rows.push_back(std::move(row));
    }
  }
  draw_pair_rows(table, rows);
  set_element_attribute(*list, drawn_attribute, body);
}

void show_panels(BodyType type) {
  show_element("#body-json-tools", type == BodyType::Json);
  show_element("#body-form-helper", type == BodyType::Form);
  show_element("#body-multipart-helper", type == BodyType::Multipart);
  if (type != BodyType::Json) {
    cancel_pending_check();
    show_json_status("", false);
  }
}

void write_body(const std::string& body) {
  set_value_of(body_input, body);
  for (PairTable table : {PairTable::Form, PairTable::Part}) set_attribute_of(pair_list_selector(table), drawn_attribute, body);
}

}  // namespace

void install_body_type(const val& textarea) {
  insert_before(textarea,
                fill_markup(R"~(<div class="body-type-bar">)~"
                            R"~(<label for="body-type">Body type</label>)~"
                            R"~(<select id="body-type" onchange="changeBodyType()">)~"
                            R"~(<option value="text">Text</option><option value="json">JSON</option>)~"
                            R"~(<option value="form">Form (URL-encoded)</option>)~"
                            R"~(<option value="multipart">Multipart form</option><option value="none">None</option>)~"
                            R"~(</select>)~"
                            R"~(<span id="body-json-tools" hidden>)~"
                            R"~(<button type="button" class="button-secondary" onclick="formatJsonBody()">Format</button>)~"
                            R"~(</span></div>)~"));
  insert_after(textarea,
               fill_markup(R"~(<p id="body-json-status" class="helper-note" role="status" hidden></p>)~"
                           R"~(<div id="body-form-helper" class="helper-table" hidden>)~"
                           R"~(<div id="form-fields" class="pair-list"></div>)~"
                           R"~(<button type="button" class="button-secondary" onclick="addPair('form')">Add field</button>)~"
                           R"~(</div>)~"
                           R"~(<div id="body-multipart-helper" class="helper-table" hidden>)~"
                           R"~(<p class="helper-note">A file part names a file inside the project folder; )~"
                           R"~(it is read when the request is sent.</p>)~"
                           R"~(<div id="multipart-parts" class="pair-list"></div>)~"
                           R"~(<button type="button" class="button-secondary" onclick="addPair('part')">Add part</button>)~"
                           R"~(</div>)~"));
}

void sync_body_type() {
  std::optional<val> select = find_single_element(type_select);
  if (!select) return;
  BodyType type = inferred_type(read_header_rows());
  BodyType shown = type_from_value((*select)["value"].as<std::string>());
  // With no Content-Type row and no body, "Text" and "None" are the same request.
  bool either_plain = get_element_attribute(*select, "data-chosen").has_value() &&
                      (type == BodyType::None || type == BodyType::Text) &&
                      (shown == BodyType::None || shown == BodyType::Text) && body_length() == 0;
  if (either_plain) type = shown;
  if (shown != type) select->set("value", page_text(type_value(type)));
  show_panels(type);
  if (type == BodyType::Json) schedule_json_check();
  if (type == BodyType::Form) sync_body_table(PairTable::Form);
  if (type == BodyType::Multipart) sync_body_table(PairTable::Part);
}

void change_body_type() {
  std::optional<val> select = find_single_element(type_select);
  if (!select) return;
  BodyType type = type_from_value((*select)["value"].as<std::string>());
  set_element_attribute(*select, "data-chosen", "");
  std::vector<RequestHeader> rows = read_header_rows();
  std::optional<std::size_t> row = last_enabled_row(rows, "content-type");
  auto write_content_type = [&](std::string_view media) {
    if (row) {
      rows[*row].value = std::string(media);
    } else {
      rows.push_back(RequestHeader{"Content-Type", std::string(media), true});
    }
  };
  const bool helper_row = row && written_by_helpers(rows[*row].value);
  switch (type) {
    case BodyType::Json: write_content_type(json_media); break;
    case BodyType::Form: write_content_type(form_media); break;
    case BodyType::Multipart: write_content_type(multipart_media); break;
    case BodyType::Text:
      if (helper_row) rows[*row].value = "text/plain";
      break;
    case BodyType::None:
      if (helper_row) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*row));
      break;
  }
  // The body put aside by "None" comes back with the next type.
  std::string body = read_field_value(body_input);
  if (type == BodyType::None && !body.empty()) {
    set_element_attribute(*select, "data-put-aside", body);
    write_body("");
  } else if (type != BodyType::None && body.empty()) {
    if (std::optional<std::string> aside = get_element_attribute(*select, "data-put-aside")) write_body(*aside);
    remove_element_attribute(*select, "data-put-aside");
  }
  render_header_rows(rows);
  after_helper_edit();
}

void check_json_body() {
  pending_check = val::undefined();
  std::string body = read_field_value(body_input);
  if (text::trim_white_space(body).empty()) {
    show_json_status("", false);
    return;
  }
  Status checked = json::check_document(body);
  if (checked) {
    show_json_status("Valid JSON.", false);
  } else {
    show_json_status("Not valid JSON: " + checked.error(), true);
  }
}

void format_json_body() {
  Result<std::string> formatted = json::format_document(read_field_value(body_input));
  if (!formatted) {
    show_json_status("Not valid JSON: " + formatted.error(), true);
    return;
  }
  write_body(formatted.value());
  after_helper_edit();
}

void edit_body_pairs(bool multipart) {
  PairTable table = multipart ? PairTable::Part : PairTable::Form;
  std::vector<PairRow> rows = read_pair_rows(table);
  std::string body;
  if (multipart) {
    std::vector<text::FormPart> parts;
    for (const PairRow& row : rows) {
      if (row.added && row.key.empty() && row.value.empty()) continue;
      parts.push_back(text::FormPart{row.key, row.value, row.is_file});
    }
    body = text::write_form_parts(parts);
    // A part whose kind was changed names a file or a text now.
    for (std::size_t at = 0; at < rows.size(); ++at) {
      set_text_of("label[for=\"part-value-input-" + std::to_string(at) + "\"]",
                  part_value_label(rows[at].is_file));
    }
  } else {
    std::vector<text::RawPair> pairs;
    for (const PairRow& row : rows) {
      if (row.added && row.key.empty() && row.value.empty()) continue;
      pairs.push_back(raw_pair_of(table, row));
    }
    body = text::join_pairs(pairs);
  }
  write_body(body);
  after_helper_edit();
}

}  // namespace tarnwick::ui
