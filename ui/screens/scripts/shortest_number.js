// Linked into the page and printer modules as a library of imports (response_body.cpp).
//
// The browser's own number formatting gives the shortest digits that read back as the
// same double; the module's libc can only find them by trial, far more slowly. A JSON
// number text goes in, its shortest form comes out (ASCII, at most 25 bytes). A large body
// asks this for tens of thousands of numbers, and for texts this short the emscripten UTF-8
// helpers cost more than the formatting, so the bytes are read and written one by one.
mergeInto(LibraryManager.library, {
  write_shortest_number: function (number, length, out, capacity) {
    let text = "";
    for (let at = 0; at < length; at += 1) text += String.fromCharCode(HEAPU8[number + at]);
    const shortest = String(Number(text));
    const written = Math.min(shortest.length, capacity);
    for (let at = 0; at < written; at += 1) HEAPU8[out + at] = shortest.charCodeAt(at);
    return written;
  },
});
