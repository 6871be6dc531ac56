// A worker that reads one large result off the page's thread: reading ten megabytes of
// JSON there held the window for a quarter of a second, handing the read value over takes
// a few milliseconds. It takes the result's JSON text as {piece: text} messages, then
// {end: true}, and answers {ok: value} or {error: text}.
"use strict";
const pieces = [];
onmessage = ({ data }) => {
  if (data.piece !== undefined) {
    pieces.push(data.piece);
    return;
  }
  try {
    const text = pieces.join("");
    pieces.length = 0;
    postMessage({ ok: JSON.parse(text) });
  } catch (failure) {
    postMessage({ error: `The command's answer could not be read (${failure}).` });
  }
};
