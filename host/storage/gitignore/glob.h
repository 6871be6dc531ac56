#pragma once
// One gitignore glob, matched byte for byte against a slash-separated relative path.
// "*", "?" and classes never match "/". A run of two or more "*" that starts a component
// (or is the first wildcard) and is followed by "/" or the end spans components, and such
// a "**/" may also match nothing at all; any other run of "*" is a single "*". A
// backslash takes the next byte literally.

#include <cstddef>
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
  enum class Kind : unsigned char { Literal, AnyByte, Class, Star };
  struct Token {
    Kind kind = Kind::Literal;
    bool spans_slashes = false;     // Star: "**" before "/" or at the end
    bool may_vanish = false;        // Star: "**/" may match nothing, its "/" included
    std::size_t star_ordinal = 0;   // Star: index among the stars, for the failure memo
    std::string literal;            // Literal
    std::size_t class_index = 0;    // Class: index into classes_
  };
  // Cheap shapes that most real lines have; General runs the full matcher.
  enum class Shape : unsigned char { Never, Exact, StarThenLiteral, LiteralThenStar, General };

  class Matcher;

  static Token make_token(Kind kind);
  void compile(std::string_view pattern);
  void add_literal_byte(char byte);
  void add_star(bool spans_slashes, bool may_vanish);
  void choose_shape();

  std::vector<Token> tokens_;
  std::vector<BracketExpression> classes_;
  std::size_t star_count_ = 0;
  Shape shape_ = Shape::General;
  // Literal text every match must start / end with (General), or the whole literal.
  std::string prefix_;
  std::string suffix_;
};

}  // namespace tarnwick::storage::gitignore
