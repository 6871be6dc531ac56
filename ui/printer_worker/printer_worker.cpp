// The printer worker's module: prints one large response body off the page's thread and
// answers its text as the messages that carry the chunks the response view draws. Each
// carries a few chunks, so that reading one on the page's thread stays short; the first
// carries only the first chunk, so the first screen comes first. A message's chunks become
// page strings only when the page asks for it: the first screen does not wait for the
// whole text to be decoded, and the strings of one message are garbage by the time the
// next are made. The page drops the worker when the job is done, and with it the memory
// the job needed.
//
// Messages, in order: {size} (the body's UTF-8 bytes), then {texts, rows, breaks} for each
// run of chunks (their texts, estimated rows, whether a hidden line break follows each),
// then {done: true}.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "ui/screens/response_body.h"
#include "ui/screens/text_chunks.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Each message is one step of the page's drawing: a few milliseconds of work, and few
// enough steps that a 50 MB answer is whole in seconds (with two chunks a step it took 30).
constexpr std::size_t chunks_per_message = 8;

class PrintJob {
 public:
  // `body` is a page string; `columns` the characters that fit a row of the result block.
  PrintJob(const val& body, std::size_t columns) : shown_(shown_body(body)) {
    if (!shown_.bytes.empty()) chunks_ = plan_shown_chunks(shown_, columns);
  }

  val next_message() {
    if (!size_sent_) {
      size_sent_ = true;
      val message = val::object();
      message.set("size", shown_.body_utf8_size);
      return message;
    }
    if (shown_.bytes.empty() && !whole_sent_) {
      // Too long to be copied into the module: one block, as received.
      whole_sent_ = true;
      return chunk_message({shown_.received}, {val(1)}, {val(false)});
    }
    if (next_chunk_ < chunks_.size()) {
      // The first chunk alone: it holds the first screen.
      const std::size_t count = next_chunk_ == 0 ? 1 : std::min(chunks_per_message, chunks_.size() - next_chunk_);
      std::vector<val> texts;
      std::vector<val> rows;
      std::vector<val> breaks;
      for (std::size_t at = next_chunk_; at < next_chunk_ + count; ++at) {
        texts.push_back(shown_text(shown_, chunks_[at]));
        rows.push_back(val(chunks_[at].rows));
        breaks.push_back(val(chunks_[at].ends_at_line_break));
      }
      next_chunk_ += count;
      return chunk_message(texts, rows, breaks);
    }
    return done_message();
  }

  static val done_message() {
    val done = val::object();
    done.set("done", true);
    return done;
  }

 private:
  static val chunk_message(const std::vector<val>& texts, const std::vector<val>& rows,
                           const std::vector<val>& breaks) {
    val message = val::object();
    message.set("texts", val::array(texts));
    message.set("rows", val::array(rows));
    message.set("breaks", val::array(breaks));
    return message;
  }

  ShownBody shown_;
  std::vector<TextChunk> chunks_;
  std::size_t next_chunk_ = 0;
  bool size_sent_ = false;
  bool whole_sent_ = false;
};

// A worker prints one body.
std::optional<PrintJob>& job() {
  static std::optional<PrintJob> current;
  return current;
}

void start_printing(const val& body, std::size_t columns) { job().emplace(body, columns); }

val next_message() { return job() ? job()->next_message() : PrintJob::done_message(); }

}  // namespace
}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(printer_worker) {
  emscripten::function("startPrinting", &tarnwick::ui::start_printing);
  emscripten::function("nextMessage", &tarnwick::ui::next_message);
}
