// Lays out a hidden sample once, after the first task, so that the fonts of the URL line and
// of the response block are loaded before a response is shown (font_warm_up.cpp). The
// sample takes its fonts from the page's own rules for the URL line and for a <pre>, as
// the response block does; it is removed once laid out.
"use strict";
setTimeout(() => {
  const sample = document.createElement("div");
  sample.setAttribute("aria-hidden", "true");
  sample.style.cssText = "position: absolute; visibility: hidden; pointer-events: none";
  sample.innerHTML = '<p class="request-url">GET /</p><pre>{}</pre>';
  document.body.append(sample);
  sample.getBoundingClientRect();
  sample.remove();
}, 0);
