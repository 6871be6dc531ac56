// The response printer's worker: one body in, its chunks out (printer_worker.cpp). First
// comes the printer's compiled module from the page (or null, and the worker compiles its
// own), then the body in pieces, then the columns of the view. The answer goes back a
// message at a time, each when the page asks for the next, so that the page takes a turn
// for everything else between two; the page ends the worker once the last one has arrived.
//
// The page compiles the module once and hands the same one to every worker: a worker's own
// fresh copy ran its first body on the engine's first, slow tier, three times slower than
// the code a module is compiled to once it has run a while.
importScripts("@PRINTER_GLUE@");

let takeModule;
const printer = new Promise((resolve) => {
  takeModule = resolve;
}).then((compiled) =>
  createPrinter(
    compiled
      ? {
          instantiateWasm(imports, receive) {
            WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
            return {};
          },
        }
      : { locateFile: () => "@PRINTER_WASM@" },
  ),
);
const pieces = [];
let answer = [];

const postNext = () => {
  if (answer.length > 0) postMessage(answer.shift());
};

onmessage = ({ data }) => {
  if (data.module !== undefined) {
    takeModule(data.module);
  } else if (data.piece !== undefined) {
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
