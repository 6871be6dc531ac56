#pragma once
// The one reader of JSON text: it checks the grammar and tells a handler what it meets, in
// document order, with where each piece stands in the text. The tree builder (parse.h) and
// the response body printer (pretty_response_body.h) are its handlers.
//
// Failures read like "EOF while parsing a value at line 1 column 0": the problem, then the
// line (from 1) and the column (bytes into that line).
//
// A handler has these members; offsets are bytes into the text, a Span covers a whole value
// (a string's from its opening quote to just past its closing one):
//   void null_value(Span);  void boolean(bool, Span);
//   void number(std::string_view text, Span);  // the number as written, known to be finite
//   void string(std::string_view raw, bool escaped, Span);  // raw: between the quotes
//   void key(std::string_view raw, bool escaped, Span);     // before the member's value
//   void begin_array(std::size_t begin);   void end_array(std::size_t end, std::uint32_t items);
//   void begin_object(std::size_t begin);  void end_object(std::size_t end, std::uint32_t members);
// `escaped` says the raw text holds backslash escapes; decode_string() gives its text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/text/decimal.h"
#include "common/text/hex.h"
#include "common/text/shortest_double.h"

namespace tarnwick::json {

// Nesting deeper than this many arrays/objects is refused ("recursion limit exceeded").
inline constexpr int max_depth = 127;

struct Span {
  std::size_t begin;  // the value's first byte
  std::size_t end;    // just past its last byte
};

// " at line L column C" for a byte offset of `text`, as the reader reports positions.
std::string position_suffix(std::string_view text, std::size_t offset);

// The text of a string's raw form, whose escapes the reader has checked, into `out`.
void decode_string(std::string_view raw, std::string& out);

// The same into `out`, which may be where `raw` starts or any byte before it in the same
// buffer (a text is never longer than its escaped form, so nothing is read after it was
// written over). Returns the bytes written.
std::size_t decode_string_into(std::string_view raw, char* out);

// Whether a number's text has no fraction or exponent and fits 64 bits: an unsigned one, or
// a signed one when it is negative. Such numbers are read and shown as integers.
inline bool is_64_bit_integer(std::string_view number) {
  if (number.find_first_of(".eE") != std::string_view::npos) return false;
  const bool negative = number.front() == '-';
  const std::string_view digits = negative ? number.substr(1) : number;
  const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  if (digits.size() != limit.size()) return digits.size() < limit.size();
  return digits <= limit;
}

// Reads `text` as exactly one JSON value (white space around it allowed).
template <class Handler>
Status read(std::string_view text, Handler& handler);

namespace detail {

// Positions follow one rule everywhere: the line counts from 1, the column is the number
// of bytes between the start of that line and the offset. An error about a character we
// looked at but did not take points just past it; an error about what we already took
// points where we stand.
template <class Handler>
class Reader {
 public:
  Reader(std::string_view text, Handler& handler) : text_(text), handler_(handler) {}

  Status read_document() {
    if (!read_value(0)) return take_failure();
    skip_white_space();
    if (at_ < text_.size()) return fail_at_peek("trailing characters"), take_failure();
    return ok_status();
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }
  bool is_digit_here() const { return !at_end() && peek() >= '0' && peek() <= '9'; }

  void skip_white_space() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
      ++at_;
    }
  }

  bool fail_at(std::size_t offset, std::string_view problem) {
    failure_ = std::string(problem) + position_suffix(text_, offset);
    return false;
  }
  bool fail_here(std::string_view problem) { return fail_at(at_, problem); }
  bool fail_at_peek(std::string_view problem) { return fail_at(std::min(at_ + 1, text_.size()), problem); }
  Error take_failure() { return Error{std::move(failure_)}; }

  bool read_value(int depth) {
    skip_white_space();
    if (at_end()) return fail_at_peek("EOF while parsing a value");
    const std::size_t begin = at_;
    switch (peek()) {
      case 'n':
        if (!read_literal("null")) return false;
        handler_.null_value(Span{begin, at_});
        return true;
      case 't':
        if (!read_literal("true")) return false;
        handler_.boolean(true, Span{begin, at_});
        return true;
      case 'f':
        if (!read_literal("false")) return false;
        handler_.boolean(false, Span{begin, at_});
        return true;
      case '"': {
        bool escaped = false;
        if (!read_string(escaped)) return false;
        handler_.string(text_.substr(begin + 1, at_ - begin - 2), escaped, Span{begin, at_});
        return true;
      }
      case '[': return read_container(depth + 1, false);
      case '{': return read_container(depth + 1, true);
      default:
        if (peek() != '-' && !is_digit_here()) return fail_at_peek("expected value");
        if (!read_number()) return false;
        handler_.number(text_.substr(begin, at_ - begin), Span{begin, at_});
        return true;
    }
  }

