#pragma once
// Quoting for a POSIX shell: the printed curl line is pasted into terminals and scripts,
// so no byte of a value may change what the shell does.

#include <string>
#include <string_view>

namespace tarnwick::curl {

// `text` in single quotes, every ' written as '\''. Inside single quotes the shell gives
// every byte (including $, `, \, " and line breaks) its literal meaning; only a NUL byte
// cannot be carried in an argument at all, so callers refuse it first.
std::string shell_quote(std::string_view text);

}  // namespace tarnwick::curl
