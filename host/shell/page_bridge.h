#pragma once
// The page's one way to reach the host: window.tarnwickHost.invoke(command, args, options)
// returns a promise that resolves with the command's result or rejects with its error
// text. Injected before any page script runs; it keeps its own reference to the message
// handler so page code cannot reroute it.

namespace tarnwick::shell {

// Name of the script-message handler the bridge posts to.
inline constexpr const char* command_message_handler = "tarnwick";

// Each call posts {command, args} with args as JSON text; the host replies with the JSON
// text {"ok": result} or {"error": "text"}, or, for a large result, {"fetch": path}: the
// result's JSON text is then fetched once from that path of the app's own origin
// (answer_store.h says why).
inline constexpr const char* page_bridge_script = R"js((() => {
  'use strict';
  const channel = window.webkit.messageHandlers.tarnwick;
  const post = channel.postMessage.bind(channel);
  const fetchOwn = window.fetch.bind(window);
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  const fetchResult = async (path) => {
    const response = await fetchOwn(path, { cache: 'no-store' });
    if (!response.ok) throw `The command's answer could not be read (HTTP ${response.status}).`;
    return response.json();
  };
  const invoke = async (command, args, options) => {
    const text = JSON.stringify(args === undefined ? {} : args);
    const answer = JSON.parse(await post({ command: String(command), args: text === undefined ? '{}' : text }));
    if (has(answer, 'error')) throw answer.error;
    if (has(answer, 'fetch')) return fetchResult(answer.fetch);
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
