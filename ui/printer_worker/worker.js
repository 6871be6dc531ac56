// The response printer's worker: one body in, its chunks out (printer_worker.cpp). The body
// comes in pieces, then the columns of the view; the page ends the worker once the last
// chunk has arrived.
importScripts("@PRINTER_GLUE@");

const printer = createPrinter({ locateFile: () => "@PRINTER_WASM@" });
const pieces = [];

onmessage = ({ data }) => {
  if (data.piece !== undefined) {
    pieces.push(data.piece);
    return;
  }
  const body = pieces.join("");
  pieces.length = 0;
  printer
    .then((module) => module.printForView(body, data.columns))
    .catch((error) => postMessage({ failed: String(error) }));
};
