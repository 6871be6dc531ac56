#include "common/json/pretty_response_body.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/json/reader.h"
#include "common/json/writer.h"
#include "common/text/decimal.h"
#include "common/text/shortest_double.h"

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

// Up to 15 significant digits inside the normal range read back exactly as written: no
// shorter text can name the same double, so these digits are the shortest ones.
bool is_exact_as_written(const text::Decimal& decimal) {
  return decimal.count <= 15 && decimal.exponent >= -307 && decimal.exponent <= 307;
}

// Builds the node table from the reader's events, and counts about how many bytes the
// pretty form adds to the body's own: line breaks, indents, separators, and a little for
// numbers that come out longer than they came in.
class NodeTable {
 public:
  explicit NodeTable(std::vector<Node>& nodes) : nodes_(nodes) {}

  std::size_t layout_bytes() const { return layout_bytes_; }

  void null_value(Span span) { add(Node::Kind::Null, span.begin); }
  void boolean(bool value, Span span) { add(value ? Node::Kind::True : Node::Kind::False, span.begin); }
  void number(std::string_view text, Span span) {
    nodes_[add(Node::Kind::Number, span.begin)].set_size(static_cast<std::uint32_t>(text.size()));
    layout_bytes_ += 4;  // "1.0" from "1e0", "-0.0" from "-0"
  }
  void string(std::string_view raw, bool escaped, Span span) {
    Node& node = nodes_[add(Node::Kind::String, span.begin + 1)];
    if (escaped) node.set_escaped();
    node.set_size(static_cast<std::uint32_t>(raw.size()));
  }
  void key(std::string_view raw, bool escaped, Span span) { string(raw, escaped, span); }
  void begin_array(std::size_t begin) { open_.push_back(add(Node::Kind::Array, begin)); }
  void begin_object(std::size_t begin) { open_.push_back(add(Node::Kind::Object, begin)); }
  // Each item: a line break, its indent and a comma; each member also ": ".
  void end_array(std::size_t, std::uint32_t items) { close(items, 2); }
  void end_object(std::size_t, std::uint32_t members) { close(members, 4); }

 private:
  std::uint32_t add(Node::Kind kind, std::size_t begin) {
    nodes_.emplace_back(kind, static_cast<std::uint32_t>(begin));
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }

  void close(std::uint32_t count, std::size_t bytes_per_item) {
    const std::size_t depth = open_.size();
    if (count > 0) layout_bytes_ += count * (bytes_per_item + 2 * depth) + 2 * depth;  // and the closing line
    Node& node = nodes_[open_.back()];
    node.set_size(count);
    node.set_next(static_cast<std::uint32_t>(nodes_.size()));
    open_.pop_back();
  }

  std::vector<Node>& nodes_;
  std::vector<std::uint32_t> open_;  // the arrays and objects being read, innermost last
  std::size_t layout_bytes_ = 0;
};

// The output text, written through a cursor: most pieces are a byte or two, and a
// string's own appends check and grow on every call. The expected size is reserved at
// once but made writable a step at a time: filling it all first touched megabytes of
// fresh memory before the first line could be handed over (PrettyStart).
class Output {
 public:
  explicit Output(std::size_t capacity) { text_.reserve(capacity); }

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
  std::size_t size() const { return length_; }
  std::string_view text() const { return std::string_view(text_).substr(0, length_); }
  std::string take() {
    text_.resize(length_);
    return std::move(text_);
  }

 private:
  // Doubling while short, then a step at a time.
  void grow(std::size_t needed) {
    const std::size_t step = std::clamp<std::size_t>(text_.size(), 64, std::size_t{256} << 10);
    text_.resize(text_.size() + std::max(needed, step));
  }

  std::string text_;
  std::size_t length_ = 0;
};

class FlatWriter {
 public:
  FlatWriter(std::string_view text, const std::vector<Node>& nodes, ShortestNumberText shortest,
             std::size_t expected_size, const PrettyStart* start)
      : text_(text), nodes_(nodes), shortest_(shortest), out_(expected_size), start_(start) {}

  std::string write() {
    write_value(0, 0);
    return out_.take();
  }

 private:
  std::string_view source_of(const Node& node) const { return text_.substr(node.begin(), node.size()); }

  void newline(std::size_t depth) {
    // Lines end here, so the start handed over is whole lines.
    if (start_ != nullptr && out_.size() >= start_->bytes) {
      start_->take(out_.text());
      start_ = nullptr;
    }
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
    if (is_64_bit_integer(number)) {
      // The text as it stands, but "-0" reads as a double: negative zero.
      out_.put(number == "-0" ? std::string_view("-0.0") : number);
      return;
    }
    text::Decimal decimal = text::Decimal::read(number);
    if (!decimal.is_zero() && !is_exact_as_written(decimal)) {
      const bool negative = decimal.negative;
      decimal = shortest_ != nullptr ? text::Decimal::read(shortest_(number))
                                     : text::shortest_decimal(text::read_double(number));
      decimal.negative = negative;  // underflow to zero keeps the sign
    }
    scratch_.clear();
    decimal.append_readable(scratch_);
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
    decode_string(raw, decoded_);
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
        decode_string(name, decoded.back());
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

  std::string_view text_;
  const std::vector<Node>& nodes_;
  ShortestNumberText shortest_;
  Output out_;
  const PrettyStart* start_;  // until handed over
  std::string scratch_;
  std::string decoded_;
  std::vector<Member> members_;
};

}  // namespace

std::optional<std::string> pretty_response_body(std::string_view body, ShortestNumberText shortest,
                                                std::size_t max_output_size, const PrettyStart* start) {
  if (body.size() > max_pretty_body_size) return std::nullopt;
  std::vector<Node> nodes;
  nodes.reserve(body.size() / 8 + 16);
  NodeTable table(nodes);
  if (!read(body, table)) return std::nullopt;
  const std::size_t expected_size = body.size() + table.layout_bytes();
  if (expected_size > max_output_size) return std::nullopt;
  return FlatWriter(body, nodes, shortest, expected_size, start).write();
}

}  // namespace tarnwick::json
