#include "common/json/writer.h"

#include <array>
#include <charconv>

#include "common/memory/hand_back_pages.h"
#include "common/text/hex.h"

namespace tarnwick::json {

namespace {

// Which bytes a JSON string must escape: the quotation mark, the backslash and controls.
constexpr std::array<bool, 256> must_escape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

// Bytes the escaped text takes: the byte itself, two for the short escapes, six for \u00XX.
std::size_t escaped_size(std::string_view text) {
  std::size_t size = text.size();
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (!must_escape[byte]) continue;
    const bool short_escape = byte == '"' || byte == '\\' || byte == '\b' || byte == '\t' || byte == '\n' ||
                              byte == '\f' || byte == '\r';
    size += short_escape ? 1 : 5;
  }
  return size;
}

// Below this a string is simply grown; above it, the exact room is worth one more pass.
constexpr std::size_t measured_text_bytes = std::size_t{1} << 16;

// Copies `text` escaped, clean runs whole.
void append_escaped(std::string& out, std::string_view text) {
  const char* run = text.data();
  const char* const end = text.data() + text.size();
  for (const char* at = run; at != end; ++at) {
    auto c = static_cast<unsigned char>(*at);
    if (!must_escape[c]) continue;
    out.append(run, static_cast<std::size_t>(at - run));
    run = at + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', text::kLowerHexDigits[c >> 4], text::kLowerHexDigits[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(run, static_cast<std::size_t>(end - run));
}

// Response bodies can be large: grow once, to exactly the size needed (a body of control
// bytes escapes to six times its size, and doubling on the way would briefly hold half as
// much again). A little more for the brackets that close the record around a large body,
// so they do not cost a reallocation of the whole text.
void reserve_quoted(std::string& out, std::string_view text) {
  const std::size_t needed = text.size() < measured_text_bytes ? text.size() : escaped_size(text) + 64;
  out.reserve(out.size() + needed + 2);
}

// How much of a consumed text is escaped between two hand-backs of its memory.
constexpr std::size_t consumed_step_bytes = std::size_t{1} << 20;

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  reserve_quoted(out, text);
  out += '"';
  append_escaped(out, text);
  out += '"';
}

void Writer::newline_and_indent() {
  out_ += '\n';
  out_.append(level_has_items_.size() * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (level_has_items_.empty()) return;
  if (level_has_items_.back()) out_ += ',';
  level_has_items_.back() = true;
  if (style_ == Style::Pretty) newline_and_indent();
}

void Writer::open(char bracket) {
  before_value();
  out_ += bracket;
  level_has_items_.push_back(false);
}

void Writer::close(char bracket) {
  bool had_items = level_has_items_.back();
  level_has_items_.pop_back();
  if (had_items && style_ == Style::Pretty) newline_and_indent();
  out_ += bracket;
}

void Writer::begin_array() { open('['); }
void Writer::end_array() { close(']'); }
void Writer::begin_object() { open('{'); }
void Writer::end_object() { close('}'); }

void Writer::key(std::string_view name) {
  before_value();
  append_quoted(out_, name);
  out_ += style_ == Style::Pretty ? ": " : ":";
  after_key_ = true;
}

void Writer::string(std::string_view text) {
  before_value();
  append_quoted(out_, text);
}

void Writer::consume_string(std::string&& text) {
  before_value();
  std::string consumed = std::move(text);
  reserve_quoted(out_, consumed);
  out_ += '"';
  for (std::size_t at = 0; at < consumed.size(); at += consumed_step_bytes) {
    const std::string_view step = std::string_view(consumed).substr(at, consumed_step_bytes);
    append_escaped(out_, step);
    memory::hand_back_pages(consumed.data() + at, step.data() + step.size());
  }
  out_ += '"';
}

void Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::number(std::uint64_t value) {
  before_value();
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
}

void Writer::number(std::int64_t value) {
  before_value();
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
}

void Writer::raw_value(std::string_view text) {
  before_value();
  out_.append(text);
}

}  // namespace tarnwick::json
