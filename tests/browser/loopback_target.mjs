// Loopback servers for the page to send to: only 127.0.0.1, on a port the system picks.

import http from "node:http";

// Starts `listener` (an http or net server) on a free loopback port; answers its origin.
export function listenOnLoopback(listener) {
  return new Promise((resolve) => listener.listen(0, "127.0.0.1", () => resolve(`http://127.0.0.1:${listener.address().port}`)));
}

// An HTTP server whose `answer(request, response, body)` runs once a request's body (a
// Buffer) has arrived whole: { origin, close() }.
export async function startTarget(answer) {
  const listener = http.createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => answer(request, response, Buffer.concat(chunks)));
  });
  const origin = await listenOnLoopback(listener);
  return { origin, close: () => new Promise((resolve) => listener.close(resolve)) };
}
