#pragma once
// The Content-Type a page file is served with, by the window and the devserver alike,
// chosen by its extension.

#include <string_view>

namespace tarnwick::channel {

// "application/wasm" for the page module, "text/html; charset=utf-8" for the document,
// "application/octet-stream" for anything unknown.
std::string_view mime_type_for(std::string_view path);

}  // namespace tarnwick::channel
