// The query parameter table: the endpoint's query as rows of key, value (shown decoded) and
// an include box. The endpoint stays the request's one truth: the table is drawn from it
// and every edit in the table rewrites it. An unticked row leaves the endpoint but stays in
// the table while the editor is open, so ticking it again puts it back.

#include <optional>

#include "common/text/query_string.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/pair_table.h"
#include "ui/screens/request_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::string_view list = "#query-params";
// The query the table was last drawn from or wrote: "?" and the query, or "" for none.
constexpr std::string_view drawn_attribute = "data-drawn";

std::string query_marker(std::string_view endpoint) {
  std::optional<std::string_view> query = text::split_endpoint(endpoint).query;
  return query ? "?" + std::string(*query) : std::string();
}

void write_endpoint(const std::string& endpoint) {
  set_value_of("#endpoint-input", endpoint);
  set_attribute_of(list, drawn_attribute, query_marker(endpoint));
}

void update_empty_note(std::size_t rows) { show_element("#query-params-empty", rows == 0); }

}  // namespace

void install_query_params(const val& endpoint_field) {
  insert_after(endpoint_field,
               fill_markup(R"~(<div id="query-params-field" class="field helper-field">)~"
                           R"~(<span class="field-label">Query parameters</span>)~"
                           R"~(<p id="query-params-empty" class="helper-note">No query parameters.</p>)~"
                           R"~(<div id="query-params" class="pair-list"></div>)~"
                           R"~(<button type="button" class="button-secondary" onclick="addPair('query')">)~"
                           R"~(Add parameter</button></div>)~"));
}

void sync_query_params() {
  std::optional<val> table = find_single_element(list);
  if (!table) return;
  std::string endpoint = read_field_value("#endpoint-input");
  std::string marker = query_marker(endpoint);
  std::optional<std::string> drawn = get_element_attribute(*table, drawn_attribute);
  if (drawn && *drawn == marker) return;

  // Unticked rows are not in the endpoint: they keep their places among the new rows.
  std::vector<PairRow> kept = read_pair_rows(PairTable::Query);
  std::vector<PairRow> rows;
  for (const text::RawPair& pair : text::split_pairs(marker.empty() ? "" : std::string_view(marker).substr(1))) {
    rows.push_back(pair_row_of(pair));
  }
  if (drawn) {
    for (std::size_t at = 0; at < kept.size(); ++at) {
      if (kept[at].enabled) continue;
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(at, rows.size())), kept[at]);
    }
  }
  draw_pair_rows(PairTable::Query, rows);
  set_element_attribute(*table, drawn_attribute, marker);
  update_empty_note(rows.size());
}

void edit_query_params() {
  std::vector<PairRow> rows = read_pair_rows(PairTable::Query);
  std::vector<text::RawPair> pairs;
  for (const PairRow& row : rows) {
    if (!row.enabled) continue;
    if (row.added && row.key.empty() && row.value.empty()) continue;
    pairs.push_back(raw_pair_of(PairTable::Query, row));
  }
  write_endpoint(text::with_query(read_field_value("#endpoint-input"), pairs));
  update_empty_note(rows.size());
  after_helper_edit();
}

std::optional<std::string> query_param_value(std::string_view name) {
  std::optional<std::string_view> query = text::split_endpoint(read_field_value("#endpoint-input")).query;
  if (!query) return std::nullopt;
  for (const text::RawPair& pair : text::split_pairs(*query)) {
    if (shown_component(pair.key) == name) return shown_component(pair.value);
  }
  return std::nullopt;
}

void set_query_param(std::string_view name, std::optional<std::string_view> value) {
  std::string endpoint = read_field_value("#endpoint-input");
  std::optional<std::string_view> query = text::split_endpoint(endpoint).query;
  std::vector<text::RawPair> pairs = text::split_pairs(query.value_or(""));
  bool written = false;
  for (auto at = pairs.begin(); at != pairs.end();) {
    if (shown_component(at->key) != name) {
      ++at;
    } else if (value && !written) {
      at->value = raw_component(PairTable::Query, *value, at->value);
      at->has_equals = true;
      written = true;
      ++at;
    } else {
      at = pairs.erase(at);
    }
  }
  if (value && !written) {
    pairs.push_back(text::RawPair{text::encode_query_component(name), text::encode_query_component(*value), true});
  }
  set_value_of("#endpoint-input", text::with_query(endpoint, pairs));
}

}  // namespace tarnwick::ui
