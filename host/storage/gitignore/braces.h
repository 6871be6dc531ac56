#pragma once
// Brace alternatives in a pattern: "{a,b}" stands for either, groups nest, and "\{",
// "\,", "\}" and anything inside a "[...]" class are plain text. A "}" or "," outside any
// group is plain text too; a "{" that is never closed makes the pattern invalid.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tarnwick::storage::gitignore {

class BracePattern {
 public:
  // Errors name the fault for the user: "unclosed \"{\"".
  static Result<BracePattern> parse(std::string_view pattern);

  struct Size {
    std::size_t patterns = 0;  // how many alternatives
    std::size_t bytes = 0;     // their lengths added up
  };
  // The size of the expansion, worked out without expanding: each figure stops counting
  // just past its cap (at cap + 1), so that a few bytes of nested groups can not make us
  // count for ever. The bytes are exact while the patterns stay within their cap.
  Size expansion_size(std::size_t pattern_cap, std::size_t byte_cap) const;

  // How many patterns the alternatives stand for; stops counting past `cap`.
  std::size_t count_alternatives(std::size_t cap) const;

  // Every alternative, in order ("a{b,c}d" gives "abd", "acd"); escapes are kept.
  std::vector<std::string> expand() const;

 private:
  struct Sequence;
  struct Part {
    std::string text;                // text, or the text before a group
    std::vector<Sequence> choices;   // empty for plain text
  };
  struct Sequence {
    std::vector<Part> parts;
  };
  class Parser;

  struct Caps;
  static Size measure(const Sequence& sequence, const Caps& caps);
  static void expand(const Sequence& sequence, std::size_t part_index, std::string& prefix,
                     std::vector<std::string>& out);

  Sequence root_;
};

}  // namespace tarnwick::storage::gitignore
