#pragma once
// Large answers reach the page by a second road. Handed back through the script-message
// reply, an answer's text would be copied three more times in this process (a JavaScript
// string, its serialised form, the message to the web process): a 100 MiB body of control
// bytes is 600 MiB of JSON text, so gigabytes. Instead the channel keeps the text here and
// replies with where to fetch it; the page's fetch over the app scheme streams it to the
// web process straight from this one buffer, whose pages go back as they are served.

#include <gio/gio.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {

// Answers at least this long take the fetch road; smaller ones stay in the reply.
inline constexpr std::size_t fetched_answer_bytes = std::size_t{1} << 20;

// The path under the app's origin where kept answers are served.
inline constexpr std::string_view kept_answer_path = "/__answers/";

// Keeps `text` for one fetch and returns the path to fetch it from. An answer nobody
// fetches is dropped after a while. Main thread only.
std::string keep_answer(std::string text);

struct KeptAnswer {
  GObjectPtr<GInputStream> stream;  // owns the text
  std::size_t size = 0;
};

// Hands over the answer kept at `path` as a stream to serve, and forgets it; nothing when
// there is none. Main thread only.
std::optional<KeptAnswer> take_answer(std::string_view path);

}  // namespace tarnwick::shell
