#pragma once
// The stream a kept answer is served from. WebKit reads a served stream in small pieces
// and copies each on its way to the web process, so an answer of a hundred megabytes would
// otherwise sit in this process twice while it travels. This stream owns the answer's text
// and hands the pages it has already read back to the system as it goes.

#include <gio/gio.h>

#include <string>

#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {

// A readable (and pollable, so WebKit reads it on the main thread without a helper thread)
// stream of `text`, which it owns.
GObjectPtr<GInputStream> answer_stream(std::string text);

}  // namespace tarnwick::shell
