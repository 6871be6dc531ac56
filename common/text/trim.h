#pragma once
// Trimming by the Unicode White_Space property (not isspace): U+0085, U+00A0, U+3000 and
// the other wide blanks go too.

#include <string_view>

namespace tarnwick::text {

std::string_view trim_white_space(std::string_view text);

}  // namespace tarnwick::text
