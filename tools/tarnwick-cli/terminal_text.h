#pragma once
// Texts from project files (names, error texts) printed on one line of a terminal or a
// CI log: a control character in a name must neither break the line layout nor reach the
// terminal as an escape sequence.

#include <string>
#include <string_view>

namespace tarnwick::cli {

// `text` with every C0 and C1 control character and DEL replaced by U+FFFD.
std::string one_line(std::string_view text);

// "27 B", "1.5 KiB", "3.2 MiB".
std::string byte_size(std::size_t bytes);

// "3 ms", "0.4 ms", "1250 ms".
std::string milliseconds(double ms);

}  // namespace tarnwick::cli
