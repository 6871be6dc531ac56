#pragma once
// The lines of one .gitignore that hold patterns. Blank lines and "#" comments are skipped;
// a leading byte-order mark and the "\r" of CRLF endings are dropped; trailing blanks go
// unless a backslash keeps the last one; a leading "!" marks a re-including line ("\!" and
// "\#" start a pattern with that character).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "host/storage/gitignore/braces.h"

namespace tarnwick::storage::gitignore {

// What one file may compile to, braces expanded: beyond this it is refused rather than
// letting "{a,b}{a,b}..." or a long line repeated by braces eat the machine. Real files
// hold hundreds of patterns and kilobytes; the compiled rules of a file at both bounds
// take some ten megabytes.
inline constexpr std::size_t max_alternatives_per_file = 65536;
inline constexpr std::size_t max_pattern_bytes_per_file = std::size_t{4} << 20;

struct PatternLine {
  std::size_t number = 0;              // 1-based line in the file
  bool reincludes = false;             // the line started with "!"
  std::string_view text;               // the rest of the line, inside the file's text
  std::optional<BracePattern> braces;  // its alternatives, when it has a "{"
};

// The lines point into `file_text`, which must outlive them. Fails on the first line that
// is not a valid pattern, naming it:
// "line 3: unclosed \"{\" in \"src/{a,b\"", and on the line that makes more pattern
// lines than max_alternatives_per_file ("line 70000 takes the file past 65536 patterns"),
// so that a file of millions of short lines is not held line by line.
Result<std::vector<PatternLine>> read_pattern_lines(std::string_view file_text);

}  // namespace tarnwick::storage::gitignore
