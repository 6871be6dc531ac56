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
// Messages, in order: {size} (the body's UTF-8 bytes; with part, parts, firstLine, lastLine
// and lines when the text has more than one part), then {texts, rows, breaks} for each run
// of chunks (their texts, estimated rows, whether a hidden line break follows each), then
// {done: true}.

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

class PrintJob {
 public:
  // `body` is a page string; `columns` the characters that fit a row of the result block,
  // `most_rows` the rows it can hold; `part` the part wanted (the last one when past it).
  PrintJob(const val& body, std::size_t columns, std::size_t most_rows, std::size_t part)
      : shown_(shown_body(body)) {
    if (shown_.bytes.empty()) return;
    chunks_ = plan_shown_chunks(shown_, columns);
    parts_ = plan_text_parts(chunks_, most_rows);
    part_ = std::min(part, parts_.size() - 1);
    next_chunk_ = parts_[part_].first_chunk;
    end_chunk_ = parts_[part_].end_chunk;
  }

  val next_message() {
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
      message.set("parts", parts_.size());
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
