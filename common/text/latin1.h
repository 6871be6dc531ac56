#pragma once
// Text as one byte per character, for handing large texts to a byte decoder: the page's
// windows-1252 decoder turns such bytes into a string about twice as fast as its UTF-8
// decoder turns the same text, and gives a string of one byte per character.

#include <string>

namespace tarnwick::text {

// When every character of the UTF-8 `text` is in U+0000–U+007F or U+00A0–U+00FF, the code
// points windows-1252 maps bytes back to unchanged, rewrites it in place as those single
// bytes and returns true. Otherwise (U+0080–U+009F, anything from U+0100, or bytes that are
// not well-formed UTF-8) returns false and leaves it untouched.
bool recode_as_windows_1252(std::string& text);

}  // namespace tarnwick::text
