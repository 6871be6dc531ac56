// Loads the compiled page module and runs its start operation.
import createPage from "@PAGE_GLUE@";

createPage({ locateFile: () => "@PAGE_WASM@" }).then(
  (page) => page.init(),
  (error) => console.error("Could not load the page module:", error),
);
