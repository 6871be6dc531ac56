#include "ui/screens/response_text_view.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ui/runtime/console.h"
#include "ui/runtime/page_helpers.h"
#include "ui/screens/text_chunks.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

constexpr std::size_t fallback_columns = 80;
constexpr std::size_t fallback_most_rows = 1'000'000;  // rows of 25 px

}  // namespace

// Measured with a short probe: a layout of one line, before the chunks are added.
TextBox measure_text_box(val& result) {
  const val document = val::global("document");
  val probe = document.call<val>("createElement", val("span"));
  probe.set("textContent", val("0000000000"));
  result.call<void>("appendChild", probe);
  const val box = probe.call<val>("getBoundingClientRect");
  const auto character_width = box["width"].as<double>() / 10;
  const auto line_height = box["height"].as<double>();
  const val style = val::global("getComputedStyle")(result);
  const double padding = std::atof(style["paddingLeft"].as<std::string>().c_str()) +
                         std::atof(style["paddingRight"].as<std::string>().c_str());
  const double width = result["clientWidth"].as<double>() - padding;
  result.call<void>("removeChild", probe);
  TextBox measured{fallback_columns, fallback_most_rows};
  if (character_width > 0 && width > character_width) {
    measured.columns = static_cast<std::size_t>(std::floor(width / character_width));
  }
  if (line_height > 0) measured.most_rows = static_cast<std::size_t>(tallest_shown_text_px / line_height);
  return measured;
}

void set_estimated_rows(val& block, std::size_t rows) {
  // Holds the estimated height until the block is first drawn, then the drawn one.
  block["style"].call<void>("setProperty", val("contain-intrinsic-block-size"),
                            page_text("auto " + std::to_string(rows) + "lh"));
}

void copy_response_text(const val& event) {
  const val selection = val::global("getSelection")();
  if (selection.isNull() || selection["rangeCount"].as<unsigned>() != 1) return;
  const val range = selection.call<val>("getRangeAt", 0);
  if (range["collapsed"].as<bool>()) return;
  // The pretty block or the raw one, whichever holds the whole selection.
  const auto holds_selection = [&](std::string_view selector) {
    const std::optional<val> block = find_single_element(selector);
    return block && block->call<bool>("contains", range["commonAncestorContainer"]);
  };
  if (!holds_selection("#request-result") && !holds_selection("#response-raw")) return;
  // The range's text is the text nodes' own, the hidden line breaks between chunks included.
  event["clipboardData"].call<void>("setData", val("text/plain"), range.call<val>("toString"));
  event.call<void>("preventDefault");
}

val chunk_element(const val& document, const val& text, std::size_t rows) {
  val block = document.call<val>("createElement", val("div"));
  block.set("className", val("response-chunk"));
  set_estimated_rows(block, rows);
  block.set("textContent", text);
  return block;
}

val line_break_element(const val& document) {
  val line_break = document.call<val>("createElement", val("span"));
  line_break.set("hidden", val(true));
  line_break.set("textContent", val("\n"));
  return line_break;
}

void show_text_in_result(val& result, const ShownBody& shown) {
  // A text of one chunk is one text node (its UTF-8 is at least as long as it is). The
  // columns are measured in the emptied block.
  std::vector<TextChunk> chunks;
  result.set("textContent", page_text(""));
  if (shown.bytes.size() > response_chunk_units) chunks = plan_shown_chunks(shown, measure_text_box(result).columns);
  if (chunks.size() <= 1) {
    result.set("textContent", shown_text(shown));
    return;
  }
  const val document = val::global("document");
  val fragment = document.call<val>("createDocumentFragment");
  for (const TextChunk& chunk : chunks) {
    fragment.call<void>("appendChild", chunk_element(document, shown_text(shown, chunk), chunk.rows));
    if (chunk.ends_at_line_break) fragment.call<void>("appendChild", line_break_element(document));
  }
  result.call<void>("appendChild", fragment);
}

}  // namespace tarnwick::ui
