// Response view benchmark, all in one headless Chromium run:
//  1. the time from the host's answer to the drawn response for JSON bodies of 1, 10 and
//     50 MB and 10 MiB of plain text, in the real page against the devserver (the answer is
//     scripted, so no network is timed), beside the browser's JSON round trip of the same
//     body, with the longest task; in a page of its own, closed before the printer step;
//  2. pretty-printing bodies of 1, 10 and 50 MB: the page's WebAssembly printer against
//     JSON.stringify(JSON.parse(body), null, 2), rounds taken in turn (ours, theirs, ours…)
//     so that a change in the machine's load falls on both; best of N each, wall clock.
// Usage: node bench/editor/run.mjs BENCH_MODULE_JS [ROUNDS] [SIZES_MB] [DRAW_MB]
//   (TARNWICK_DEVSERVER set; SIZES_MB and DRAW_MB like "1,10,50"; "0" leaves a step out)

import fs from "node:fs";
import { launchBrowser, openPage, startDevserver } from "../../tests/browser/harness.mjs";

const [modulePath, roundsText, sizesText, drawText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const sizes = (sizesText ?? "1,10,50").split(",").filter((text) => text !== "").map(Number);
const drawSizes = (drawText ?? "1,10,50").split(",").filter((text) => text !== "" && text !== "0").map(Number);
const moduleSource = fs.readFileSync(modulePath, "utf8");

// The page step: from the host's answer being in the page to the status line and the first
// screen drawn (two animation frames after the status changed and the result block holds
// its first text), and to the whole body being in the block (aria-busy gone), for JSON
// bodies of each size in DRAW_MB and 10 MiB of plain text; beside it, the page's own
// JSON.stringify(JSON.parse(body), null, 2) of the same body (the browser's native floor),
// and the longest task on the page's thread from the send to a second after drawing, with
// the long tasks of the first round as [ms after the answer, length] (those before the
// answer are the devserver's own reading of it).
async function answerToDrawn(browser, server) {
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  await page.evaluate(() => {
    document.querySelector("app-root").setAttribute("view", "detail");
    document.querySelector("rest-call-setup").setAttribute("request_data",
      JSON.stringify({ id: "", name: "", method: "GET", domain: "http://127.0.0.1:9", endpoint: "/", body: "" }));
    // The host object is frozen; the answer is in the page when it starts reading the
    // reply with Response.json() or, for a large one read in a worker, arrayBuffer(). The
    // reading is then part of the time measured, as in the window's benchmark.
    for (const read of ["json", "arrayBuffer"]) {
      const original = Response.prototype[read];
      Response.prototype[read] = function readAnswer() {
        if (this.url.endsWith("/__devserver/invoke")) window.answeredAt = performance.now();
        return original.call(this);
      };
    }
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
      .observe({ type: "longtask" });
  });
  const cases = drawSizes.map((megabytes) => ({ name: `${megabytes} MB JSON`, megabytes, json: true }));
  cases.push({ name: "10 MiB text", megabytes: 10.48576, json: false });
  console.log(`answer to drawn (median of ${rounds}, ms)`);
  for (const { name, megabytes, json } of cases) {
    await page.evaluate(({ megabytes, json }) => {
      if (!json) {
        window.benchBody = `${"x".repeat(99)}\n`.repeat(megabytes * 1e4);
        return;
      }
      const items = [];
      let size = 0;
      for (let i = 0; size < megabytes * 1e6; i += 1) {
        const item = JSON.stringify({ id: i, name: `Item ${i}`, price: i * 1.25 + 0.01, tags: ["a", "b"], nested: { ok: true } });
        items.push(item);
        size += item.length + 1;
      }
      window.benchBody = `{"items":[${items.join(",")}]}`;
    }, { megabytes, json });
    const results = [];
    for (let round = 0; round < rounds; round += 1) {
      // The answer goes to the devserver from the page, so the body never leaves it.
      await page.evaluate((token) => fetch("/__devserver/script", {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Tarnwick-Token": token },
        body: JSON.stringify({ command: "send_request", result: {
          method: "GET", status: 200, statusText: "OK", url: "http://127.0.0.1:9/", headers: [], body: window.benchBody } }),
      }), server.token);
      results.push(await page.evaluate(() => new Promise((resolve, reject) => {
        const status = document.querySelector("#request-status");
        document.querySelector("#request-result").textContent = "";
        window.answeredAt = undefined;
        window.longTasks.length = 0;
        const result = document.querySelector("#request-result");
        const observer = new MutationObserver(() => {
          if (status.textContent.startsWith("Sending")) return;
          if (result.firstChild === null && result.hasAttribute("aria-busy")) return;
          observer.disconnect();
          requestAnimationFrame(() => requestAnimationFrame(async () => {
            const drawn = performance.now() - window.answeredAt;
            while (result.hasAttribute("aria-busy")) await new Promise((f) => setTimeout(f, 10));
            const complete = performance.now() - window.answeredAt;
            setTimeout(() => {
              if (window.answeredAt === undefined) reject(new Error("the host's answer was not seen"));
              let floor = -1;
              try {
                const start = performance.now();
                JSON.stringify(JSON.parse(window.benchBody), null, 2);
                floor = performance.now() - start;
              } catch { /* not JSON */ }
              const after = window.longTasks.map(([start, length]) => [Math.round(start - window.answeredAt), Math.round(length)]);
              resolve({ drawn, complete, floor, longest: Math.max(0, ...window.longTasks.map(([, length]) => length)), after,
                length: document.querySelector("#request-result").textContent.length });
            }, 1000);
          }));
        });
        observer.observe(status, { childList: true, characterData: true, subtree: true });
        observer.observe(result, { childList: true });
        window.postRequest();
      })));
    }
    const median = (key) => results.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
    const floor = median("floor");
    console.log(`  ${name.padEnd(12)} drawn ${median("drawn").toFixed(0).padStart(6)}  floor ` +
      `${floor >= 0 ? floor.toFixed(0).padStart(6) : "   n/a"}  ratio ${floor > 0 ? (median("drawn") / floor).toFixed(2) : " n/a"}` +
      `  longest task ${median("longest").toFixed(0).padStart(5)}  whole ${median("complete").toFixed(0).padStart(6)}` +
      `  (${results[0].length} chars shown; long tasks [ms after the answer, length] ${JSON.stringify(results[0].after)})`);
  }
  await page.evaluate(() => { window.benchBody = undefined; });
  assertNoPageErrors(view);
  await view.context.close();
}

function assertNoPageErrors(view) {
  if (view.pageErrors.length > 0) throw new Error(`page errors: ${view.pageErrors.join("; ")}`);
}

async function prettyPrinting(browser, server) {
  const view = await openPage(browser, server);
  const { page } = view;
  await page.setContent("<!doctype html><title>pretty-printing benchmark</title>");
  await page.addScriptTag({ content: `${moduleSource}\nwindow.createPrettyBench = createPrettyBench;` });
  await page.evaluate(async () => { window.prettyBench = await window.createPrettyBench(); });
  console.log(`pretty-printing (best of ${rounds}, ms)`);
  for (const megabytes of sizes) {
    const f = await page.evaluate(({ megabytes, rounds }) => {
      const bench = window.prettyBench;
      // A typical API answer: an array of records with text, numbers, flags and nesting.
      const parts = [];
      let size = 0;
      for (let i = 0; size < megabytes * 1e6; i += 1) {
        const part = JSON.stringify({
          id: i, name: `User ${i} \u00e9`, email: `user${i}@example.com`, active: i % 3 === 0,
          score: (i * 37.25) % 1000 + 0.5, ratio: i / 7, tags: ["alpha", "beta", `t${i % 17}`],
          address: { street: `${i} Main Street`, zip: String(10000 + (i % 89999)), geo: [48.1 + i / 1e6, 11.5] },
          note: i % 5 === 0 ? 'quoted "text" with \\ and \n line' : null,
        });
        parts.push(part);
        size += part.length + 1;
      }
      const body = `[${parts.join(",")}]`;
      parts.length = 0;
      const time = (fn) => {
        const start = performance.now();
        const out = fn();
        return [performance.now() - start, out.length];
      };
      let wasmMs = Infinity;
      let nativeMs = Infinity;
      let outputLength = 0;
      let nativeLength = 0;
      for (let round = 0; round < rounds; round += 1) {
        const [ours, oursLength] = time(() => bench.pretty(body));
        const [theirs, theirsLength] = time(() => JSON.stringify(JSON.parse(body), null, 2));
        wasmMs = Math.min(wasmMs, ours);
        nativeMs = Math.min(nativeMs, theirs);
        outputLength = oursLength;
        nativeLength = theirsLength;
      }
      return { megabytes, wasmMs, nativeMs, outputLength, nativeLength, printerMs: bench.printerAloneMs(body, rounds) };
    }, { megabytes, rounds });
    console.log(`  ${String(f.megabytes).padStart(3)} MB  wasm ${f.wasmMs.toFixed(1).padStart(8)}  ` +
      `JSON.parse+stringify ${f.nativeMs.toFixed(1).padStart(8)}  ratio ${(f.wasmMs / f.nativeMs).toFixed(2)}x` +
      `  (printer alone ${f.printerMs.toFixed(1)}; output ${f.outputLength} vs ${f.nativeLength} chars)`);
  }
  assertNoPageErrors(view);
  await view.context.close();
}

const server = await startDevserver();
const browser = await launchBrowser();
try {
  if (drawSizes.length > 0) await answerToDrawn(browser, server);
  if (sizes.length > 0) await prettyPrinting(browser, server);
} finally {
  await browser.close();
  await server.stop();
}
