#include "ui/screens/pair_table.h"

#include <optional>

#include "common/text/query_string.h"
#include "common/text/utf8.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/markup.h"
#include "ui/runtime/page_helpers.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr MarkupTemplate row_template =
    R"~(<div id="{{p}}-row-{{i}}" class="pair-row"{{added}}>{{enabled}})~"
    R"~(<div class="pair-fields">)~"
    R"~(<div><label for="{{p}}-key-input-{{i}}">{{key_label}}</label>)~"
    R"~(<input id="{{p}}-key-input-{{i}}" type="text" value="{{key}}" data-raw="{{raw_key}}" )~"
    R"~(spellcheck="false" oninput="editPairs('{{p}}')"></div>)~"
    R"~({{kind}})~"
    R"~(<div><label for="{{p}}-value-input-{{i}}">{{value_label}}</label>)~"
    R"~(<input id="{{p}}-value-input-{{i}}" type="text" value="{{value}}" data-raw="{{raw_value}}"{{equals}} )~"
    R"~(spellcheck="false" oninput="editPairs('{{p}}')"></div>)~"
    R"~(</div>)~"
    R"~(<button type="button" class="button-danger" onclick="removePair('{{p}}', {{i}})">Remove</button>)~"
    R"~(</div>)~";

constexpr MarkupTemplate enabled_template =
    R"~(<input id="{{p}}-enabled-input-{{i}}" class="pair-enabled" type="checkbox" )~"
    R"~(aria-label="Include parameter"{{checked}} onchange="editPairs('{{p}}')">)~";

constexpr MarkupTemplate kind_template =
    R"~(<div><label for="{{p}}-kind-input-{{i}}">Kind</label>)~"
    R"~(<select id="{{p}}-kind-input-{{i}}" onchange="editPairs('{{p}}')">)~"
    R"~(<option value="text"{{text}}>Text</option><option value="file"{{file}}>File</option>)~"
    R"~(</select></div>)~";

Markup when(bool condition, MarkupTemplate markup) { return condition ? fill_markup(markup) : Markup(); }

Markup row_markup(PairTable table, std::size_t position, const PairRow& row) {
  const std::string p(pair_table_name(table));
  const std::string i = std::to_string(position);
  Markup enabled;
  if (table == PairTable::Query) {
    enabled = fill_markup(enabled_template, {{"p", p}, {"i", i}, {"checked", when(row.enabled, " checked")}});
  }
  Markup kind;
  if (table == PairTable::Part) {
    kind = fill_markup(kind_template,
                       {{"p", p}, {"i", i}, {"text", when(!row.is_file, " selected")}, {"file", when(row.is_file, " selected")}});
  }
  const bool part = table == PairTable::Part;
  return fill_markup(row_template, {{"p", p},
                                    {"i", i},
                                    {"added", when(row.added, R"~( data-added="")~")},
                                    {"enabled", enabled},
                                    {"kind", kind},
                                    {"key_label", part ? "Name" : "Key"},
                                    {"value_label", part ? part_value_label(row.is_file) : "Value"},
                                    {"key", row.key},
                                    {"raw_key", row.raw_key},
                                    {"value", row.value},
                                    {"raw_value", row.raw_value},
                                    {"equals", when(row.has_equals, R"~( data-equals="")~")}});
}

std::string field_id(PairTable table, std::string_view field, std::size_t position) {
  return "#" + std::string(pair_table_name(table)) + "-" + std::string(field) + "-input-" + std::to_string(position);
}

}  // namespace

std::string_view part_value_label(bool is_file) { return is_file ? "File in the project" : "Text"; }

std::string_view pair_table_name(PairTable table) {
  switch (table) {
    case PairTable::Query: return "query";
    case PairTable::Form: return "form";
    case PairTable::Part: return "part";
  }
  return "query";
}

bool pair_table_from_name(std::string_view name, PairTable& table) {
  for (PairTable each : {PairTable::Query, PairTable::Form, PairTable::Part}) {
    if (pair_table_name(each) == name) {
      table = each;
      return true;
    }
  }
  return false;
}

std::string_view pair_list_selector(PairTable table) {
  switch (table) {
    case PairTable::Query: return "#query-params";
    case PairTable::Form: return "#form-fields";
    case PairTable::Part: return "#multipart-parts";
  }
  return "#query-params";
}

