#pragma once
// Streaming JSON writer. Compact form for the command channel; pretty form (two blanks per
// level, ": " after keys, "[]"/"{}" for empty containers, no final newline) for the files
// the host keeps. Strings escape only what JSON requires; non-ASCII is written as is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::json {

class Writer {
 public:
  enum class Style { Compact, Pretty };
  explicit Writer(Style style = Style::Compact) : style_(style) {}

  void begin_array();
  void end_array();
  void begin_object();
  void end_object();
  void key(std::string_view name);
  void string(std::string_view text);
  // The same for a text that is not needed afterwards: a long one is handed back to the
  // system as it is written, so that a large response body and its JSON form are never
  // both held whole.
  void consume_string(std::string&& text);
  void boolean(bool value);
  void null();
  void number(std::uint64_t value);
  void number(std::int64_t value);
  // Writes a value already in JSON form (a formatted number, a whole document) as it stands.
  void raw_value(std::string_view text);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_and_indent();

  Style style_;
  std::string out_;
  std::vector<bool> level_has_items_;
  bool after_key_ = false;
};

// Appends `text` as a JSON string literal (with quotes) to `out`.
void append_quoted(std::string& out, std::string_view text);

}  // namespace tarnwick::json
