#pragma once
// The key/value tables of the editor's helpers: the endpoint's query parameters ("query"),
// a form-encoded body ("form") and a multipart body's parts ("part"). A table is drawn whole
// and read back from the page; each key and value field remembers the text it was drawn
// from (data-raw), so that a cell the user did not touch is written back byte for byte.

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/query_string.h"

namespace tarnwick::ui {

enum class PairTable { Query, Form, Part };

struct PairRow {
  std::string key;  // as shown
  std::string value;
  std::string raw_key;  // as it stands in the endpoint or body
  std::string raw_value;
  bool has_equals = true;
  bool enabled = true;   // query parameters only
  bool is_file = false;  // parts only
  bool added = false;    // added with the button and not typed in yet
};

// "query", "form", "part": the word in the tables' ids and callbacks.
std::string_view pair_table_name(PairTable table);
bool pair_table_from_name(std::string_view name, PairTable& table);

// The list element of the table: #query-params, #form-fields, #multipart-parts.
std::string_view pair_list_selector(PairTable table);

// How a raw key or value is shown: decoded, unless that would not be text.
std::string shown_component(std::string_view raw);
// The raw form of a cell as read back: the text it was drawn from while it shows that
// text, else the shown text encoded for the table.
std::string raw_component(PairTable table, std::string_view shown, std::string_view drawn_from);

// A row drawn from a query or form pair, and the pair a row writes back.
PairRow pair_row_of(const text::RawPair& pair);
text::RawPair raw_pair_of(PairTable table, const PairRow& row);

// The label of a part's value field.
std::string_view part_value_label(bool is_file);

void draw_pair_rows(PairTable table, const std::vector<PairRow>& rows);
// The same when the table shows `drawn` (one row each, all included): only the cells that
// differ are rewritten, so typing at one parameter of hundreds touches one row.
void redraw_pair_rows(PairTable table, const std::vector<PairRow>& drawn, const std::vector<PairRow>& rows);
std::vector<PairRow> read_pair_rows(PairTable table);
PairRow read_pair_row(PairTable table, const emscripten::val& row_element);

}  // namespace tarnwick::ui
