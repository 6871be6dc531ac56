#pragma once
// The shortest decimal digits that read back as the same double, the way
// std::to_chars(value) writes them. Emscripten's C++ library (libc++ 14) has no
// floating-point to_chars, so the page gets the same digits from printf by trying
// precisions until one reads back exactly.

#include <string>

namespace tarnwick::text {

// Scientific form, as to_chars(…, chars_format::scientific): "2.5e+00", "-1e-07".
std::string shortest_scientific(double value);
// Fixed form, as to_chars(…, chars_format::fixed): "2.5", "100000000000000000000".
std::string shortest_fixed(double value);

// The printf way, on every platform (shortest_scientific uses it where to_chars is missing).
std::string shortest_scientific_by_printf(double value);

}  // namespace tarnwick::text
