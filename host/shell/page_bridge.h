#pragma once
// The page's one way to reach the host: window.tarnwickHost.invoke(command, args, options)
// returns a promise that resolves with the command's result or rejects with its error
// text. Injected before any page script runs; it keeps its own reference to the message
// handler so page code cannot reroute it.

namespace tarnwick::shell {

// Name of the script-message handler the bridge posts to.
inline constexpr const char* command_message_handler = "tarnwick";

// Each call posts {command, args} with args as JSON text; the host replies with the JSON
// text {"ok": result} or {"error": "text"}.
inline constexpr const char* page_bridge_script = R"js((() => {
  'use strict';
  const channel = window.webkit.messageHandlers.tarnwick;
  const post = channel.postMessage.bind(channel);
  const invoke = async (command, args, options) => {
    const text = JSON.stringify(args === undefined ? {} : args);
    const answer = JSON.parse(await post({ command: String(command), args: text === undefined ? '{}' : text }));
    if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw answer.error;
    return answer.ok;
  };
  Object.defineProperty(window, 'tarnwickHost', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";

}  // namespace tarnwick::shell
