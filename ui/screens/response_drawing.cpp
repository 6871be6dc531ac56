#include "ui/screens/response_drawing.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ui/runtime/console.h"
#include "ui/runtime/page_helpers.h"
#include "ui/runtime/page_scripts.h"
#include "ui/screens/response_parts.h"
#include "ui/screens/response_text_view.h"
#include "ui/screens/text_chunks.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

const val& worker_functions() {
  static const val functions =
      val::global("Function")
          .new_(val("deliver"), val(std::string(page_script("screens/scripts/printer_workers.js"))))(
              val::module_property("tarnwick_printer_message"));
  return functions;
}

val start_worker(const val& url, unsigned drawing, const val& body, const TextBox& box, std::size_t part) {
  return worker_functions().call<val>("start", url, val::module_property("printerModule"), drawing, body, box.columns,
                                      box.most_rows, part, body_piece_units);
}

struct Drawing {
  unsigned number = 0;
  val result = val::undefined();
  val body = val::undefined();  // kept for drawing at once, should the worker fail
  TextBox box;  // the block's measures the text is planned on
  val printing = val::undefined();  // what start_worker answers
  std::function<void(std::size_t)> show_size;
  std::size_t section_chunks = 0;  // chunks to a section
};

std::optional<Drawing>& current_drawing() {
  static std::optional<Drawing> drawing;
  return drawing;
}

void draw_at_once(val& result, const val& body, const std::function<void(std::size_t)>& show_size) {
  const ShownBody shown = shown_body(body);
  show_size(shown.body_utf8_size);
  show_text_in_result(result, shown);
}

// Ends the drawing, its worker and its busy mark; the block keeps what it shows.
Drawing end_drawing() {
  Drawing drawing = std::move(*current_drawing());
  current_drawing().reset();
  drawing.printing.call<void>("end");
  remove_element_attribute(drawing.result, "aria-busy");
  return drawing;
}

// Chunks go into sections of two, each skipped while far from the viewport and laid out
// whole near it: the browser then tracks half as many blocks (thousands of chunks made
// every step of a 50 MB answer slower than the one before), while a scroll lays out about
// as much as before (sections of three to five chunks took twice as long). Chunks skipped
// inside a skipped section would be fewer still, but WebKit collapses them. Past about a
// thousand sections each step still held the page over 50 ms, as WebKit visits every
// section each time: a body that would make more has sections of more chunks.
constexpr std::size_t fewest_chunks_per_section = 2;
constexpr std::size_t most_sections = 1000;

// A body's pretty form is at most about twice its length: the body's size sets the sections.
std::size_t chunks_per_section_for(std::size_t body_units) {
  const std::size_t chunks = 2 * body_units / response_chunk_units + 1;
  return std::max(fewest_chunks_per_section, (chunks + most_sections - 1) / most_sections);
}

void add_chunks(val& result, const val& message, std::size_t section_chunks) {
  const val document = val::global("document");
  const val texts = message["texts"];
  const val rows = message["rows"];
  const val breaks = message["breaks"];
  val fragment = document.call<val>("createDocumentFragment");
  const auto count = texts["length"].as<unsigned>();
  for (unsigned first = 0; first < count; first += section_chunks) {
    val section = document.call<val>("createElement", val("div"));
    section.set("className", val("response-section"));
    std::size_t section_rows = 0;
    for (unsigned at = first; at < count && at < first + section_chunks; ++at) {
      const auto chunk_rows = rows[at].as<std::size_t>();
      section_rows += chunk_rows;
      section.call<void>("appendChild", chunk_element(document, texts[at], chunk_rows));
      if (breaks[at].as<bool>()) section.call<void>("appendChild", line_break_element(document));
    }
    set_estimated_rows(section, section_rows);
    fragment.call<void>("appendChild", section);
  }
  result.call<void>("appendChild", fragment);
}

// `box` is measured in the emptied block unless given: the parts of one text are planned on
// the measures of its first, so that a resize in between neither skips nor repeats lines.
void start_drawing(val result, const val& body, std::size_t part, std::optional<TextBox> box,
                   std::function<void(std::size_t)> show_size) {
  cancel_response_drawing();
  const val worker_url = val::module_property("printerWorker");
  if (body["length"].as<std::size_t>() <= drawn_at_once_units || !worker_url.isString()) {
    draw_at_once(result, body, show_size);
    return;
  }
  static unsigned drawings = 0;
  const unsigned number = ++drawings;
  result.set("textContent", page_text(""));
  set_element_attribute(result, "aria-busy", "true");
  if (!box) box = measure_text_box(result);
  val printing = start_worker(worker_url, number, body, *box, part);
  current_drawing() = Drawing{number, std::move(result), body, *box, std::move(printing), std::move(show_size),
                              chunks_per_section_for(body["length"].as<std::size_t>())};
}

}  // namespace

void draw_response_body(val result, const val& body, std::function<void(std::size_t)> show_size) {
  forget_response_parts(result);
  start_drawing(std::move(result), body, 0, std::nullopt, std::move(show_size));
}

void draw_response_part(val result, const val& body, const TextBox& box, std::size_t part) {
  // The time-and-size line already tells of this body.
  start_drawing(std::move(result), body, part, box, [](std::size_t) {});
}

void prepare_response_drawing() {
  const val worker_url = val::module_property("printerWorker");
  if (worker_url.isString()) worker_functions().call<void>("prepare", worker_url, val::module_property("printerModule"));
}

bool cancel_response_drawing() {
  if (!current_drawing()) return false;
  end_drawing();
  return true;
}

void take_printer_message(unsigned number, val message) {
  std::optional<Drawing>& drawing = current_drawing();
  if (!drawing || drawing->number != number) return;
  if (!drawing->result["isConnected"].as<bool>()) {
    end_drawing();  // the editor was left
    return;
  }
  if (message.hasOwnProperty("failed")) {
    console_error({page_text("Could not print the response in a worker: "), message["failed"]});
    Drawing failed = end_drawing();
    forget_response_parts(failed.result);
    draw_at_once(failed.result, failed.body, failed.show_size);
    return;
  }
  if (message.hasOwnProperty("size")) drawing->show_size(message["size"].as<std::size_t>());
  if (message.hasOwnProperty("parts")) show_response_part_notes(drawing->result, drawing->body, drawing->box, message);
  if (message.hasOwnProperty("texts")) {
    add_chunks(drawing->result, message, drawing->section_chunks);
    drawing->printing.call<void>("next");
  }
  if (message.hasOwnProperty("done")) end_drawing();
}

}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(response_drawing) {
  emscripten::function("tarnwick_printer_message", &tarnwick::ui::take_printer_message);
}
