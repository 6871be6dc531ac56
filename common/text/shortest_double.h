#pragma once
// Doubles read from and written as decimal text. The shortest digits that read back as the
// same double are taken the way std::to_chars(value) writes them. Emscripten's C++ library
// (libc++ 14) has no floating-point to_chars, so the page gets the same digits from printf
// by trying precisions until one reads back exactly.

#include <string>
#include <string_view>

#include "common/text/decimal.h"

namespace tarnwick::text {

// Scientific form, as to_chars(…, chars_format::scientific): "2.5e+00", "-1e-07".
std::string shortest_scientific(double value);
// Fixed form, as to_chars(…, chars_format::fixed): "2.5", "100000000000000000000".
std::string shortest_fixed(double value);
// The shortest digits of `value` with their exponent.
Decimal shortest_decimal(double value);

// The printf way, on every platform (shortest_scientific uses it where to_chars is missing).
std::string shortest_scientific_by_printf(double value);

// The double nearest to a number's text (JSON's form), whatever the process locale.
double read_double(std::string_view number);

}  // namespace tarnwick::text