std::string shown_component(std::string_view raw) {
  std::string decoded = text::decode_component(raw);
  return text::is_valid_utf8(decoded) ? decoded : std::string(raw);
}

std::string raw_component(PairTable table, std::string_view shown, std::string_view drawn_from) {
  if (table == PairTable::Part) return std::string(shown);
  if (shown_component(drawn_from) == shown) return std::string(drawn_from);
  return table == PairTable::Query ? text::encode_query_component(shown) : text::encode_form_component(shown);
}

PairRow pair_row_of(const text::RawPair& pair) {
  PairRow row;
  row.raw_key = pair.key;
  row.raw_value = pair.value;
  row.key = shown_component(pair.key);
  row.value = shown_component(pair.value);
  row.has_equals = pair.has_equals;
  return row;
}

text::RawPair raw_pair_of(PairTable table, const PairRow& row) {
  std::string value = raw_component(table, row.value, row.raw_value);
  return text::RawPair{raw_component(table, row.key, row.raw_key), value, row.has_equals || !value.empty()};
}

void draw_pair_rows(PairTable table, const std::vector<PairRow>& rows) {
  std::optional<val> list = find_single_element(pair_list_selector(table));
  if (!list) return;
  Markup markup;
  for (std::size_t at = 0; at < rows.size(); ++at) markup += row_markup(table, at, rows[at]);
  set_element_inner_html(*list, markup);
}

void redraw_pair_rows(PairTable table, const std::vector<PairRow>& drawn, const std::vector<PairRow>& rows) {
  if (drawn.size() != rows.size()) {
    draw_pair_rows(table, rows);
    return;
  }
  auto rewrite = [&](std::string_view field, std::size_t at, const std::string& shown, const std::string& raw) {
    std::optional<val> input = find_single_element(field_id(table, field, at));
    if (!input) return;
    input->set("value", page_text(shown));
    set_element_attribute(*input, "data-raw", raw);
  };
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const PairRow& was = drawn[at];
    const PairRow& now = rows[at];
    if (was.key != now.key || was.raw_key != now.raw_key) rewrite("key", at, now.key, now.raw_key);
    if (was.value != now.value || was.raw_value != now.raw_value || was.has_equals != now.has_equals) {
      rewrite("value", at, now.value, now.raw_value);
      if (std::optional<val> input = find_single_element(field_id(table, "value", at))) {
        if (now.has_equals) {
          set_element_attribute(*input, "data-equals", "");
        } else {
          remove_element_attribute(*input, "data-equals");
        }
      }
    }
  }
}

// One row read from its own element: a few property reads, no search of the document.
PairRow read_pair_row(PairTable table, const val& row_element) {
  PairRow row;
  row.added = get_element_attribute(row_element, "data-added").has_value();
  const std::string prefix = std::string(pair_table_name(table)) + "-";
  val fields = row_element.call<val>("querySelectorAll", page_text("input, select"));
  const unsigned count = fields["length"].as<unsigned>();
  for (unsigned at = 0; at < count; ++at) {
    val field = fields[at];
    std::string id = field["id"].as<std::string>();
    if (!id.starts_with(prefix)) continue;
    std::string_view kind = std::string_view(id).substr(prefix.size());
    if (kind.starts_with("key-input-")) {
      row.key = field["value"].as<std::string>();
      row.raw_key = get_element_attribute(field, "data-raw").value_or("");
    } else if (kind.starts_with("value-input-")) {
      row.value = field["value"].as<std::string>();
      row.raw_value = get_element_attribute(field, "data-raw").value_or("");
      row.has_equals = get_element_attribute(field, "data-equals").has_value();
    } else if (kind.starts_with("enabled-input-")) {
      row.enabled = field["checked"].as<bool>();
    } else if (kind.starts_with("kind-input-")) {
      row.is_file = field["value"].as<std::string>() == "file";
    }
  }
  return row;
}

std::vector<PairRow> read_pair_rows(PairTable table) {
  std::vector<PairRow> rows;
  std::optional<val> list = find_single_element(pair_list_selector(table));
  if (!list) return rows;
  val row_elements = list->call<val>("querySelectorAll", page_text(".pair-row"));
  const unsigned count = row_elements["length"].as<unsigned>();
  rows.reserve(count);
  for (unsigned at = 0; at < count; ++at) rows.push_back(read_pair_row(table, row_elements[at]));
  return rows;
}

}  // namespace tarnwick::ui
