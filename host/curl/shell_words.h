#pragma once
// Splits a pasted shell command line into its words the way a POSIX shell (bash) would,
// without running anything: blanks and line breaks separate words, "\" + line break joins
// lines, '…', "…" and $'…' quote, a backslash escapes, "#" starts a comment. Nothing is
// expanded: $NAME stays as written. What would make the shell run something else (a
// pipe, a list, a redirection, a command substitution) is refused, naming it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tarnwick::curl {

// A pasted command is a few kilobytes; a body pasted with it rarely more than megabytes.
inline constexpr std::size_t max_pasted_command_size = 16 * 1024 * 1024;

Result<std::vector<std::string>> split_shell_words(std::string_view text);

}  // namespace tarnwick::curl
