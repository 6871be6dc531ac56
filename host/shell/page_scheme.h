#pragma once
// Serves the embedded page files to the window over the app's own scheme, at exactly their
// paths; any other path is answered 404.

#include <webkit2/webkit2.h>

#include <span>

#include "host/shell/embedded_file.h"

namespace tarnwick::shell {

// The policy sent with every page file: scripts, styles, images and connections only from
// the app's own scheme, so nothing from the network is ever loaded into the window.
// Inline handlers, run-time compiled code and WebAssembly stay allowed: the page needs them.
inline constexpr const char* page_content_security_policy =
    "default-src tarnwick:; "
    "script-src tarnwick: 'unsafe-inline' 'unsafe-eval' 'wasm-unsafe-eval'; "
    "style-src tarnwick: 'unsafe-inline'; "
    "img-src tarnwick: data: blob:; "
    "font-src tarnwick: data:; "
    "connect-src tarnwick:; "
    "frame-src tarnwick:; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action tarnwick:";

// Registers the scheme on `context` and answers it from `files` (which must outlive it).
void serve_page_files(WebKitWebContext* context, std::span<const EmbeddedFile> files);

}  // namespace tarnwick::shell
