#include "ui/screens/request_helpers.h"

#include "common/text/ascii_case.h"
#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/editor.h"
#include "ui/screens/pair_table.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// The node that holds `html` parsed as markup (a template element's content).
val fragment_of(const std::string& html) {
  val holder = val::global("document").call<val>("createElement", page_text("template"));
  holder.set("innerHTML", page_text(html));
  return holder["content"];
}

// The element inside `editor` matching `selector`, scoped so that drawing one editor never
// reaches into another.
std::optional<val> inside(const val& editor, std::string_view selector) {
  val found = editor.call<val>("querySelector", page_text(selector));
  if (found.isNull()) return std::nullopt;
  return found;
}

std::optional<val> field_of(const val& editor, std::string_view selector) {
  std::optional<val> input = inside(editor, selector);
  if (!input) return std::nullopt;
  val field = (*input)["parentElement"];
  if (field.isNull()) return std::nullopt;
  return field;
}

}  // namespace

void insert_before(const val& reference, const Markup& markup) {
  reference.call<void>("before", fragment_of(markup.html()));
}
void insert_after(const val& reference, const Markup& markup) { reference.call<void>("after", fragment_of(markup.html())); }

std::optional<std::size_t> last_enabled_row(const std::vector<RequestHeader>& rows, std::string_view name) {
  std::optional<std::size_t> found;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    if (rows[at].enabled && text::equals_ignoring_ascii_case(text::trim_white_space(rows[at].key), name)) found = at;
  }
  return found;
}

void show_element(std::string_view selector, bool shown) {
  if (shown) {
    remove_attribute_of(selector, "hidden");
  } else {
    set_attribute_of(selector, "hidden", "");
  }
}

void install_request_helpers(const val& editor) {
  // The editor draws its fields first; the helpers go beside them.
  if (std::optional<val> endpoint = field_of(editor, "#endpoint-input")) install_query_params(*endpoint);
  if (std::optional<val> body = inside(editor, "#body-input")) install_body_type(*body);
  if (std::optional<val> headers = field_of(editor, "#header-list")) install_auth(*headers);
  // The helpers read the form by its ids, as every handler does. A second editor on the page
  // (the app never shows two) gets them unfilled rather than filled from the other's fields.
  unsigned editors = val::global("document").call<val>("querySelectorAll", page_text("rest-call-setup"))["length"].as<unsigned>();
  if (editors == 1) sync_request_helpers();
}

void sync_request_helpers() {
  sync_query_params();
  sync_body_type();
  sync_auth();
  mask_secret_header_values();
}

void after_helper_edit() {
  set_editor_dirty(true);
  show_request_url(read_field_value("#method-input"), read_field_value("#domain-input"),
                   read_field_value("#endpoint-input"));
  sync_request_helpers();
}

void edit_pairs(const std::string& name) {
  PairTable table;
  if (!pair_table_from_name(name, table)) return;
  if (table == PairTable::Query) {
    edit_query_params();
  } else {
    edit_body_pairs(table == PairTable::Part);
  }
}

void add_pair(const std::string& name) {
  PairTable table;
  if (!pair_table_from_name(name, table)) return;
  std::vector<PairRow> rows = read_pair_rows(table);
  PairRow added;
  added.added = true;
  rows.push_back(added);
  draw_pair_rows(table, rows);
  std::string focus = "#" + name + "-key-input-" + std::to_string(rows.size() - 1);
  if (std::optional<val> key = find_single_element(focus)) key->call<void>("focus");
  set_editor_dirty(true);
}

void remove_pair(const std::string& name, std::uint32_t position) {
  PairTable table;
  if (!pair_table_from_name(name, table)) return;
  std::vector<PairRow> rows = read_pair_rows(table);
  if (position >= rows.size()) return;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
  draw_pair_rows(table, rows);
  edit_pairs(name);
}

}  // namespace tarnwick::ui
