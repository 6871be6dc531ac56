// The printer worker's module: prints one large response body off the page's thread and
// answers its text as the messages that carry the chunks the response view draws. Each
// carries a few chunks, so that reading one on the page's thread stays short; the first
// carries only the first chunk, so the first screen comes first. The page
// drops the worker when the job is done, and with it the memory the job needed.
//
// Messages, in order: {size} (the body's UTF-8 bytes), then {texts, rows, breaks} for each
// run of chunks (their texts, estimated rows, whether a hidden line break follows each),
// then {done: true}.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <utility>

#include "ui/screens/response_body.h"
#include "ui/screens/text_chunks.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Each message is one step of the page's drawing: a few milliseconds of work, and few
// enough steps that a 50 MB answer is whole in seconds (with two chunks a step it took 30).
constexpr std::size_t chunks_per_message = 8;

class ChunkMessages {
 public:
  explicit ChunkMessages(val messages) : messages_(std::move(messages)) {}

  void add(val text, std::size_t rows, bool line_break_after) {
    texts_.call<void>("push", text);
    rows_.call<void>("push", rows);
    breaks_.call<void>("push", line_break_after);
    ++count_;
    // The first chunk alone: it holds the first screen.
    if (count_ == chunks_per_message || sent_ == 0) flush();
  }

  void flush() {
    if (count_ == 0) return;
    val message = val::object();
    message.set("texts", texts_);
    message.set("rows", rows_);
    message.set("breaks", breaks_);
    messages_.call<void>("push", message);
    texts_ = val::array();
    rows_ = val::array();
    breaks_ = val::array();
    count_ = 0;
    ++sent_;
  }

 private:
  val messages_;
  val texts_ = val::array();
  val rows_ = val::array();
  val breaks_ = val::array();
  std::size_t count_ = 0;
  std::size_t sent_ = 0;
};

// `body` is a page string; `columns` the characters that fit a row of the result block.
val print_for_view(const val& body, std::size_t columns) {
  const ShownBody shown = shown_body(body);
  val all = val::array();
  val size = val::object();
  size.set("size", shown.body_utf8_size);
  all.call<void>("push", size);
  ChunkMessages messages(all);
  if (shown.bytes.empty()) {
    // Too long to be copied into a module: one block, as received.
    messages.add(shown.text, 1, false);
  } else {
    const TextBytes bytes = shown.one_byte_per_character ? TextBytes::OneBytePerCharacter : TextBytes::Utf8;
    for (const TextChunk& chunk : plan_text_chunks(shown.bytes, bytes, columns, response_chunk_units)) {
      messages.add(shown.text.call<val>("substring", chunk.begin, chunk.end), chunk.rows, chunk.ends_at_line_break);
    }
  }
  messages.flush();
  val done = val::object();
  done.set("done", true);
  all.call<void>("push", done);
  return all;
}

}  // namespace
}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(printer_worker) { emscripten::function("printForView", &tarnwick::ui::print_for_view); }
