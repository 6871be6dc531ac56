// The response printer's worker: one body in, its chunks out (printer_worker.cpp). The body
// comes in pieces, then the columns of the view. The answer goes back a message at a time,
// each when the page asks for the next, so that the page takes a turn for everything else
// between two; the page ends the worker once the last one has arrived.
importScripts("@PRINTER_GLUE@");

const printer = createPrinter({ locateFile: () => "@PRINTER_WASM@" });
const pieces = [];
let answer = [];

const postNext = () => {
  if (answer.length > 0) postMessage(answer.shift());
};

onmessage = ({ data }) => {
  if (data.piece !== undefined) {
    pieces.push(data.piece);
  } else if (data.next) {
    postNext();
  } else {
    const body = pieces.join("");
    pieces.length = 0;
    printer
      .then((module) => {
        answer = module.printForView(body, data.columns);
        postNext();
        postNext();
      })
      .catch((error) => postMessage({ failed: String(error) }));
  }
};
