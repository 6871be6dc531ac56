// The printer worker's module: prints one large response body off the page's thread and
// answers its text as the messages that carry the chunks the response view draws. Each
// carries a few chunks, so that reading one on the page's thread stays short; the first
// carries only the first chunk, so the first screen comes first. A message's chunks become
// page strings only when the page asks for it: the first screen does not wait for the
// whole text to be decoded, and the strings of one message are garbage by the time the
// next are made. The page drops the worker when the job is done, and with it the memory
// the job needed.
//
// A text taller than the view can lay out is answered a part at a time: the page names the
// part, and the worker answers only its chunks.
//
// Messages, in order: {size, parts} (the body's UTF-8 bytes, the text's parts; with part,
// firstLine, lastLine and lines when there is more than one), then {texts, rows, breaks}
// for each run of chunks (their texts, estimated rows, whether a hidden line break follows
// each), then {done: true}. A large pretty text's first chunk comes before them all, with
// the size, while the rest of the text is still printing: the first screen does not wait
// for the whole print.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/screens/response_body.h"
#include "ui/screens/text_chunks.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// Each message is one step of the page's drawing: a few milliseconds of work, and few
// enough steps that a 50 MB answer is whole in seconds (with two chunks a step it took 30).
constexpr std::size_t chunks_per_message = 8;

// The first chunk of a pretty text goes to the page as soon as the printer has written this
// many bytes, while the rest is still printing. No code unit takes more than three bytes,
// so whole lines this long reach past the first chunk's end and into the character that
// starts the next one: the chunk is cut there just as it is in the whole text.
constexpr std::size_t first_chunk_bytes = 3 * (response_chunk_units + 2);

class PrintJob {
 public:
  // `body` is a page string; `columns` the characters that fit a row of the result block,
  // `most_rows` the rows it can hold; `part` the part wanted (the last one when past it).
  PrintJob(const val& body, std::size_t columns, std::size_t most_rows, std::size_t part) {
    const ShownStart start{first_chunk_bytes, [&](std::string_view text, std::size_t body_size) {
                             send_first_chunk(text, body_size, columns, most_rows);
                           }};
    shown_ = shown_body(body, part == 0 ? &start : nullptr);
    if (shown_.bytes.empty()) return;
    chunks_ = plan_shown_chunks(shown_, columns);
    parts_ = plan_text_parts(chunks_, most_rows);
    part_ = std::min(part, parts_.size() - 1);
    next_chunk_ = parts_[part_].first_chunk + (first_chunk_sent_ ? 1 : 0);
    end_chunk_ = parts_[part_].end_chunk;
  }

  // null when there is nothing to send: the first chunk, sent ahead, answers the page's
  // first ask.
  val next_message() {
    if (first_chunk_sent_ && !first_ask_answered_) {
      first_ask_answered_ = true;
      return val::null();
    }
    if (!size_sent_) {
      size_sent_ = true;
      return size_message();
    }
    if (shown_.bytes.empty() && !whole_sent_) {
      // Too long to be copied into the module: one block, as received.
      whole_sent_ = true;
      return chunk_message({shown_.received}, {val(1)}, {val(false)});
    }
    if (next_chunk_ < end_chunk_) {
      // The first chunk alone: it holds the first screen.
      const bool first = next_chunk_ == parts_[part_].first_chunk;
      const std::size_t count = first ? 1 : std::min(chunks_per_message, end_chunk_ - next_chunk_);
      std::vector<val> texts;
      std::vector<val> rows;
      std::vector<val> breaks;
      for (std::size_t at = next_chunk_; at < next_chunk_ + count; ++at) {
        texts.push_back(shown_text(shown_, chunks_[at]));
        rows.push_back(val(chunks_[at].rows));
        // A part ends with its last line, not with the break that leads to the next part.
        breaks.push_back(val(chunks_[at].ends_at_line_break && at + 1 < end_chunk_));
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
  // `start` is the text's first whole lines, in UTF-8. The chunk is sent only when the text's
  // first part holds the next chunk too, whatever its rows (a chunk takes at most one row
  // for each code unit, and one more), so that the line break after it is shown.
  void send_first_chunk(std::string_view start, std::size_t body_size, std::size_t columns, std::size_t most_rows) {
    const std::vector<TextChunk> chunks = plan_text_chunks(start, TextBytes::Utf8, columns, response_chunk_units);
    if (chunks.size() < 2 || chunks[0].rows + response_chunk_units + 2 > most_rows) return;
    const TextChunk& first = chunks[0];
    val message = chunk_message({utf8_text(start.substr(first.byte_begin, first.byte_end - first.byte_begin))},
                                {val(first.rows)}, {val(first.ends_at_line_break)});
    message.set("size", body_size);
    val::global().call<void>("postMessage", message);
    first_chunk_sent_ = true;
  }

  static val chunk_message(const std::vector<val>& texts, const std::vector<val>& rows,
                           const std::vector<val>& breaks) {
    val message = val::object();
    message.set("texts", val::array(texts));
    message.set("rows", val::array(rows));
    message.set("breaks", val::array(breaks));
    return message;
  }

  val size_message() const {
    val message = val::object();
    message.set("size", shown_.body_utf8_size);
    message.set("parts", std::max<std::size_t>(parts_.size(), 1));
    if (parts_.size() > 1) {
      // Lines are counted by their breaks: the text's first line is line 1.
      const std::string_view text = shown_.bytes;
      const std::size_t begin = chunks_[parts_[part_].first_chunk].byte_begin;
      const std::size_t end = chunks_[parts_[part_].end_chunk - 1].byte_end;
      const auto breaks = [text](std::size_t from, std::size_t to) {
        return static_cast<std::size_t>(std::count(text.begin() + from, text.begin() + to, '\n'));
      };
      const std::size_t first_line = breaks(0, begin) + 1;
      const std::size_t last_line = first_line + breaks(begin, end);
      message.set("part", part_);
      message.set("firstLine", first_line);
      message.set("lastLine", last_line);
      message.set("lines", last_line + breaks(end, text.size()));
    }
    return message;
  }

  ShownBody shown_;
  std::vector<TextChunk> chunks_;
  std::vector<TextPart> parts_;
  std::size_t part_ = 0;
  std::size_t next_chunk_ = 0;
  std::size_t end_chunk_ = 0;
  bool first_chunk_sent_ = false;
  bool first_ask_answered_ = false;
  bool size_sent_ = false;
  bool whole_sent_ = false;
};

// A worker prints one body.
std::optional<PrintJob>& job() {
  static std::optional<PrintJob> current;
  return current;
}

void start_printing(const val& body, std::size_t columns, std::size_t most_rows, std::size_t part) {
  job().emplace(body, columns, most_rows, part);
}

val next_message() { return job() ? job()->next_message() : PrintJob::done_message(); }

}  // namespace
}  // namespace tarnwick::ui

EMSCRIPTEN_BINDINGS(printer_worker) {
  emscripten::function("startPrinting", &tarnwick::ui::start_printing);
  emscripten::function("nextMessage", &tarnwick::ui::next_message);
}
