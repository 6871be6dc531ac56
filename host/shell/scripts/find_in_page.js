// The find bar's search (find_bar.cpp), run in the page in a script world of its own (the
// page's scripts neither see nor disturb it) as the body of an async function. WebKit's own
// find lays out all the text it passes, and a response is laid out only near the viewport
// (bench/app/measurements.md). This one reads the text without layout and lays out only the
// block of the match it selects. It searches the values of text fields as well
// (never of a password field), as the user sees them.
//
// Arguments: `text` to find (case-insensitive); `step` 0 for the match at or after the one
// last selected (so typing on keeps the match in place), 1 for the next, -1 for the previous,
// wrapping around; `most` the matches worth counting. Answers {count, found}: the matches
// (counting may stop once past `most`), and whether one is now selected.
const last = (globalThis.lastFound ??= { node: null, start: 0 });
const pattern = new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"), "gi");
// What the user can see: text, but not in hidden elements or scripts, and the values of text
// fields (a field's own text nodes hold what it was made with, not what it shows). Never the
// value of a password field.
const fields = "textarea, input:is(:not([type]), [type=text i], [type=url i], [type=search i], [type=email i], [type=tel i])";
const walker = document.createTreeWalker(document.body ?? document.documentElement,
  NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
  acceptNode(node) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      return node.matches(fields) && node.checkVisibility({ visibilityProperty: true })
        ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
    }
    const parent = node.parentElement;
    const shown = parent !== null && !parent.closest("textarea, select, script, style, template") &&
      parent.checkVisibility({ visibilityProperty: true });
    return shown ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
  },
});
const textOf = (node) => (node.nodeType === Node.TEXT_NODE ? node.data : node.value);
// A match is [node, start, endNode, end]: it ends in another node when it runs on from one
// chunk of a response into the next.
function* matchesIn(node, data) {
  pattern.lastIndex = 0;
  for (let found = pattern.exec(data); found !== null; found = pattern.exec(data)) {
    yield [node, found.index, node, found.index + found[0].length];
  }
}
// A line longer than a response chunk goes on in the next chunk, with no line break between
// them (one that ends a chunk stands hidden after it). The chunks of a section follow each
// other; the first of a section follows the last of the one before.
const chunkOf = (node) => (node.nodeType === Node.TEXT_NODE ? node.parentElement.closest(".response-chunk") : null);
const nextInLine = (chunk) => {
  const next = chunk.nextElementSibling;
  if (next !== null || !chunk.parentElement.classList.contains("response-section")) return next;
  return chunk.parentElement.nextElementSibling?.firstElementChild ?? null;
};
// The matches that begin at the end of `before` and end in `after`: those wholly in one of
// them are found there.
function* matchesAcross(before, after) {
  if (text.length < 2) return;
  const tail = before.data.slice(Math.max(0, before.data.length - (text.length - 1)));
  const joined = tail + after.data.slice(0, text.length - 1);
  for (const [, start, , end] of matchesIn(before, joined)) {
    if (start < tail.length && end > tail.length) {
      yield [before, before.data.length - tail.length + start, after, end - tail.length];
    }
  }
}
let count = 0;
let first = null, final = null, lastBefore = null, atOrAfter = null, after = null;
// Where a match stands against the last one selected: -1 before, 0 at, 1 after. When
// that one is gone from the page, every match counts as after it.
let passed = last.node === null || !last.node.isConnected;
let previous = null;  // the chunk and text node just searched, when they were a response's
scan: for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
  const chunk = chunkOf(node);
  const across = previous !== null && chunk !== null && nextInLine(previous.chunk) === chunk
    ? matchesAcross(previous.node, node) : [];
  for (const matches of [across, matchesIn(node, textOf(node))]) {
    for (const match of matches) {
      count += 1;
      first ??= match;
      final = match;
      const [startNode, start] = match;
      const place = startNode === last.node ? Math.sign(start - last.start) : passed ? 1 : -1;
      if (place < 0) lastBefore = match;
      if (place >= 0) atOrAfter ??= match;
      if (place > 0) after ??= match;
      // Going forward, the rest only adds to a count already past what is shown.
      if (step >= 0 && count > most && (step === 0 ? atOrAfter : after) !== null) break scan;
    }
  }
  if (node === last.node) passed = true;
  previous = chunk === null ? null : { chunk, node };
}
const chosen = step < 0 ? lastBefore ?? final : step > 0 ? after ?? first : atOrAfter ?? first;
if (chosen === null) return { count, found: false };
const [node, start, endNode, end] = chosen;
last.node = node;
last.start = start;
const reveal = (box) => {
  if (box.top < 0 || box.bottom > innerHeight) scrollBy(0, box.top - (innerHeight - box.height) / 2);
};
if (node.nodeType !== Node.TEXT_NODE) {
  // In a field: the field takes the page's focus (the find bar keeps the keyboard) and
  // selects the match.
  node.focus({ preventScroll: true });
  node.setSelectionRange(start, end);
  reveal(node.getBoundingClientRect());
  return { count, found: true };
}
// A field that had a match gives up the focus, or the selection would be drawn as inactive.
if (document.activeElement?.matches(fields)) document.activeElement.blur();
const range = document.createRange();
range.setStart(node, start);
range.setEnd(endNode, end);
// Centred when out of view. A block the browser skips has no layout for the match: it is
// brought to about where the match stands in it, then, drawn, to the match itself.
const exact = range.getBoundingClientRect();
if (exact.height > 0) {
  reveal(exact);
} else {
  const block = node.parentElement.getBoundingClientRect();
  const top = block.top + block.height * (start / node.data.length);
  reveal({ top, bottom: top, height: 0 });
}
// Selected once drawn: WebKit leaves a selection made in a skipped block unpainted.
return new Promise((answer) => requestAnimationFrame(() => {
  const box = range.getBoundingClientRect();
  if (box.height > 0) reveal(box);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  answer({ count, found: true });
}));
