#pragma once
// UTF-8 checks, repair and writing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::text {

bool is_valid_utf8(std::string_view bytes);

// A byte that continues a character (10xxxxxx): a cut before it would split the character.
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Where the first byte from 0x80 up is at or after `from`, or bytes.size(). Looks at eight
// bytes at a time: most texts we check (response bodies, files) are mostly ASCII.
std::size_t first_non_ascii(std::string_view bytes, std::size_t from = 0);

// Replaces every maximal ill-formed subsequence with U+FFFD; valid text comes back as is.
std::string to_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF, not a surrogate).
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace tarnwick::text
