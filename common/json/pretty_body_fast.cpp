#include "common/json/pretty_body_fast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "common/json/parse.h"
#include "common/json/pretty_body.h"
#include "common/json/writer.h"
#include "common/text/utf8.h"

#if !defined(__EMSCRIPTEN__)
#include <clocale>
#include <locale.h>
#endif

namespace tarnwick::json {
namespace {

// One value of the document, in document order; an object's members are its key (a
// String) followed by the key's value. Eight bytes each: a body of many megabytes holds
// millions of them.
class Node {
 public:
  enum class Kind : std::uint32_t { Null, True, False, Number, String, Array, Object };

  // Sizes and counts share a word with the kind, so bodies stay below this many bytes.
  static constexpr std::uint32_t max_size = (1u << 28) - 1;
  static_assert(max_size == max_pretty_body_size);

  Node(Kind kind, std::uint32_t begin) : first_(begin), second_(static_cast<std::uint32_t>(kind) << kind_shift) {}

  Kind kind() const { return static_cast<Kind>(second_ >> kind_shift); }
  bool is_container() const { return kind() == Kind::Array || kind() == Kind::Object; }
  // A String holding backslash escapes.
  bool escaped() const { return (second_ & escaped_bit) != 0; }
  void set_escaped() { second_ |= escaped_bit; }
  // String: first byte after the quote; Number: its first byte.
  std::uint32_t begin() const { return first_; }
  // String, Number: bytes in the source; Array: items; Object: members.
  std::uint32_t size() const { return second_ & max_size; }
  void set_size(std::uint32_t size) { second_ = (second_ & ~max_size) | size; }
  // The index just past this value (at `index`) and everything inside it.
  std::uint32_t next(std::uint32_t index) const { return is_container() ? first_ : index + 1; }
  void set_next(std::uint32_t next) { first_ = next; }  // containers only

