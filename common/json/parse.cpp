#include "common/json/parse.h"

#include <clocale>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#if !defined(__EMSCRIPTEN__)
#include <locale.h>
#endif

#include "common/text/utf8.h"

namespace tarnwick::json {
namespace {

// Positions follow one rule everywhere: the line counts from 1, the column is the number
// of bytes between the start of that line and the offset. An error about a character we
// looked at but did not take points just past it; an error about what we already took
// points where we stand.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<Value> parse_document() {
    Value root;
    if (!parse_value(root, 0)) return take_failure();
    skip_white_space();
    if (at_ < text_.size()) return fail_at_peek("trailing characters"), take_failure();
    return root;
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }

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

  bool parse_value(Value& out, int depth) {
    skip_white_space();
    if (at_end()) return fail_at_peek("EOF while parsing a value");
    out.begin = at_;
    bool parsed = false;
    switch (peek()) {
      case 'n':
        parsed = parse_literal("null");
        out.data = nullptr;
        break;
      case 't':
        parsed = parse_literal("true");
        out.data = true;
        break;
      case 'f':
        parsed = parse_literal("false");
        out.data = false;
        break;
      case '"': {
        ++at_;
        std::string text;
        parsed = parse_string_body(text);
        if (parsed) out.data = std::move(text);
        break;
      }
      case '[': parsed = parse_array(out, depth + 1); break;
      case '{': parsed = parse_object(out, depth + 1); break;
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
          Number number;
          parsed = parse_number(number);
          if (parsed) out.data = number;
        } else {
          return fail_at_peek("expected value");
        }
    }
    out.end = at_;
    return parsed;
  }

  bool parse_literal(std::string_view word) {
    ++at_;  // the first letter was seen by the caller
    for (std::size_t i = 1; i < word.size(); ++i) {
      if (at_end()) return fail_here("EOF while parsing a value");
      if (peek() != word[i]) return fail_at_peek("expected ident");
      ++at_;
    }
    return true;
  }

  bool parse_array(Value& out, int depth) {
    if (depth > max_depth) return fail_at_peek("recursion limit exceeded");
    ++at_;
    Array items;
    skip_white_space();
    if (!at_end() && peek() == ']') {
      ++at_;
      out.data = std::move(items);
      return true;
    }
    for (;;) {
      skip_white_space();
      if (at_end()) return fail_at_peek("EOF while parsing a list");
      items.emplace_back();
      if (!parse_value(items.back(), depth)) return false;
      skip_white_space();
      if (at_end()) return fail_at_peek("EOF while parsing a list");
      if (peek() == ']') break;
      if (peek() != ',') return fail_at_peek("expected `,` or `]`");
      ++at_;
      skip_white_space();
      if (!at_end() && peek() == ']') return fail_at_peek("trailing comma");
    }
    ++at_;
    out.data = std::move(items);
    return true;
  }

  bool parse_object(Value& out, int depth) {
    if (depth > max_depth) return fail_at_peek("recursion limit exceeded");
    ++at_;
    Object members;
    skip_white_space();
    if (!at_end() && peek() == '}') {
      ++at_;
      out.data = std::move(members);
      return true;
    }
    for (;;) {
      skip_white_space();
      if (at_end()) return fail_at_peek("EOF while parsing an object");
      if (peek() != '"') return fail_at_peek("key must be a string");
      ++at_;
      Member member;
      if (!parse_string_body(member.key)) return false;
      member.key_end = at_;
      skip_white_space();
      if (at_end()) return fail_at_peek("EOF while parsing an object");
      if (peek() != ':') return fail_at_peek("expected `:`");
      ++at_;
      if (!parse_value(member.value, depth)) return false;
      members.push_back(std::move(member));
      skip_white_space();
      if (at_end()) return fail_at_peek("EOF while parsing an object");
      if (peek() == '}') break;
      if (peek() != ',') return fail_at_peek("expected `,` or `}`");
      ++at_;
      skip_white_space();
      if (!at_end() && peek() == '}') return fail_at_peek("trailing comma");
    }
    ++at_;
    out.data = std::move(members);
    return true;
  }

  // After the opening quote; leaves `at_` past the closing quote.
  bool parse_string_body(std::string& out) {
    for (;;) {
      std::size_t run_start = at_;
      while (at_ < text_.size()) {
        auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++at_;
      }
      out.append(text_.data() + run_start, at_ - run_start);
      if (at_end()) return fail_here("EOF while parsing a string");
      char c = peek();
      ++at_;
      if (c == '"') return true;
      if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      if (!parse_escape(out)) return false;
    }
  }

  bool parse_escape(std::string& out) {
    if (at_end()) return fail_here("EOF while parsing a string");
    char c = peek();
    ++at_;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': return parse_unicode_escape(out);
      default: return fail_here("invalid escape");
    }
  }

  bool read_hex4(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail_here("EOF while parsing a string");
      char c = peek();
      ++at_;
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else return fail_here("invalid escape");
      value = value * 16 + digit;
    }
    return true;
  }

  bool parse_unicode_escape(std::string& out) {
    std::uint32_t unit = 0;
    if (!read_hex4(unit)) return false;
    std::uint32_t code_point = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at_end()) return fail_here("EOF while parsing a string");
      if (text_.size() - at_ < 2 || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
        return fail_here("unexpected end of hex escape");
      }
      at_ += 2;
      std::uint32_t low = 0;
      if (!read_hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    text::append_utf8(out, code_point);
    return true;
  }


  bool is_digit_here() const { return !at_end() && peek() >= '0' && peek() <= '9'; }

  bool parse_number(Number& out) {
    std::size_t start = at_;
    bool negative = peek() == '-';
    if (negative) ++at_;
    if (at_end()) return fail_here("EOF while parsing a value");
    if (peek() == '0') {
      ++at_;
      if (is_digit_here()) return fail_at_peek("invalid number");
    } else if (is_digit_here()) {
      while (is_digit_here()) ++at_;
    } else {
      return fail_at_peek("invalid number");
    }
    bool is_float = false;
    if (!at_end() && peek() == '.') {
      is_float = true;
      ++at_;
      if (!is_digit_here()) return at_end() ? fail_here("EOF while parsing a value") : fail_at_peek("invalid number");
      while (is_digit_here()) ++at_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      is_float = true;
      ++at_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++at_;
      if (!is_digit_here()) return at_end() ? fail_here("EOF while parsing a value") : fail_at_peek("invalid number");
      while (is_digit_here()) ++at_;
    }
    std::string_view digits = text_.substr(start, at_ - start);
    if (!is_float && convert_integer(digits, negative, out)) return true;
    return convert_float(digits, out);
  }

  static bool convert_integer(std::string_view digits, bool negative, Number& out) {
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (negative) {
      std::int64_t value = 0;
      auto [ptr, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || ptr != last) return false;
      if (value == 0) {  // "-0" stays a float, as -0.0
        out.kind = Number::Kind::Float;
        out.float_value = -0.0;
        return true;
      }
      out.kind = Number::Kind::Signed;
      out.signed_value = value;
      return true;
    }
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return false;
    out.kind = Number::Kind::Unsigned;
    out.unsigned_value = value;
    return true;
  }

  bool convert_float(std::string_view digits, Number& out) {
    std::string buffer(digits);  // strtod needs a terminated text; numbers are short
#if defined(__EMSCRIPTEN__)
    double value = std::strtod(buffer.c_str(), nullptr);  // the page never changes its locale
#else
    // GTK sets the process locale from the environment; numbers must not follow it.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    double value = strtod_l(buffer.c_str(), nullptr, c_locale);
#endif
    if (std::isinf(value)) return fail_here("number out of range");
    out.kind = Number::Kind::Float;
    out.float_value = value;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string failure_;
};

}  // namespace

Result<Value> parse(std::string_view text) { return Parser(text).parse_document(); }

std::string position_suffix(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start);
}

}  // namespace tarnwick::json
