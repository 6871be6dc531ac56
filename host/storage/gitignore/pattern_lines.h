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

struct PatternLine {
  std::size_t number = 0;              // 1-based line in the file
  bool reincludes = false;             // the line started with "!"
  std::string_view text;               // the rest of the line, inside the file's text
  std::optional<BracePattern> braces;  // its alternatives, when it has a "{"
};

// The lines point into `file_text`, which must outlive them. Fails on the first line that
// is not a valid pattern, naming it:
// "line 3: unclosed \"{\" in \"src/{a,b\"".
Result<std::vector<PatternLine>> read_pattern_lines(std::string_view file_text);

}  // namespace tarnwick::storage::gitignore