 private:
  static constexpr std::uint32_t kind_shift = 29;
  static constexpr std::uint32_t escaped_bit = 1u << 28;
  std::uint32_t first_;
  std::uint32_t second_;
};

double read_double(std::string_view digits) {
  std::string buffer(digits);
#if defined(__EMSCRIPTEN__)
  return std::strtod(buffer.c_str(), nullptr);  // the page never changes its locale
#else
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(buffer.c_str(), nullptr, c_locale);
#endif
}

// A decimal number as significant digits d1 d2 … (no leading or trailing zeros) and the
// exponent E of d1.d2… × 10^E. Only the first 17 digits are kept; `count` counts all.
struct Decimal {
  bool negative = false;
  bool zero = true;
  char digits[17] = {};
  std::size_t count = 0;
  long exponent = 0;
};

Decimal decompose(std::string_view number) {
  Decimal out;
  std::size_t at = 0;
  if (number[at] == '-') {
    out.negative = true;
    ++at;
  }
  long point = 0;            // digits before the decimal point
  long first_nonzero = -1;   // position of the first significant digit among all digits
  long last_nonzero = -1;
  long position = 0;
  bool in_fraction = false;
  for (; at < number.size(); ++at) {
    char c = number[at];
    if (c == '.') {
      in_fraction = true;
      continue;
    }
    if (c == 'e' || c == 'E') break;
    if (!in_fraction) ++point;
    if (c != '0') {
      if (first_nonzero < 0) first_nonzero = position;
      last_nonzero = position;
    }
    if (first_nonzero >= 0 && position - first_nonzero < 17) {
      out.digits[position - first_nonzero] = c;
    }
    ++position;
  }
  long explicit_exponent = 0;
  if (at < number.size()) {
    ++at;
    bool negative_exponent = false;
    if (number[at] == '+' || number[at] == '-') negative_exponent = number[at++] == '-';
    for (; at < number.size(); ++at) {
      // Saturates far beyond anything a double holds.
      if (explicit_exponent < 100000000) explicit_exponent = explicit_exponent * 10 + (number[at] - '0');
    }
    if (negative_exponent) explicit_exponent = -explicit_exponent;
  }
  if (first_nonzero < 0) return out;
  out.zero = false;
  out.count = static_cast<std::size_t>(last_nonzero - first_nonzero + 1);
  out.exponent = point - 1 - first_nonzero + explicit_exponent;
  return out;
}

// Up to 15 significant digits inside the normal range read back exactly as written: no
// shorter text can name the same double, so these digits are the shortest ones.
bool is_exact_as_written(const Decimal& decimal) {
  return decimal.count <= 15 && decimal.exponent >= -307 && decimal.exponent <= 307;
}

// format_double()'s layout for `digits` (no trailing zeros) × 10^exponent, d.ddd form.
void append_layout(std::string& out, bool negative, std::string_view digits, long exponent) {
  if (negative) out += '-';
  const long point = exponent + 1;  // digits before the decimal point
  const auto count = static_cast<long>(digits.size());
  if (point > 16 || point <= -5) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += 'e';
    out += std::to_string(exponent);
  } else if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(digits);
  } else if (point >= count) {
    out.append(digits);
    out.append(static_cast<std::size_t>(point - count), '0');
    out += ".0";
  } else {
    out.append(digits.substr(0, static_cast<std::size_t>(point)));
    out += '.';
    out.append(digits.substr(static_cast<std::size_t>(point)));
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether an integer text (no fraction, no exponent) fits 64 bits as the reader takes it.
bool fits_64_bits(std::string_view number) {
  bool negative = number.front() == '-';
  std::string_view digits = negative ? number.substr(1) : number;
  std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  if (digits.size() != limit.size()) return digits.size() < limit.size();
  return digits <= limit;
}

bool is_integer_text(std::string_view number) {
  return number.find_first_of(".eE") == std::string_view::npos;
}

class FlatParser {
 public:
  FlatParser(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

  bool parse_document() {
    if (!parse_value(0)) return false;
    skip_white_space();
    return at_ == text_.size();
  }

  // About how many bytes the pretty form adds to the body's own: line breaks, indents,
  // separators, and a little for numbers that come out longer than they came in.
  std::size_t layout_bytes() const { return layout_bytes_; }

 private:
  bool at_end() const { return at_ >= text_.size(); }

  void skip_white_space() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
      ++at_;
    }
  }

  std::uint32_t add(Node::Kind kind) {
    nodes_.emplace_back(kind, static_cast<std::uint32_t>(at_));
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }
  void close(std::uint32_t index) { nodes_[index].set_next(static_cast<std::uint32_t>(nodes_.size())); }

  bool parse_value(int depth) {
    skip_white_space();
    if (at_end()) return false;
    switch (text_[at_]) {
      case 'n': return parse_literal("null", Node::Kind::Null);
      case 't': return parse_literal("true", Node::Kind::True);
      case 'f': return parse_literal("false", Node::Kind::False);
      case '"': return parse_string();
      case '[': return parse_array(depth + 1);
      case '{': return parse_object(depth + 1);
      default:
        if (text_[at_] == '-' || is_digit(text_[at_])) return parse_number();
        return false;
    }
  }

  bool parse_literal(std::string_view word, Node::Kind kind) {
    if (text_.substr(at_, word.size()) != word) return false;
    add(kind);
    at_ += word.size();
    return true;
  }

  bool parse_array(int depth) {
    if (depth > max_depth) return false;
    std::uint32_t index = add(Node::Kind::Array);
    ++at_;
    std::uint32_t items = 0;
    skip_white_space();
    if (!at_end() && text_[at_] == ']') {
      ++at_;
      close(index);
      return true;
    }
    for (;;) {
      if (!parse_value(depth)) return false;
      ++items;
      layout_bytes_ += 2 + 2 * static_cast<std::size_t>(depth);  // line break, indent, comma
      skip_white_space();
      if (at_end()) return false;
      if (text_[at_] == ']') break;
      if (text_[at_] != ',') return false;
      ++at_;
    }
    ++at_;
    layout_bytes_ += 2 * static_cast<std::size_t>(depth);  // the closing line
    nodes_[index].set_size(items);
    close(index);
    return true;
  }

  bool parse_object(int depth) {
    if (depth > max_depth) return false;
    std::uint32_t index = add(Node::Kind::Object);
    ++at_;
    std::uint32_t members = 0;
    skip_white_space();
    if (!at_end() && text_[at_] == '}') {
      ++at_;
      close(index);
      return true;
    }
    for (;;) {
      skip_white_space();
      if (at_end() || text_[at_] != '"') return false;
      if (!parse_string()) return false;
      skip_white_space();
      if (at_end() || text_[at_] != ':') return false;
      ++at_;
      if (!parse_value(depth)) return false;
      ++members;
      layout_bytes_ += 4 + 2 * static_cast<std::size_t>(depth);  // also ": "
      skip_white_space();
      if (at_end()) return false;
      if (text_[at_] == '}') break;
      if (text_[at_] != ',') return false;
      ++at_;
    }
    ++at_;
    layout_bytes_ += 2 * static_cast<std::size_t>(depth);
    nodes_[index].set_size(members);
    close(index);
    return true;
  }

  bool parse_string() {
    ++at_;  // the opening quote
    std::uint32_t index = add(Node::Kind::String);
    bool escaped = false;
    for (;;) {
      while (at_ < text_.size()) {
        auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++at_;
      }
      if (at_end() || text_[at_] != '\\') break;
      escaped = true;
      ++at_;
      if (!skip_escape()) return false;
    }
    if (at_end() || text_[at_] != '"') return false;  // the end, or a control character
    Node& node = nodes_[index];
    if (escaped) node.set_escaped();
    node.set_size(static_cast<std::uint32_t>(at_ - node.begin()));
    ++at_;
    return true;
  }

  bool read_hex4(std::uint32_t& value) {
    if (text_.size() - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[at_++];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
      value = value * 16 + digit;
    }
    return true;
  }

  bool skip_escape() {
    if (at_end()) return false;
    char c = text_[at_++];
    switch (c) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
      case 'u': {
        std::uint32_t unit = 0;
        if (!read_hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        if (text_.size() - at_ < 2 || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
        at_ += 2;
        std::uint32_t low = 0;
        if (!read_hex4(low)) return false;
        return low >= 0xDC00 && low <= 0xDFFF;
      }
      default: return false;
    }
  }

  bool skip_digits() {
    if (at_end() || !is_digit(text_[at_])) return false;
    while (!at_end() && is_digit(text_[at_])) ++at_;
    return true;
  }

  bool parse_number() {
    std::uint32_t index = add(Node::Kind::Number);
    layout_bytes_ += 4;  // "1.0" from "1e0", "-0.0" from "-0"
    if (text_[at_] == '-') ++at_;
    if (at_end()) return false;
    if (text_[at_] == '0') {
      ++at_;
      if (!at_end() && is_digit(text_[at_])) return false;
    } else if (!skip_digits()) {
      return false;
    }
    if (!at_end() && text_[at_] == '.') {
      ++at_;
      if (!skip_digits()) return false;
    }
    if (!at_end() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (!at_end() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!skip_digits()) return false;
    }
    Node& node = nodes_[index];
    node.set_size(static_cast<std::uint32_t>(at_ - node.begin()));
    std::string_view number = text_.substr(node.begin(), node.size());
    if (is_integer_text(number) && fits_64_bits(number)) return true;
    // Only numbers this large can overflow to infinity, which the reader refuses.
    Decimal decimal = decompose(number);
    if (decimal.zero || decimal.exponent < 308) return true;
    return !std::isinf(read_double(number));
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<Node>& nodes_;
  std::size_t layout_bytes_ = 0;
};

std::string library_shortest(std::string_view number) { return format_double(read_double(number)); }

// The output text, written through a cursor: most pieces are a byte or two, and a
// string's own appends check and grow on every call.
class Output {
 public:
  explicit Output(std::size_t capacity) { text_.resize(std::max<std::size_t>(capacity, 64)); }

  void put(char c) {
    if (length_ == text_.size()) grow(1);
    text_[length_++] = c;
  }
  void put(std::string_view piece) {
    if (text_.size() - length_ < piece.size()) grow(piece.size());
    std::memcpy(text_.data() + length_, piece.data(), piece.size());
    length_ += piece.size();
  }
  void put_blanks(std::size_t count) {
    if (text_.size() - length_ < count) grow(count);
    std::memset(text_.data() + length_, ' ', count);
    length_ += count;
  }
  std::string take() {
    text_.resize(length_);
    return std::move(text_);
  }

 private:
  void grow(std::size_t needed) { text_.resize(std::max(text_.size() * 2, length_ + needed)); }

  std::string text_;
  std::size_t length_ = 0;
};

class FlatWriter {
 public:
  FlatWriter(std::string_view text, const std::vector<Node>& nodes, ShortestNumberText shortest,
             std::size_t expected_size)
      : text_(text), nodes_(nodes), shortest_(shortest != nullptr ? shortest : &library_shortest),
        out_(expected_size) {}

  std::string write() {
    write_value(0, 0);
    return out_.take();
  }

 private:
  std::string_view source_of(const Node& node) const { return text_.substr(node.begin(), node.size()); }

  void newline(std::size_t depth) {
    out_.put('\n');
    out_.put_blanks(depth * 2);
  }

  // Returns the index after the value.
  std::uint32_t write_value(std::uint32_t index, std::size_t depth) {
    const Node& node = nodes_[index];
    switch (node.kind()) {
      case Node::Kind::Null: out_.put("null"); break;
      case Node::Kind::True: out_.put("true"); break;
      case Node::Kind::False: out_.put("false"); break;
      case Node::Kind::Number: write_number(source_of(node)); break;
      case Node::Kind::String: write_string(source_of(node), node.escaped()); break;
      case Node::Kind::Array: write_array(index, depth); break;
      case Node::Kind::Object: write_object(index, depth); break;
    }
    return node.next(index);
  }

  void write_number(std::string_view number) {
    if (is_integer_text(number) && fits_64_bits(number)) {
      // The text as it stands, but "-0" reads as a double: negative zero.
      out_.put(number == "-0" ? std::string_view("-0.0") : number);
      return;
    }
    Decimal decimal = decompose(number);
    if (decimal.zero) {
      out_.put(decimal.negative ? "-0.0" : "0.0");
      return;
    }
    if (!is_exact_as_written(decimal)) {
      Decimal shortest = decompose(shortest_(number));
      if (shortest.zero) {
        out_.put(decimal.negative ? "-0.0" : "0.0");  // underflow keeps the sign
        return;
      }
      decimal = shortest;
    }
    scratch_.clear();
    append_layout(scratch_, decimal.negative, std::string_view(decimal.digits, decimal.count), decimal.exponent);
    out_.put(scratch_);
  }

  // `raw` is the text between the quotes in the body.
  void write_string(std::string_view raw, bool escaped) {
    if (!escaped) {
      // Nothing in it needs an escape: no quote, backslash or control character.
      out_.put('"');
      out_.put(raw);
      out_.put('"');
      return;
    }
    decode(raw, decoded_);
    write_quoted(decoded_);
  }

  void write_quoted(std::string_view text) {
    scratch_.clear();
    append_quoted(scratch_, text);
    out_.put(scratch_);
  }

  void write_array(std::uint32_t index, std::size_t depth) {
    const Node& node = nodes_[index];
    if (node.size() == 0) {
      out_.put("[]");
      return;
    }
    out_.put('[');
    std::uint32_t item = index + 1;
    for (std::uint32_t n = 0; n < node.size(); ++n) {
      if (n > 0) out_.put(',');
      newline(depth + 1);
      item = write_value(item, depth + 1);
    }
    newline(depth);
    out_.put(']');
  }

  struct Member {
    std::string_view key;  // as text: decoded when the body escapes anything in it
    std::uint32_t value;
    bool raw;  // the key as it stands in the body, needing no escape when written
  };

  static bool key_before(const Member& a, const Member& b) { return a.key < b.key; }

  // Stable, so that of repeated keys the last one stays last: that one is shown. Most
  // objects are small and many come already in order, so neither needs a merge sort's
  // buffer.
  static void sort_members(std::vector<Member>::iterator begin, std::vector<Member>::iterator end) {
    if (std::is_sorted(begin, end, &key_before)) return;
    if (end - begin > 32) {
      std::stable_sort(begin, end, &key_before);
      return;
    }
    for (auto next = begin + 1; next != end; ++next) {
      Member moving = *next;
      auto at = next;
      for (; at != begin && key_before(moving, *(at - 1)); --at) *at = *(at - 1);
      *at = moving;
    }
  }

  void write_object(std::uint32_t index, std::size_t depth) {
    const Node& node = nodes_[index];
    if (node.size() == 0) {
      out_.put("{}");
      return;
    }
    // This object's members sit at the end of one list shared by all levels, from `first`
    // on; the members of objects inside are added after them while they are written, so
    // they are reached by position.
    const std::size_t first = members_.size();
    std::vector<std::string> decoded;  // keys with escapes; reserved so views stay valid
    std::uint32_t key = index + 1;
    for (std::uint32_t n = 0; n < node.size(); ++n) {
      const Node& key_node = nodes_[key];
      std::string_view name = source_of(key_node);
      if (key_node.escaped()) {
        if (decoded.empty()) decoded.reserve(node.size());
        decoded.emplace_back();
        decode(name, decoded.back());
        name = decoded.back();
      }
      members_.push_back(Member{name, key + 1, !key_node.escaped()});
      key = nodes_[key + 1].next(key + 1);
    }
    const std::size_t last = members_.size();
    sort_members(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
    out_.put('{');
    bool first_written = true;
    for (std::size_t at = first; at < last; ++at) {
      const Member member = members_[at];
      if (at + 1 < last && members_[at + 1].key == member.key) continue;
      if (!first_written) out_.put(',');
      first_written = false;
      newline(depth + 1);
      if (member.raw) {
        out_.put('"');
        out_.put(member.key);
        out_.put('"');
      } else {
        write_quoted(member.key);
      }
      out_.put(": ");
      write_value(member.value, depth + 1);
    }
    members_.resize(first);
    newline(depth);
    out_.put('}');
  }

  static std::uint32_t hex4(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text.substr(0, 4)) {
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else digit = static_cast<std::uint32_t>(c - 'A' + 10);
      value = value * 16 + digit;
    }
    return value;
  }

  // The text of a string whose escapes the parser has already checked.
  static void decode(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < raw.size();) {
      std::size_t run = raw.find('\\', at);
      if (run == std::string_view::npos) run = raw.size();
      out.append(raw.substr(at, run - at));
      if (run == raw.size()) break;
      char c = raw[run + 1];
      at = run + 2;
      switch (c) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t unit = hex4(raw.substr(at));
          at += 4;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = hex4(raw.substr(at + 2));
            at += 6;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          text::append_utf8(out, unit);
          break;
        }
        default: out += c;  // quote, backslash, solidus
      }
    }
  }

  std::string_view text_;
  const std::vector<Node>& nodes_;
  ShortestNumberText shortest_;
  Output out_;
  std::string scratch_;
  std::string decoded_;
  std::vector<Member> members_;
};

}  // namespace

std::optional<std::string> pretty_body_fast(std::string_view body, ShortestNumberText shortest,
                                            std::size_t max_output_size) {
  if (body.size() > max_pretty_body_size) return std::nullopt;
  std::vector<Node> nodes;
  nodes.reserve(body.size() / 8 + 16);
  FlatParser parser(body, nodes);
  if (!parser.parse_document()) return std::nullopt;
  const std::size_t expected_size = body.size() + parser.layout_bytes();
  if (expected_size > max_output_size) return std::nullopt;
  return FlatWriter(body, nodes, shortest, expected_size).write();
}

}  // namespace tarnwick::json
