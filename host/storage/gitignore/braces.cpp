#include "host/storage/gitignore/braces.h"

#include <algorithm>
#include <limits>
#include <string>

#include "host/storage/gitignore/bracket_expression.h"

namespace tarnwick::storage::gitignore {
namespace {

// Deeper nesting than this is certainly not a real ignore rule, and the parser recurses.
constexpr std::size_t max_nesting = 64;

// Arithmetic that stops just past `cap`, which must be below the largest size_t.
std::size_t saturating_multiply(std::size_t a, std::size_t b, std::size_t cap) {
  if (a == 0 || b == 0) return 0;
  if (a > cap / b) return cap + 1;
  return std::min(a * b, cap + 1);
}

std::size_t saturating_add(std::size_t a, std::size_t b, std::size_t cap) {
  if (a > cap || b > cap - a) return cap + 1;
  return a + b;
}

}  // namespace

class BracePattern::Parser {
 public:
  explicit Parser(std::string_view pattern) : pattern_(pattern) {}

  Result<Sequence> parse_all() {
    Sequence root;
    auto done = parse_sequence(root, 0);
    if (!done) return std::move(done).take_error();
    return root;
  }

 private:
  // Reads until the end of the pattern, or (inside a group) until its "," or "}".
  Status parse_sequence(Sequence& sequence, std::size_t depth) {
    sequence.parts.emplace_back();
    while (position_ < pattern_.size()) {
      char byte = pattern_[position_];
      if (depth > 0 && (byte == ',' || byte == '}')) return ok_status();
      if (byte == '{') {
        auto group = parse_group(sequence, depth);
        if (!group) return group;
        continue;
      }
      std::size_t length = plain_length();
      sequence.parts.back().text.append(pattern_.substr(position_, length));
      position_ += length;
    }
    return ok_status();
  }

  Status parse_group(Sequence& sequence, std::size_t depth) {
    ++position_;
    if (depth + 1 > max_nesting) {
      return error("braces nested more than " + std::to_string(max_nesting) + " deep");
    }
    Part& part = sequence.parts.back();
    while (true) {
      part.choices.emplace_back();
      auto inner = parse_sequence(part.choices.back(), depth + 1);
      if (!inner) return inner;
      if (position_ >= pattern_.size()) {
        return error("unclosed \"{\"");
      }
      if (pattern_[position_++] == '}') break;
    }
    sequence.parts.emplace_back();
    return ok_status();
  }

  // Bytes at position_ that are plain text as one unit: an escape pair, a whole class, or one byte.
  std::size_t plain_length() const {
    char byte = pattern_[position_];
    if (byte == '\\') return position_ + 1 < pattern_.size() ? 2 : 1;
    if (byte == '[') {
      BracketExpression bracket = read_bracket_expression(pattern_, position_);
      if (bracket.closed()) return bracket.end - position_;
    }
    return 1;
  }

  std::string_view pattern_;
  std::size_t position_ = 0;
};

Result<BracePattern> BracePattern::parse(std::string_view pattern) {
  auto root = Parser(pattern).parse_all();
  if (!root) return std::move(root).take_error();
  BracePattern result;
  result.root_ = std::move(root).value();
  return result;
}

struct BracePattern::Caps {
  std::size_t patterns;
  std::size_t bytes;
};

// A sequence of parts stands for every way of choosing one alternative per part, so its
// count is the product of the parts' counts; each alternative of a part turns up once for
// every choice in the other parts, which gives the bytes.
BracePattern::Size BracePattern::measure(const Sequence& sequence, const Caps& caps) {
  Size total{1, 0};
  for (const Part& part : sequence.parts) {
    Size own{1, part.text.size()};
    if (!part.choices.empty()) {
      Size choices{0, 0};
      for (const Sequence& choice : part.choices) {
        Size inner = measure(choice, caps);
        choices.patterns = saturating_add(choices.patterns, inner.patterns, caps.patterns);
        choices.bytes = saturating_add(choices.bytes, inner.bytes, caps.bytes);
      }
      own.patterns = choices.patterns;
      own.bytes = saturating_add(saturating_multiply(part.text.size(), choices.patterns, caps.bytes), choices.bytes,
                                 caps.bytes);
    }
    total.bytes = saturating_add(saturating_multiply(total.bytes, own.patterns, caps.bytes),
                                 saturating_multiply(own.bytes, total.patterns, caps.bytes), caps.bytes);
    total.patterns = saturating_multiply(total.patterns, own.patterns, caps.patterns);
  }
  return total;
}

BracePattern::Size BracePattern::expansion_size(std::size_t pattern_cap, std::size_t byte_cap) const {
  return measure(root_, Caps{pattern_cap, byte_cap});
}

std::size_t BracePattern::count_alternatives(std::size_t cap) const {
  return expansion_size(cap, std::numeric_limits<std::size_t>::max() - 1).patterns;
}

void BracePattern::expand(const Sequence& sequence, std::size_t part_index, std::string& prefix,
                          std::vector<std::string>& out) {
  if (part_index == sequence.parts.size()) {
    out.push_back(prefix);
    return;
  }
  const Part& part = sequence.parts[part_index];
  std::size_t mark = prefix.size();
  prefix += part.text;
  if (part.choices.empty()) {
    expand(sequence, part_index + 1, prefix, out);
  } else {
    for (const Sequence& choice : part.choices) {
      std::vector<std::string> inner;
      std::string inner_prefix;
      expand(choice, 0, inner_prefix, inner);
      for (const std::string& alternative : inner) {
        std::size_t before = prefix.size();
        prefix += alternative;
        expand(sequence, part_index + 1, prefix, out);
        prefix.resize(before);
      }
    }
  }
  prefix.resize(mark);
}

std::vector<std::string> BracePattern::expand() const {
  std::vector<std::string> out;
  std::string prefix;
  expand(root_, 0, prefix, out);
  return out;
}

}  // namespace tarnwick::storage::gitignore
