#pragma once
// The page's one way to reach the host, window.tarnwickHost.invoke (scripts/bridge.js), and
// the worker that reads a large answer off the page's thread (scripts/answer_reader.js).

#include <string>
#include <string_view>

#include "host/shell/embedded_file.h"

namespace tarnwick::shell {

// Name of the script-message handler the bridge posts to.
inline constexpr const char* command_message_handler = "tarnwick";

// Where the app's origin serves the answer reader below.
inline constexpr std::string_view answer_reader_path = "/__bridge/answer-reader.js";

// The bridge as injected, with the reader's path filled in.
inline std::string page_bridge_source() {
  constexpr std::string_view hole = "@ANSWER_READER@";
  std::string script(shell_script("bridge.js"));
  script.replace(script.find(hole), hole.size(), answer_reader_path);
  return script;
}

}  // namespace tarnwick::shell
