// Starts a worker on one body: the body goes over in pieces, the first at once and the
// others one a task (a message channel's turn, which no timer clamping delays), then the
// view's measures and the part wanted, which start the printing. The worker reports every
// message, and a failure to load or run, to the module with the number of the drawing it
// works for. next() asks for the next message after a turn of the page's timers; end()
// stops the pieces and the worker. A worker that has done its job is ended, its memory
// with it; a fresh one is started then and waits, loaded, for the next large answer
// (starting one took longer than printing a megabyte). The first one is started by
// prepare(), when a request is sent. One that fails while it waits is dropped. Every worker
// is handed the printer's module compiled once here (null when that failed: the worker
// then compiles its own), so that each runs code the engine has already made fast.
//
// The body of a function of (deliver), which hands each message on to the module; it
// answers {start, prepare}.
"use strict";
let spare = null;
let compiled = null;
const startWorker = (url, moduleUrl) => {
  compiled ??= fetch(moduleUrl)
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.compile(bytes))
    .catch(() => null);
  const worker = new Worker(url);
  compiled.then((module) => worker.postMessage({ module }));
  return worker;
};
const startSpare = (url, moduleUrl) => {
  const worker = startWorker(url, moduleUrl);
  worker.onerror = (event) => { event.preventDefault(); if (spare === worker) spare = null; };
  spare = worker;
};
const start = (url, moduleUrl, drawing, body, columns, mostRows, part, pieceUnits) => {
  const worker = spare ?? startWorker(url, moduleUrl);
  spare = null;
  let ended = false;
  worker.onmessage = ({ data }) => deliver(drawing, data);
  worker.onerror = (event) => {
    event.preventDefault();
    deliver(drawing, { failed: String(event.message || "the worker did not start") });
  };
  const turns = new MessageChannel();
  let at = 0;
  const sendPiece = () => {
    if (ended) return;
    worker.postMessage({ piece: body.substring(at, at + pieceUnits) });
    at += pieceUnits;
    if (at < body.length) {
      turns.port2.postMessage(null);
      return;
    }
    worker.postMessage({ columns, mostRows, part });
    turns.port1.close();
  };
  turns.port1.onmessage = sendPiece;
  sendPiece();
  return {
    next() { setTimeout(() => { if (!ended) worker.postMessage({ next: true }); }, 0); },
    end() {
      ended = true;
      turns.port1.close();
      worker.terminate();
      if (spare === null) startSpare(url, moduleUrl);
    },
  };
};
const prepare = (url, moduleUrl) => {
  if (spare === null) startSpare(url, moduleUrl);
};
return { start, prepare };
