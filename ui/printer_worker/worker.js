// The response printer's worker: one body in, its chunks out (printer_worker.cpp). First
// comes the printer's compiled module from the page (or null, and the worker compiles its
// own), then the body in pieces, then the view's measures and the part of the text wanted,
// which start the printing.
// The answer goes back a message at a time, each made when the page asks for it, so that
// the page takes a turn for everything else between two; the page ends the worker once the
// last one has arrived. Only a large text's first chunk comes unasked, while the rest is
// printing, and stands for the answer to the page's first ask.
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
let printing = null;
let failed = false;

// A failure is told once; the page then draws the body itself.
const postNext = () => {
  printing
    ?.then((module) => {
      const message = module.nextMessage();
      if (message !== null) postMessage(message);
    })
    .catch((error) => {
      if (!failed) postMessage({ failed: String(error) });
      failed = true;
    });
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
    printing = printer.then((module) => {
      module.startPrinting(body, data.columns, data.mostRows, data.part);
      return module;
    });
    postNext();
    postNext();
  }
};
