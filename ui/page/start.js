// Loads the compiled page module and runs its start operation. The module's code is
// fetched and compiled while its script loads, rather than after it.
const compiled = fetch("@PAGE_WASM@")
  .then((response) => response.arrayBuffer())
  .then((bytes) => WebAssembly.compile(bytes));

import("@PAGE_GLUE@")
  .then(({ default: createPage }) =>
    createPage({
      // The response view prints large bodies in this worker, off the page's thread.
      printerWorker: "@PRINTER_WORKER@",
      printerModule: "@PRINTER_WASM@",
      instantiateWasm(imports, receive) {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => console.error("Could not load the page module:", error));
        return {};
      },
    }),
  )
  .then((page) => page.init(), (error) => console.error("Could not load the page module:", error));
