#include "host/channel/mime_type.h"

#include <array>
#include <utility>

#include "common/text/ascii_case.h"

namespace tarnwick::channel {
namespace {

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
    if (text::ends_with_ignoring_ascii_case(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace tarnwick::channel
