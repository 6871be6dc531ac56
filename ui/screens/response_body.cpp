#include "ui/screens/response_body.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/json/pretty_response_body.h"
#include "common/text/latin1.h"

// The browser's own number formatting (scripts/shortest_number.js), linked into the module.
extern "C" int write_shortest_number(const char* number, int length, char* out, int capacity);

namespace tarnwick::ui {

std::string shortest_number_in_page(std::string_view number) {
  char out[40];
  int written = write_shortest_number(number.data(), static_cast<int>(number.size()), out, sizeof out);
  return std::string(out, static_cast<std::size_t>(written));
}

namespace {

using emscripten::val;

val memory_view(const char* bytes, std::size_t size) {
  return val(emscripten::typed_memory_view(size, reinterpret_cast<const unsigned char*>(bytes)));
}

// A page string's UTF-8 bytes in module memory (a lone surrogate becomes U+FFFD, as the
// browser's coders always do). TextEncoder.encodeInto writes straight into the module's
// memory, many times faster than encode() and a copy; a buffer sized for mostly one-byte
// text is enlarged when the text needs more.
class Utf8Copy {
 public:
  explicit Utf8Copy(const val& text) {
    static const val encoder = val::global("TextEncoder").new_();
    const auto units = text["length"].as<std::size_t>();
    bytes_.resize(units + units / 4 + 64);
    val rest = text;
    std::size_t rest_units = units;
    for (;;) {
      val done = encoder.call<val>("encodeInto", rest, memory_view(bytes_.data() + size_, bytes_.size() - size_));
      const auto read = done["read"].as<std::size_t>();
      size_ += done["written"].as<std::size_t>();
      if (read == rest_units) break;
      rest_units -= read;
      rest = rest.call<val>("substring", read);
      bytes_.resize(size_ + rest_units * 3);  // no UTF-16 code unit takes more than three bytes
    }
    bytes_.resize(size_);
  }

  std::string_view text() const { return bytes_; }
  std::string take() && { return std::move(bytes_); }

 private:
  std::string bytes_;
  std::size_t size_ = 0;
};

// Text of one byte per character (most bodies: ASCII with some accented letters) goes
// through the windows-1252 decoder, twice as fast as the UTF-8 one on the same text.
val decoded(const ShownBody& shown, std::size_t begin, std::size_t end) {
  const std::string_view bytes = std::string_view(shown.bytes).substr(begin, end - begin);
  if (!shown.one_byte_per_character) return utf8_text(bytes);
  static const val single_byte_decoder = val::global("TextDecoder").new_(val("windows-1252"));
  return single_byte_decoder.call<val>("decode", memory_view(bytes.data(), bytes.size()));
}

std::size_t utf8_size_of(const val& text) {
  return val::global("Blob").new_(val::array(std::vector<val>{text}))["size"].as<std::size_t>();
}

}  // namespace

ShownBody shown_body(const val& body, const ShownStart* start) {
  ShownBody shown;
  shown.received = body;
  // Longer than the printer takes (its UTF-8 is at least as long): shown as received.
  if (body["length"].as<std::size_t>() > json::max_pretty_body_size) {
    shown.body_utf8_size = utf8_size_of(body);
    return shown;
  }
  Utf8Copy copy(body);
  shown.body_utf8_size = copy.text().size();
  const std::size_t max_pretty_size = std::max(copy.text().size() * max_pretty_growth, pretty_size_floor);
  std::optional<json::PrettyStart> pretty_start;
  if (start != nullptr) {
    pretty_start = json::PrettyStart{start->bytes, [start, size = shown.body_utf8_size](std::string_view text) {
                                       start->take(text, size);
                                     }};
  }
  std::optional<std::string> pretty = json::pretty_response_body(copy.text(), &shortest_number_in_page,
                                                                 max_pretty_size,
                                                                 pretty_start ? &*pretty_start : nullptr);
  if (!pretty) {
    shown.bytes = std::move(copy).take();
    return shown;
  }
  shown.pretty = true;
  shown.one_byte_per_character = text::recode_as_windows_1252(*pretty);
  shown.bytes = std::move(*pretty);
  return shown;
}

ShownBody received_body(const val& body) {
  ShownBody shown;
  shown.received = body;
  // Its UTF-8 is only needed to cut a long text into chunks; past the printer's bound it is
  // shown whole, as the pretty view shows a body that long.
  const auto units = body["length"].as<std::size_t>();
  if (units > response_chunk_units && units <= json::max_pretty_body_size) {
    Utf8Copy copy(body);
    shown.body_utf8_size = copy.text().size();
    shown.bytes = std::move(copy).take();
  }
  return shown;
}

std::vector<TextChunk> plan_shown_chunks(const ShownBody& shown, std::size_t columns) {
  const TextBytes bytes = shown.one_byte_per_character ? TextBytes::OneBytePerCharacter : TextBytes::Utf8;
  return plan_text_chunks(shown.bytes, bytes, columns, response_chunk_units);
}

// A chunk may start with U+FEFF, which the UTF-8 decoder would take for a byte order mark.
val utf8_text(std::string_view bytes) {
  static const val decoder = [] {
    val options = val::object();
    options.set("ignoreBOM", true);
    return val::global("TextDecoder").new_(val("utf-8"), options);
  }();
  return decoder.call<val>("decode", memory_view(bytes.data(), bytes.size()));
}

val shown_text(const ShownBody& shown) {
  return shown.pretty ? decoded(shown, 0, shown.bytes.size()) : shown.received;
}

val shown_text(const ShownBody& shown, const TextChunk& chunk) {
  if (shown.pretty) return decoded(shown, chunk.byte_begin, chunk.byte_end);
  return shown.received.call<val>("substring", chunk.begin, chunk.end);
}

val response_body_text(const val& body) { return shown_text(shown_body(body)); }

}  // namespace tarnwick::ui
