#pragma once
// The Content-Type the window is told for a page file, chosen by its extension.

#include <string_view>

namespace tarnwick::shell {

// "application/wasm" for the page module, "text/html; charset=utf-8" for the document,
// "application/octet-stream" for anything unknown.
std::string_view mime_type_for(std::string_view path);

}  // namespace tarnwick::shell
