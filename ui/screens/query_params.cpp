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

// The table's rows as last drawn or written, with the query they stand for: an edit then
// reads only the row being typed in, not hundreds.
struct TableRows {
  std::string marker;
  std::vector<PairRow> rows;
};
TableRows known_rows;

// The rows the table shows now: the known ones with the focused row read afresh, or all of
// them read from the page when the known ones may be out of date.
std::vector<PairRow> current_rows(const val& table) {
  std::optional<std::string> drawn = get_element_attribute(table, drawn_attribute);
  val row_elements = table.call<val>("querySelectorAll", page_text(".pair-row"));
  const unsigned count = row_elements["length"].as<unsigned>();
  val focused = val::global("document")["activeElement"];
  if (drawn && *drawn == known_rows.marker && count == known_rows.rows.size() && !focused.isNull()) {
    val row = focused.call<val>("closest", page_text("#query-params .pair-row"));
    if (!row.isNull()) {
      std::string id = row["id"].as<std::string>();
      std::size_t at = std::stoul(id.substr(id.rfind('-') + 1));
      if (at < count) {
        known_rows.rows[at] = read_pair_row(PairTable::Query, row);
        return known_rows.rows;
      }
    }
  }
  return read_pair_rows(PairTable::Query);
}

void write_endpoint(const std::string& endpoint) {
  set_value_of("#endpoint-input", endpoint);
  set_attribute_of(list, drawn_attribute, query_marker(endpoint));
}

// The rows of a query marker ("?" and the query, or "").
std::vector<PairRow> rows_of(std::string_view marker) {
  std::vector<PairRow> rows;
  for (const text::RawPair& pair : text::split_pairs(marker.empty() ? "" : marker.substr(1))) {
    rows.push_back(pair_row_of(pair));
  }
  return rows;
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

  std::vector<PairRow> rows = rows_of(marker);
  // While every row is the endpoint's own, the table is what it was last drawn from: only
  // the changed cells are rewritten.
  bool only_endpoint_rows = table->call<val>("querySelector", page_text(".pair-enabled:not(:checked), [data-added]")).isNull();
  if (drawn && only_endpoint_rows) {
    redraw_pair_rows(PairTable::Query, rows_of(*drawn), rows);
  } else {
    // Unticked rows are not in the endpoint: they keep their places among the new rows.
    std::vector<PairRow> kept = read_pair_rows(PairTable::Query);
    if (drawn) {
      for (std::size_t at = 0; at < kept.size(); ++at) {
        if (kept[at].enabled) continue;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(at, rows.size())), kept[at]);
      }
    }
    draw_pair_rows(PairTable::Query, rows);
  }
  set_element_attribute(*table, drawn_attribute, marker);
  known_rows = TableRows{marker, std::move(rows)};
  update_empty_note(known_rows.rows.size());
}

void edit_query_params() {
  std::optional<val> table = find_single_element(list);
  if (!table) return;
  std::vector<PairRow> rows = current_rows(*table);
  std::vector<text::RawPair> pairs;
  for (const PairRow& row : rows) {
    if (!row.enabled) continue;
    if (row.added && row.key.empty() && row.value.empty()) continue;
    pairs.push_back(raw_pair_of(PairTable::Query, row));
  }
  write_endpoint(text::with_query(read_field_value("#endpoint-input"), pairs));
  update_empty_note(rows.size());
  known_rows = TableRows{get_element_attribute(*table, drawn_attribute).value_or(""), std::move(rows)};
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