  bool read_literal(std::string_view word) {
    if (text_.compare(at_, word.size(), word) == 0) {
      at_ += word.size();
      return true;
    }
    ++at_;  // the first letter was seen by the caller
    for (std::size_t i = 1; i < word.size(); ++i) {
      if (at_end()) return fail_here("EOF while parsing a value");
      if (peek() != word[i]) return fail_at_peek("expected ident");
      ++at_;
    }
    return true;
  }

  // An array or an object, from its opening bracket to just past its closing one.
  bool read_container(int depth, bool object) {
    if (depth > max_depth) return fail_at_peek("recursion limit exceeded");
    const char closing = object ? '}' : ']';
    const std::string_view end_of_text = object ? "EOF while parsing an object" : "EOF while parsing a list";
    object ? handler_.begin_object(at_) : handler_.begin_array(at_);
    ++at_;
    std::uint32_t count = 0;
    skip_white_space();
    if (!at_end() && peek() == closing) {
      ++at_;
    } else {
      for (;;) {
        skip_white_space();
        if (at_end()) return fail_at_peek(end_of_text);
        if (object && !read_key()) return false;
        if (!read_value(depth)) return false;
        ++count;
        skip_white_space();
        if (at_end()) return fail_at_peek(end_of_text);
        if (peek() == closing) break;
        if (peek() != ',') return fail_at_peek(object ? "expected `,` or `}`" : "expected `,` or `]`");
        ++at_;
        skip_white_space();
        if (!at_end() && peek() == closing) return fail_at_peek("trailing comma");
      }
      ++at_;
    }
    object ? handler_.end_object(at_, count) : handler_.end_array(at_, count);
    return true;
  }

  // A member's key and its colon.
  bool read_key() {
    if (peek() != '"') return fail_at_peek("key must be a string");
    const std::size_t begin = at_;
    bool escaped = false;
    if (!read_string(escaped)) return false;
    handler_.key(text_.substr(begin + 1, at_ - begin - 2), escaped, Span{begin, at_});
    skip_white_space();
    if (at_end()) return fail_at_peek("EOF while parsing an object");
    if (peek() != ':') return fail_at_peek("expected `:`");
    ++at_;
    return true;
  }

  // From the opening quote to just past the closing one.
  bool read_string(bool& escaped) {
    ++at_;
    for (;;) {
      while (at_ < text_.size()) {
        auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++at_;
      }
      if (at_end()) return fail_here("EOF while parsing a string");
      char c = peek();
      ++at_;
      if (c == '"') return true;
      if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      escaped = true;
      if (!read_escape()) return false;
    }
  }

  bool read_escape() {
    if (at_end()) return fail_here("EOF while parsing a string");
    char c = peek();
    ++at_;
    switch (c) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
      case 'u': return read_unicode_escape();
      default: return fail_here("invalid escape");
    }
  }

  bool read_hex4(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail_here("EOF while parsing a string");
      int digit = text::hex_digit_value(peek());
      ++at_;
      if (digit < 0) return fail_here("invalid escape");
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  bool read_unicode_escape() {
    std::uint32_t unit = 0;
    if (!read_hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    if (unit < 0xD800 || unit > 0xDBFF) return true;
    if (at_end()) return fail_here("EOF while parsing a string");
    if (text_.size() - at_ < 2 || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
      return fail_here("unexpected end of hex escape");
    }
    at_ += 2;
    std::uint32_t low = 0;
    if (!read_hex4(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    return true;
  }

  bool read_number() {
    const std::size_t begin = at_;
    if (peek() == '-') ++at_;
    if (at_end()) return fail_here("EOF while parsing a value");
    const std::size_t whole_begin = at_;
    if (peek() == '0') {
      ++at_;
      if (is_digit_here()) return fail_at_peek("invalid number");
    } else if (is_digit_here()) {
      while (is_digit_here()) ++at_;
    } else {
      return fail_at_peek("invalid number");
    }
    const std::size_t whole_digits = at_ - whole_begin;
    if (!at_end() && peek() == '.') {
      ++at_;
      if (!is_digit_here()) return at_end() ? fail_here("EOF while parsing a value") : fail_at_peek("invalid number");
      while (is_digit_here()) ++at_;
    }
    bool has_exponent = false;
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      has_exponent = true;
      ++at_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++at_;
      if (!is_digit_here()) return at_end() ? fail_here("EOF while parsing a value") : fail_at_peek("invalid number");
      while (is_digit_here()) ++at_;
    }
    // Below 10^308 a number is finite for certain; only larger ones need the full reading.
    if (!has_exponent && whole_digits <= 308) return true;
    std::string_view number = text_.substr(begin, at_ - begin);
    const text::Decimal decimal = text::Decimal::read(number);
    if (decimal.is_zero() || decimal.exponent < 308 || !std::isinf(text::read_double(number))) return true;
    return fail_here("number out of range");
  }

  std::string_view text_;
  Handler& handler_;
  std::size_t at_ = 0;
  std::string failure_;
};

}  // namespace detail

template <class Handler>
Status read(std::string_view text, Handler& handler) {
  return detail::Reader<Handler>(text, handler).read_document();
}

}  // namespace tarnwick::json
