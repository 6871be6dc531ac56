#pragma once
// A "[...]" class inside a gitignore pattern: "!" or "^" negates, "]" first is a member,
// "a-z" ranges, "\x" escapes, "[:alpha:]" and the other POSIX names. Bytes, not characters,
// and never the "/" that separates path components.

#include <bitset>
#include <cstddef>
#include <string_view>

namespace tarnwick::storage::gitignore {

struct BracketExpression {
  // Index just past the closing "]"; 0 when the class is never closed.
  std::size_t end = 0;
  // False for an unknown POSIX class name: such a pattern matches nothing.
  bool valid = true;
  std::bitset<256> members;

  bool closed() const { return end != 0; }
  bool contains(unsigned char byte) const { return members.test(byte); }
};

// `open` is the index of the "[" in `pattern`.
BracketExpression read_bracket_expression(std::string_view pattern, std::size_t open);

}  // namespace tarnwick::storage::gitignore
