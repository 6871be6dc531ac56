#include "host/http/http_token.h"

#include <algorithm>

#include "common/text/ascii_case.h"

namespace tarnwick::http {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return kMarks.find(c) != std::string_view::npos;
}

// The empty check is needed because all_of is true for an empty range.
bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char); }

std::string lower_case_ascii(std::string_view text) { return text::ascii_lower(text); }

}  // namespace tarnwick::http
