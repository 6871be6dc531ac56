# Gathers the served page files into PAGE_DIR: the assets get a content hash in their file
# names, the loader, the printer's worker and the document are written with those names
# filled in, and files.txt lists every file.
# Run with -DMODULE_DIR=… -DSOURCE_DIR=… -DWORKER_SOURCE_DIR=… -DPAGE_DIR=….

function(hashed_name file stem extension out)
  file(SHA256 ${file} digest)
  string(SUBSTRING ${digest} 0 16 digest)
  set(${out} ${stem}-${digest}.${extension} PARENT_SCOPE)
endfunction()

# Old hashed files must not linger: the folder holds exactly what files.txt lists.
file(REMOVE_RECURSE ${PAGE_DIR})
file(MAKE_DIRECTORY ${PAGE_DIR}/assets)

hashed_name(${MODULE_DIR}/page.wasm page wasm wasm_name)
hashed_name(${MODULE_DIR}/page.js page js glue_name)
hashed_name(${SOURCE_DIR}/style.css style css style_name)
file(COPY_FILE ${MODULE_DIR}/page.wasm ${PAGE_DIR}/assets/${wasm_name})
file(COPY_FILE ${MODULE_DIR}/page.js ${PAGE_DIR}/assets/${glue_name})
file(COPY_FILE ${SOURCE_DIR}/style.css ${PAGE_DIR}/assets/${style_name})

hashed_name(${MODULE_DIR}/printer.wasm printer wasm printer_wasm_name)
hashed_name(${MODULE_DIR}/printer.js printer js printer_glue_name)
file(COPY_FILE ${MODULE_DIR}/printer.wasm ${PAGE_DIR}/assets/${printer_wasm_name})
file(COPY_FILE ${MODULE_DIR}/printer.js ${PAGE_DIR}/assets/${printer_glue_name})
file(READ ${WORKER_SOURCE_DIR}/worker.js worker)
string(REPLACE "@PRINTER_GLUE@" "/assets/${printer_glue_name}" worker "${worker}")
string(REPLACE "@PRINTER_WASM@" "/assets/${printer_wasm_name}" worker "${worker}")
file(WRITE ${MODULE_DIR}/printer_worker.js "${worker}")
hashed_name(${MODULE_DIR}/printer_worker.js printer-worker js worker_name)
file(COPY_FILE ${MODULE_DIR}/printer_worker.js ${PAGE_DIR}/assets/${worker_name})

file(READ ${SOURCE_DIR}/start.js loader)
string(REPLACE "@PAGE_GLUE@" "/assets/${glue_name}" loader "${loader}")
string(REPLACE "@PAGE_WASM@" "/assets/${wasm_name}" loader "${loader}")
string(REPLACE "@PRINTER_WORKER@" "/assets/${worker_name}" loader "${loader}")
string(REPLACE "@PRINTER_WASM@" "/assets/${printer_wasm_name}" loader "${loader}")
file(WRITE ${MODULE_DIR}/start.js "${loader}")
hashed_name(${MODULE_DIR}/start.js start js start_name)
file(COPY_FILE ${MODULE_DIR}/start.js ${PAGE_DIR}/assets/${start_name})

file(READ ${SOURCE_DIR}/index.html document)
string(REPLACE "@PAGE_START@" "/assets/${start_name}" document "${document}")
string(REPLACE "@PAGE_STYLE@" "/assets/${style_name}" document "${document}")
file(WRITE ${PAGE_DIR}/index.html "${document}")

file(WRITE ${PAGE_DIR}/files.txt
  "index.html\nassets/${start_name}\nassets/${glue_name}\nassets/${wasm_name}\nassets/${style_name}\n"
  "assets/${worker_name}\nassets/${printer_glue_name}\nassets/${printer_wasm_name}\n")
