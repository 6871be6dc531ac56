/*
 * Looks the path's ending up in a fixed table, ignoring ASCII case, and falls back to a general
 * binary type.
 */
#include "host/shell/mime_type.h"

#include <array>
#include <utility>

namespace tarnwick::shell {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  // Without this check the subtraction below would wrap around for a path shorter than the suffix.
  if (suffix.size() > text.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    // Only the path is lowered, so suffixes must be given in lower case: "LOGO.PNG" matches
    // ".png".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Each extension keeps its dot, so none is the tail of another and their order does not matter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> by_extension{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
}};

}  // namespace

std::string_view mime_type_for(std::string_view path) {
  for (const auto& [extension, type] : by_extension) {
    if (ends_with_ignoring_case(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace tarnwick::shell
