#include "common/variables/references.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::variables {
namespace {

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

}  // namespace

bool is_variable_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

std::size_t find_double_brace(std::string_view text, std::size_t at) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* from = begin + std::min(at, text.size()); from < end;) {
    const void* found = std::memchr(from, '{', static_cast<std::size_t>(end - from));
    if (found == nullptr) break;
    const char* brace = static_cast<const char*>(found);
    if (brace + 1 < end && brace[1] == '{') return static_cast<std::size_t>(brace - begin);
    from = brace + 2;  // the next byte is no brace, so no pair starts there either
  }
  return std::string_view::npos;
}

std::optional<Reference> reference_at(std::string_view text, std::size_t at) {
  std::size_t position = skip_blanks(text, at + 2);
  const std::size_t name_begin = position;
  const bool dynamic = position < text.size() && text[position] == '$';
  if (dynamic) ++position;
  const std::size_t chars_begin = position;
  while (position < text.size() && is_name_char(text[position])) ++position;
  if (position == chars_begin) return std::nullopt;
  const std::size_t name_end = position;
  position = skip_blanks(text, position);
  if (text.substr(position, 2) != "}}") return std::nullopt;
  return Reference{at, position + 2, text.substr(name_begin, name_end - name_begin), dynamic};
}

std::vector<Reference> find_references(std::string_view text) {
  std::vector<Reference> found;
  for_each_reference(text, [&](const Reference& reference) {
    found.push_back(reference);
    return true;
  });
  return found;
}

}  // namespace tarnwick::variables
