#pragma once
// The desktop clipboard, for the page's "Copy" actions: a web view's own clipboard access
// depends on its settings and a user gesture, the toolkit's does not.

#include <string_view>

#include "common/result.h"

namespace tarnwick::shell {

// Owns the CLIPBOARD selection with `text` until something else is copied. Main thread only.
Status copy_to_gtk_clipboard(std::string_view text);

}  // namespace tarnwick::shell
