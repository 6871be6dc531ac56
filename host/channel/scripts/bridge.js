// The page's one way to reach the host: window.tarnwickHost.invoke(command, args, options)
// returns a promise that resolves with the command's result or rejects with its error
// text. The window injects it before any page script runs and posts to its script-message
// handler; the devserver serves it first in the page's head, and it posts to the devserver
// over HTTP instead. It keeps its own references to what it posts with, so page code cannot
// reroute it. The host puts the path of answer_reader.js and of the devserver's calls in
// place of the names below.
//
// Each call posts {command, args} with args as JSON text; the host replies with the JSON
// text {"ok": result} or {"error": "text"}, or, for a large result, {"kept": id, "pieces":
// count} (answer_store.h says why). The bridge then asks for the pieces in order, posting
// {piece: id, index}, each answered with a piece of the kept text; the next piece is asked
// for before the last is handed on, so one is always on its way. When the reply also names
// a "text" member and the "rest" of the result (long_text.h), the pieces are that member's
// text as it is, and are only joined; otherwise they are the result's JSON text, read by a
// reader of its own that ends with the call.
(() => {
  "use strict";
  const OwnWorker = window.Worker;
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  const inWindow = () => {
    const channel = window.webkit.messageHandlers.tarnwick;
    return channel.postMessage.bind(channel);
  };
  const overHttp = () => {
    const ownFetch = window.fetch.bind(window);
    return async (message) => {
      const response = await ownFetch("@DEVSERVER_CALL@", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(message),
      });
      const text = await response.text();
      if (!response.ok) throw text || `The devserver refused the call (HTTP ${response.status})`;
      return text;
    };
  };
  const post = window.webkit?.messageHandlers?.tarnwick ? inWindow() : overHttp();
  const takePieces = async (kept, pieces, take) => {
    let next = post({ piece: kept, index: 0 });
    for (let index = 0; index < pieces; ++index) {
      const piece = await next;
      if (index + 1 < pieces) next = post({ piece: kept, index: index + 1 });
      take(piece);
    }
  };
  const failureText = (failure) => String(failure && failure.message ? failure.message : failure);
  const readKeptText = ({ kept, pieces, text, rest }) => {
    let joined = "";
    return takePieces(kept, pieces, (piece) => {
      joined += piece;
    }).then(
      () => {
        // Defined, not assigned: a member named __proto__ stays a member, as JSON.parse makes it.
        Object.defineProperty(rest, text, { value: joined, enumerable: true, writable: true, configurable: true });
        return rest;
      },
      (failure) => {
        throw failureText(failure);
      },
    );
  };
  const readKeptJson = ({ kept, pieces }) => new Promise((resolve, reject) => {
    const reader = new OwnWorker("@ANSWER_READER@");
    let settled = false;
    const settle = (outcome, value) => {
      if (settled) return;
      settled = true;
      reader.terminate();
      outcome(value);
    };
    reader.onmessage = ({ data }) => (has(data, "ok") ? settle(resolve, data.ok) : settle(reject, data.error));
    reader.onerror = (event) => {
      event.preventDefault();
      settle(reject, `The command's answer could not be read (${event.message || "its reader did not start"}).`);
    };
    takePieces(kept, pieces, (piece) => reader.postMessage({ piece }))
      .then(() => reader.postMessage({ end: true }))
      .catch((failure) => settle(reject, failureText(failure)));
  });
  const invoke = async (command, args, options) => {
    const text = JSON.stringify(args === undefined ? {} : args);
    const answer = JSON.parse(await post({ command: String(command), args: text === undefined ? "{}" : text }));
    if (has(answer, "error")) throw answer.error;
    if (has(answer, "kept")) return has(answer, "text") ? readKeptText(answer) : readKeptJson(answer);
    return answer.ok;
  };
  Object.defineProperty(window, "tarnwickHost", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
