#pragma once
// One gitignore glob, matched byte for byte against a slash-separated relative path.
// "*", "?" and classes never match "/". A run of two or more "*" that starts a component
// (or is the first wildcard) and is followed by "/" or the end spans components, and such
// a "**/" may also match nothing at all; any other run of "*" is a single "*". A
// backslash takes the next byte literally.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/storage/gitignore/bracket_expression.h"

namespace tarnwick::storage::gitignore {

class Glob {
 public:
  // `pattern` has its braces expanded already. A class that is never closed, an unknown
  // POSIX class or a trailing lone backslash make a glob that matches nothing, as in git.
  explicit Glob(std::string_view pattern);

  bool matches(std::string_view text) const;

 private:
  // Most lines are a name, "*" and a name, or a name and "*"; they keep one literal and no
  // tokens, which keeps a file of thousands of lines small and quick to build.
  enum class Shape : unsigned char { Never, Exact, StarThenLiteral, LiteralThenStar, General };
  struct Tokens;
  class Matcher;

  Shape shape_ = Shape::Never;
  bool spans_after_literal_ = false;  // LiteralThenStar: the star is a "**"
  std::string literal_;               // Exact: the text; StarThenLiteral: the tail; LiteralThenStar: the head
  std::shared_ptr<const Tokens> tokens_;  // General only
};

}  // namespace tarnwick::storage::gitignore
