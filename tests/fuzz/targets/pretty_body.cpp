// The readable form of response bodies. For every input: it is produced exactly when the
// body parses; it is what the plain tree printer writes; it reads back to the body's value with keys in byte order and the last repeat
// kept; it is its own readable form; its layout is two blanks per level with no final line
// break. The leading bytes, read as a double, also check the number form on its own, and
// that the page's way to the shortest digits (printf) gives what the host's (to_chars) does.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/json/parse.h"
#include "common/json/pretty_response_body.h"
#include "common/text/shortest_double.h"
#include "json_support.h"

namespace {

using fuzz::require;

// Exponent form exactly below 1e-5 and from 1e16 upwards (by magnitude), always a fraction
// or an exponent, and the text reads back to the same bits.
void check_number_form(double value, std::string_view input) {
  if (!std::isfinite(value)) return;
  // The page has no floating-point to_chars and finds the digits with printf: same text.
  require(tarnwick::text::shortest_scientific_by_printf(value) == tarnwick::text::shortest_scientific(value),
          "printf digits differ from to_chars: " + tarnwick::text::shortest_scientific_by_printf(value) + " vs " +
              tarnwick::text::shortest_scientific(value),
          input);
  std::string text = tarnwick::text::shortest_decimal(value).readable();
  double magnitude = std::fabs(value);
  bool exponent_form = text.find('e') != std::string::npos;
  bool wants_exponent = magnitude != 0 && (magnitude < 1e-5 || magnitude >= 1e16);
  require(exponent_form == wants_exponent, "number in the wrong form: " + text, input);
  require(exponent_form || text.find('.') != std::string::npos, "number without fraction or exponent: " + text, input);
  auto back = tarnwick::json::parse(text);
  require(back.ok() && back->is_number() && back->as_number().kind == tarnwick::json::Number::Kind::Float,
          "number text does not read as a float: " + text, input);
  double read = back->as_number().float_value;
  require(std::memcmp(&read, &value, sizeof value) == 0, "number text reads back different: " + text, input);
}

// Every line is indented by an even number of blanks; nothing trails the last bracket.
bool is_laid_out(const std::string& text) {
  if (text.empty() || text.back() == '\n') return false;
  std::size_t line_start = 0;
  while (line_start <= text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    std::size_t blanks = 0;
    while (line_start + blanks < line_end && text[line_start + blanks] == ' ') ++blanks;
    if (blanks % 2 != 0 || blanks == line_end - line_start) return false;
    line_start = line_end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    check_number_form(value, body);
  }

  auto pretty = tarnwick::json::pretty_response_body(body);
  auto parsed = tarnwick::json::parse(body);
  require(pretty.has_value() == parsed.ok(), "readable form given for a body that does not parse, or refused", body);
  if (!pretty) return 0;
  require(pretty == fuzz::pretty_tree(body), "readable form differs from the tree printer's", body);

  auto reread = tarnwick::json::parse(*pretty);
  require(reread.ok(), "readable form does not parse: " + (reread.ok() ? std::string() : reread.error()), body);
  require(fuzz::same_value(*reread, fuzz::normalised(*parsed)), "readable form holds another value", body);
  require(fuzz::same_value(*reread, fuzz::normalised(*reread)), "readable form keys not in byte order", body);
  auto twice = tarnwick::json::pretty_response_body(*pretty);
  require(twice.has_value() && *twice == *pretty, "readable form is not its own readable form", body);
  require(is_laid_out(*pretty), "readable form badly laid out", body);
  return 0;
}
