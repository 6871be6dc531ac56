// The response view at any size: large answers printed off the page's thread and drawn in
// chunks with their whole text kept, an older answer's drawing never outliving a newer
// state, the browser's find reaching what is not drawn yet, the time-and-size line, and the
// status line brought into view. Answers are scripted through the devserver, so no network
// is timed.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startNewRequest } from "./page_steps.mjs";

let server;
let browser;
let projectDir;

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  projectDir = await addIgnoredProject(server, "response-project");
});
after(async () => {
  await browser?.close();
  await server?.stop();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

const threadHeldScript = { path: path.join(import.meta.dirname, "thread_held.js") };

// Every printer worker the page starts, and which of them it has ended (one more is started
// to wait for the next large answer whenever one has ended); the bridge's answer readers
// are not counted.
const workerWatch = `(() => {
  const Started = window.Worker;
  window.workers = { started: 0, ended: 0 };
  window.Worker = class extends Started {
    constructor(url, ...rest) {
      super(url, ...rest);
      this.counted = !String(url).includes("answer-reader");
      if (this.counted) window.workers.started += 1;
    }
    terminate() { if (this.counted) window.workers.ended += 1; super.terminate(); }
  };
})();`;

// An editor for a new request in the project, its domain filled in.
async function newRequest(options) {
  const view = await openPage(browser, server, options);
  await view.context.addInitScript(threadHeldScript);
  await view.context.addInitScript(workerWatch);
  await view.goto();
  const { page } = view;
  await startNewRequest(page);
  await page.fill("#domain-input", "http://127.0.0.1:9");
  return view;
}

const answer = (body) => ({ method: "GET", status: 200, statusText: "OK", url: "http://127.0.0.1:9/", headers: [], body });

// Sends and waits for the answer's status line; unless `whole` is false, also until its
// body is wholly drawn (the result block is no longer busy).
async function sendAnswering(page, body, { whole = true, statusText = "OK" } = {}) {
  await server.scriptResult("send_request", { ...answer(body), statusText });
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
  if (whole) await waitUntilDrawn(page);
}

const waitUntilDrawn = (page) =>
  page.waitForFunction(() => !document.querySelector("#request-result").hasAttribute("aria-busy"), null,
    { polling: 50, timeout: 120_000 });

// A JSON answer of about `megabytes` whose keys are in order and whose numbers print as
// they stand, so that the browser's own pretty form is the one expected.
function jsonBody(megabytes, lastName = "last") {
  const items = [];
  let size = 0;
  for (let i = 0; size < megabytes * 1e6; i += 1) {
    const item = JSON.stringify({ id: i, name: `Item ${i} \u00e9`, nested: { ok: i % 2 === 0 }, price: i * 1.25 + 0.01, tags: ["a", "b"] });
    items.push(item);
    size += item.length + 1;
  }
  items.push(JSON.stringify({ id: -1, name: lastName }));
  return `{"items":[${items.join(",")}]}`;
}

const resultText = (page) => page.evaluate(() => document.querySelector("#request-result").textContent);
const chunkCount = (page) => page.evaluate(() => document.querySelectorAll("#request-result .response-chunk").length);

describe("large answers", () => {
  test("10 MB of JSON: drawn in chunks without holding the page, whole as text, typing stays quick", async () => {
    const view = await newRequest();
    const { page } = view;
    const body = jsonBody(10);
    await page.evaluate(() => window.threadHeld.start());
    await sendAnswering(page, body, { whole: false });
    // Busy while the chunks come in, for assistive technology and for tests.
    assert.equal(await page.evaluate(() => document.querySelector("#request-result").getAttribute("aria-busy")), "true");
    await waitUntilDrawn(page);
    // Printing all at once held the page for most of a second; generous against a loaded machine.
    const held = await page.evaluate(() => window.threadHeld.stop());
    assert.ok(held >= 0 && held < 200, `the page was held ${held.toFixed(0)} ms at a time: ` +
      JSON.stringify(await page.evaluate(() => window.threadHeld.holds)));
    assert.deepEqual(await page.evaluate(() => window.workers), { started: 2, ended: 1 });
    const expected = JSON.stringify(JSON.parse(body), null, 2);
    assert.equal(await page.evaluate(() => document.querySelector("#request-status").textContent), "200 OK");
    assert.ok(await chunkCount(page) > 100);
    // Compared in the page: 20 M characters are better not carried out of it twice.
    await page.evaluate((text) => { window.expected = text; }, expected);
    assert.ok(await page.evaluate(() => document.querySelector("#request-result").textContent === window.expected));
    assert.match(await page.locator("#response-timing").textContent(),
      new RegExp(`^(\\d+ ms|\\d+\\.\\d s) \u00b7 ${(Buffer.byteLength(body) / 1e6).toFixed(1)} MB$`));

    // A key typed into the name field while the answer is being drawn: the time from the
    // key's event to the next frame after it was handled.
    await sendAnswering(page, body, { whole: false });
    // The listener is in place before the key is pressed: an evaluate still on its way could
    // arrive after the key and wait for an input that has already happened.
    await page.focus("#request-name-input");
    await page.evaluate(() => {
      const input = document.querySelector("#request-name-input");
      window.keyShown = new Promise((resolve) => {
        input.addEventListener("input", (event) => {
          requestAnimationFrame(() => resolve({ ms: performance.now() - event.timeStamp, value: input.value }));
        }, { once: true });
      });
    });
    await page.keyboard.type("x");
    const typed = await page.evaluate(() => window.keyShown);
    assert.equal(typed.value, "x");
    assert.ok(typed.ms < 100, `a key took ${typed.ms.toFixed(0)} ms to appear`);
    await waitUntilDrawn(page);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  // Nothing of an older answer may appear once a newer state is shown: its worker is ended
  // and the block does not change afterwards.
  test("a newer answer, a save, an error or leaving the editor ends an older answer's drawing", async () => {
    const view = await newRequest();
    const { page } = view;
    await page.fill("#request-name-input", "Cancelled");
    const large = jsonBody(6, "older-answer");
    const sendLarge = async () => {
      await sendAnswering(page, large, { whole: false });
      assert.equal(await page.evaluate(() => document.querySelector("#request-result").getAttribute("aria-busy")), "true");
    };
    // Records every later change of the block, and answers them after the older worker has
    // surely had time to finish: it takes about a second for this body.
    const changesAfter = () => page.evaluate(() => new Promise((resolve) => {
      const result = document.querySelector("#request-result");
      const changes = [];
      const observer = new MutationObserver((records) => changes.push(...records.map((r) => r.type)));
      observer.observe(result, { childList: true, characterData: true, subtree: true, attributes: true });
      setTimeout(() => { observer.disconnect(); resolve(changes); }, 3000);
    }));
    const state = () => page.evaluate(() => {
      const result = document.querySelector("#request-result");
      return { text: result.textContent, busy: result.hasAttribute("aria-busy"),
        section: document.querySelector("#request-response").className, workers: window.workers };
    });
    const blankedAfterWorkers = (count) => ({ text: "", busy: false,
      section: "request-response request-response-empty", workers: { started: count + 1, ended: count } });

    await sendLarge();
    await sendAnswering(page, '{"b":1,"a":2}', { statusText: "Newer" });
    assert.deepEqual(await changesAfter(), []);
    assert.deepEqual(await state(), { text: '{\n  "a": 2,\n  "b": 1\n}', busy: false, section: "request-response",
      workers: { started: 2, ended: 1 } });

    await sendLarge();
    await page.getByRole("button", { name: "Save request" }).click();
    await page.locator("#request-status", { hasText: "Request saved." }).waitFor();
    assert.deepEqual(await changesAfter(), []);
    assert.deepEqual(await state(), blankedAfterWorkers(2));

    // A failed call leaves an answer that was whole as it was, but not the part of one.
    await sendLarge();
    await server.scriptError("send_request", "HTTP request failed: refused");
    await page.getByRole("button", { name: "Send request" }).click();
    await page.locator("#request-status", { hasText: "refused" }).waitFor();
    assert.deepEqual(await changesAfter(), []);
    assert.deepEqual(await state(), blankedAfterWorkers(3));

    await sendLarge();
    await page.evaluate(() => window.discardAndShowRequestPicker());
    await page.locator(".request-card").first().waitFor();
    await page.waitForFunction(() => window.workers.ended === 4, null, { polling: 50, timeout: 60_000 });
    assert.equal(await page.evaluate(() => document.body.textContent.includes("older-answer")), false);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("plain-text bodies around chunk edges come back whole", async () => {
    const view = await newRequest();
    const { page } = view;
    const line = "x".repeat(99);
    const cases = {
      "lines of 100": `${line}\n`.repeat(3000),
      "one line, no break": "y".repeat(200_000),
      "blank lines and CRLF": `${line}\r\n\n\n${"z".repeat(40_000)}\n\n`.repeat(6),
      "pairs beyond U+FFFF": "\u{1F600}a".repeat(70_000),
      "pairs beyond U+FFFF, printed by the worker": "\u{1F600}a\r\n".repeat(300_000),
      "not JSON after JSON": `[${"1,".repeat(60_000)}1] trailing`,
    };
    for (const [name, body] of Object.entries(cases)) {
      await sendAnswering(page, body);
      assert.ok(await chunkCount(page) > 1, name);
      const shown = await page.evaluate(() => JSON.stringify(document.querySelector("#request-result").textContent));
      assert.equal(shown, JSON.stringify(body), name);
    }
    // Pretty JSON, made into page strings a chunk at a time from its bytes: one byte a
    // character, and UTF-8 with chunks that start inside a line of U+FEFF (which a UTF-8
    // decoder must not drop as a byte order mark), in the worker and on the page. Arrays of
    // strings print as the browser's own.
    const printed = {
      "accented letters": Array.from({ length: 40_000 }, (_, i) => `\u00e9t\u00e9 ${i}`),
      "characters of two, three and four bytes": [`${"\uFEFF".repeat(100_000)}\u00e9\u20ac\u{1F600}`, "\u{1F600}".repeat(30_000)],
      "the same, drawn by the page itself": [`${"\uFEFF".repeat(40_000)}\u{1F600}`],
    };
    for (const [name, value] of Object.entries(printed)) {
      await sendAnswering(page, JSON.stringify(value));
      assert.ok(await chunkCount(page) > 1, name);
      const pretty = JSON.stringify(value, null, 2);
      const shown = await page.evaluate(() => document.querySelector("#request-result").textContent);
      let differsAt = 0;
      while (differsAt < pretty.length && shown[differsAt] === pretty[differsAt]) differsAt += 1;
      assert.ok(shown === pretty, `${name}: ${shown.length} of ${pretty.length} characters, first difference at ${differsAt}`);
    }
    // Selecting all of the block and copying gives the text: the line breaks between chunks
    // are hidden, so a copy has each of them once.
    await sendAnswering(page, cases["lines of 100"]);
    const copy = await page.evaluate(async () => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector("#request-result"));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
      return getSelection().toString();
    });
    // (A copy leaves out the text's last line break, as it does from any block.)
    assert.equal(copy, cases["lines of 100"].slice(0, -1));
    // The window's own copy of a selection in the block gives the block's text: the browser's
    // would break a line longer than a chunk at every chunk's end. A selection that reaches
    // outside the block is left to the browser.
    const body = `${"a".repeat(100)}\n${"b".repeat(150_000)}\n${"c".repeat(100)}\n`;
    await sendAnswering(page, body);
    assert.ok(await chunkCount(page) > 3);
    const copied = await page.evaluate(() => {
      const copyOf = (range) => {
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        const clipboardData = new DataTransfer();
        const event = new ClipboardEvent("copy", { clipboardData, bubbles: true, cancelable: true });
        document.activeElement.dispatchEvent(event);
        return [event.defaultPrevented, clipboardData.getData("text/plain")];
      };
      const result = document.querySelector("#request-result");
      const whole = document.createRange();
      whole.selectNodeContents(result);
      const chunks = result.querySelectorAll(".response-chunk");
      const across = document.createRange();
      across.setStart(chunks[1].firstChild, chunks[1].firstChild.length - 5);
      across.setEnd(chunks[2].firstChild, 5);
      const outside = document.createRange();
      outside.setStart(document.querySelector("#request-status").firstChild, 0);
      outside.setEnd(chunks[0].firstChild, 3);
      return { whole: copyOf(whole), across: copyOf(across), outside: copyOf(outside)[0] };
    });
    assert.deepEqual(copied.whole, [true, body]);
    assert.deepEqual(copied.across, [true, "b".repeat(10)]);
    assert.equal(copied.outside, false);
    // A small body stays one text node.
    await sendAnswering(page, "small");
    assert.equal(await chunkCount(page), 0);
    assert.equal(await resultText(page), "small");
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("JSON whose pretty form would dwarf the body is shown as received", async () => {
    const view = await newRequest();
    const { page } = view;
    // 126 levels around a long flat array: each of its items would be indented by 252 blanks.
    const deep = `${"[".repeat(125)}[${"0,".repeat(600_000)}0]${"]".repeat(125)}`;
    await sendAnswering(page, deep);
    assert.equal(await page.evaluate(() => document.querySelector("#request-result").textContent.length), deep.length);
    assert.ok(await page.evaluate((body) => document.querySelector("#request-result").textContent === body, deep));
    // The same nesting around a short array is printed.
    await sendAnswering(page, `${"[".repeat(125)}[0,0]${"]".repeat(125)}`);
    assert.ok((await resultText(page)).includes(`\n${" ".repeat(252)}0,\n`));
    await view.context.close();
  });

  test("a text too tall to lay out is shown a part at a time, with notes that step through it", async () => {
    const view = await newRequest();
    const { page } = view;
    // Three million lines: more than a browser lays out in one block at any usual font.
    const body = `[${"0,".repeat(2_999_999)}0]`;
    await sendAnswering(page, body);
    const lines = JSON.stringify(JSON.parse(body), null, 2).split("\n");
    await page.evaluate((all) => { window.lines = all; }, lines);
    const notes = () => page.evaluate(() => [...document.querySelectorAll(".response-part")].map((note) => ({
      hidden: note.hidden,
      text: note.querySelector("p")?.textContent,
      buttons: [...note.querySelectorAll("button")].map((button) => `${button.textContent}${button.disabled ? " (disabled)" : ""}`),
    })));
    // Which lines a note says are shown, checked against the block's text.
    const shownLines = async () => {
      const [above, below] = await notes();
      assert.deepEqual(below, above);
      const pattern = /^Part ([\d,]+) of ([\d,]+) is shown: lines ([\d,]+)\u2013([\d,]+) of ([\d,]+)\. The whole text is too long to lay out at once, so find and copy reach this part only\.$/;
      assert.match(above.text ?? "", pattern, JSON.stringify(above));
      const [part, parts, first, last, total] = above.text.match(pattern).slice(1).map((n) => Number(n.replaceAll(",", "")));
      assert.equal(total, lines.length);
      assert.ok(await page.evaluate(([from, to]) =>
        document.querySelector("#request-result").textContent === window.lines.slice(from - 1, to).join("\n"), [first, last]));
      // The block stays well inside what the browser lays out, so its end can be scrolled to.
      assert.ok(await page.evaluate(() => document.querySelector("#request-result").scrollHeight < 2 ** 25));
      return { part, parts, first, last, buttons: above.buttons };
    };
    const first = await shownLines();
    assert.ok(first.parts >= 2 && first.parts <= 4, `${first.parts} parts`);
    assert.deepEqual(first.buttons, ["Previous part (disabled)", "Next part"]);
    assert.equal(first.first, 1);

    // Steps on with the button of the note above or below, and waits for the part to be drawn.
    const next = async (note, part) => {
      await page.locator(note).getByRole("button", { name: "Next part" }).click();
      await page.waitForFunction((wanted) => document.querySelector("#response-part p").textContent.startsWith(`Part ${wanted} `),
        part);
      await waitUntilDrawn(page);
    };
    await next("#response-part-end", 2);
    const second = await shownLines();
    assert.deepEqual([second.part, second.first], [2, first.last + 1]);
    // The part is read from its start.
    assert.ok(await page.evaluate(() => document.querySelector("#response-part").getBoundingClientRect().top >= 0));
    for (let part = 3; part <= first.parts; part += 1) await next("#response-part", part);
    const last = await shownLines();
    assert.deepEqual([last.last, last.buttons], [lines.length, ["Previous part", "Next part (disabled)"]]);
    await page.locator("#response-part").getByRole("button", { name: "Previous part" }).click();
    await page.waitForFunction((part) => document.querySelector("#response-part p").textContent.startsWith(`Part ${part} `),
      last.part - 1);
    await waitUntilDrawn(page);
    assert.equal((await shownLines()).part, last.part - 1);

    // A save blanks the notes with the rest of the view; so does a short answer.
    await page.fill("#request-name-input", "Parts");
    await page.getByRole("button", { name: "Save request" }).click();
    await page.locator("#request-status", { hasText: "Request saved." }).waitFor();
    assert.deepEqual((await notes()).map((note) => note.hidden), [true, true]);
    await sendAnswering(page, body);
    assert.equal((await notes())[0].hidden, false);
    await sendAnswering(page, "[1]");
    assert.deepEqual((await notes()).map((note) => [note.hidden, note.text]), [[true, undefined], [true, undefined]]);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("the browser's find reaches text that is not drawn yet", async () => {
    const view = await newRequest();
    const { page } = view;
    await sendAnswering(page, jsonBody(1, "needle-near-the-end"));
    const found = await page.evaluate(() => {
      const last = [...document.querySelectorAll("#request-result .response-chunk")].at(-1);
      const drawnBefore = last.getBoundingClientRect().top < innerHeight;
      return { drawnBefore, found: window.find("needle-near-the-end"), at: getSelection().toString() };
    });
    assert.deepEqual(found, { drawnBefore: false, found: true, at: "needle-near-the-end" });
    // The match is scrolled to.
    assert.ok(await page.evaluate(() => {
      const box = getSelection().getRangeAt(0).getBoundingClientRect();
      return box.top >= 0 && box.bottom <= innerHeight;
    }));
    await view.context.close();
  });
});

describe("time and size, and feedback in view", () => {
  test("the time-and-size line follows each answer and is blanked by a save", async () => {
    const view = await newRequest();
    const { page } = view;
    const timing = () => page.locator("#response-timing").textContent();
    await sendAnswering(page, '{"greeting":"hello","items":[1,2,3]}');
    assert.match(await timing(), /^\d+ ms \u00b7 36 B$/);
    await sendAnswering(page, "\u00e9".repeat(1500));
    assert.match(await timing(), /^\d+ ms \u00b7 3\.0 kB$/);
    await page.fill("#request-name-input", "Timed");
    await page.getByRole("button", { name: "Save request" }).click();
    await page.locator("#request-status", { hasText: "Request saved." }).waitFor();
    assert.equal(await timing(), "");
    assert.equal(await page.locator("#response-timing").isVisible(), false);
    // A host error leaves the last answer's line as it was.
    await sendAnswering(page, "[]");
    const before = await timing();
    await server.scriptError("send_request", "HTTP request failed: refused");
    await page.getByRole("button", { name: "Send request" }).click();
    await page.locator("#request-status", { hasText: "refused" }).waitFor();
    assert.equal(await timing(), before);
    await view.context.close();
  });

  test("the status line is scrolled into view after Send, a save and an error, and only then", async () => {
    const view = await newRequest({ width: 800, height: 600 });
    const { page } = view;
    // A long form: the status line lies below the fold.
    for (let row = 0; row < 8; row += 1) await page.getByRole("button", { name: "Add header" }).click();
    for (let row = 0; row < 8; row += 1) {
      await page.fill(`#header-key-input-${row}`, `X-Row-${row}`);
      await page.fill(`#header-value-input-${row}`, `${row}`);
    }
    await page.fill("#request-name-input", "Long form");
    const statusInView = () => page.evaluate(() => {
      const box = document.querySelector("#request-status").getBoundingClientRect();
      return box.height > 0 && box.top >= 0 && box.bottom <= innerHeight;
    });
    const toTop = () => page.evaluate(() => new Promise((resolve) => {
      scrollTo(0, 0);
      requestAnimationFrame(() => resolve(scrollY));
    }));
    const press = (name) => page.evaluate((label) => {
      [...document.querySelectorAll("button")].find((button) => button.textContent === label).click();
    }, name);

    await toTop();
    await server.scriptResult("send_request", answer("{}"));
    await press("Send request");
    await page.locator("#request-status", { hasText: "200 OK" }).waitFor();
    assert.ok(await statusInView(), "after Send");

    await toTop();
    await press("Save request");
    await page.locator("#request-status", { hasText: "Request saved." }).waitFor();
    assert.ok(await statusInView(), "after a save");

    await toTop();
    await server.scriptError("send_request", "HTTP request failed: refused");
    await press("Send request");
    await page.locator("#request-status", { hasText: "refused" }).waitFor();
    assert.ok(await statusInView(), "after an error");

    // Already in view: the page does not move.
    const still = await page.evaluate(() => scrollY);
    await server.scriptResult("send_request", answer("[]"));
    await press("Send request");
    await page.locator("#request-status", { hasText: "200 OK" }).waitFor();
    assert.equal(await page.evaluate(() => scrollY), still);
    await view.context.close();
  });
});
