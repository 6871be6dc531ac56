#pragma once
// The page's one way to reach the host, window.tarnwickHost.invoke (scripts/bridge.js), and
// the worker that reads a large answer off the page's thread (scripts/answer_reader.js):
// the window injects the bridge and the devserver serves it, so the page meets one bridge.

#include <span>
#include <string>
#include <string_view>

#include "common/embedded/embedded_file.h"

namespace tarnwick::channel {

// Name of the window's script-message handler the bridge posts to.
inline constexpr const char* command_message_handler = "tarnwick";

// Where the devserver takes the bridge's messages (the window has no such address).
inline constexpr std::string_view devserver_call_path = "/__devserver/invoke";

// Where both shells serve the answer reader, on the page's own origin.
inline constexpr std::string_view answer_reader_path = "/__bridge/answer-reader.js";

// scripts/*.js as built in.
std::span<const EmbeddedFile> embedded_channel_scripts();

// The bridge, with the reader's and the devserver's paths filled in.
std::string bridge_source();

// The answer reader's source.
inline std::string_view answer_reader_source() { return embedded_script(embedded_channel_scripts(), "answer_reader.js"); }

}  // namespace tarnwick::channel
