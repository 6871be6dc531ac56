// Response view benchmark, all in one headless Chromium run:
//  1. the time from the host's answer to the drawn response for a 10 MB body, in the real
//     page against the devserver (the answer is scripted, so no network is timed), in a
//     page of its own that is closed before the big bodies below take their memory;
//  2. pretty-printing bodies of 1, 10 and 50 MB: the page's WebAssembly printer against
//     JSON.stringify(JSON.parse(body), null, 2), rounds taken in turn (ours, theirs, ours…)
//     so that a change in the machine's load falls on both; best of N each, wall clock.
// Usage: node bench/editor/run.mjs BENCH_MODULE_JS [ROUNDS] [SIZES_MB] [DRAW_MB]
//   (TARNWICK_DEVSERVER set; SIZES_MB like "1,10,50"; DRAW_MB 0 leaves step 1 out)

import fs from "node:fs";
import { launchBrowser, openPage, startDevserver } from "../../tests/browser/harness.mjs";

const [modulePath, roundsText, sizesText, drawText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const sizes = (sizesText ?? "1,10,50").split(",").filter((text) => text !== "").map(Number);
const drawMegabytes = Number(drawText ?? 10);
const moduleSource = fs.readFileSync(modulePath, "utf8");

// The page step: the body text the response view shows, from the host's answer to the frame
// after it was set; then the same draw with the browser's own pretty form, for scale.
async function answerToDrawn(browser, server) {
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  const body = await page.evaluate((megabytes) => {
    const items = [];
    let size = 0;
    for (let i = 0; size < megabytes * 1e6; i += 1) {
      const item = JSON.stringify({ id: i, name: `Item ${i}`, price: i * 1.25 + 0.01, tags: ["a", "b"], nested: { ok: true } });
      items.push(item);
      size += item.length + 1;
    }
    return `{"items":[${items.join(",")}]}`;
  }, drawMegabytes);
  await page.evaluate(() => {
    document.querySelector("app-root").setAttribute("view", "detail");
    document.querySelector("rest-call-setup").setAttribute("request_data",
      JSON.stringify({ id: "", name: "", method: "GET", domain: "http://127.0.0.1:9", endpoint: "/", body: "" }));
    // The host object is frozen; its answer is read with Response.json(), so that notes
    // when the answer is in the page, a few microtasks before the page's own step runs.
    const json = Response.prototype.json;
    Response.prototype.json = function readAnswer() {
      return json.call(this).then((value) => {
        if (this.url.endsWith("/__devserver/invoke")) window.answeredAt = performance.now();
        return value;
      });
    };
  });
  const drawn = [];
  for (let round = 0; round < rounds; round += 1) {
    await server.scriptResult("send_request", {
      method: "GET", status: 200, statusText: "OK", url: "http://127.0.0.1:9/", headers: [], body,
    });
    const ms = await page.evaluate(() => new Promise((resolve, reject) => {
      const result = document.querySelector("#request-result");
      result.textContent = "";
      window.answeredAt = undefined;
      const observer = new MutationObserver(() => {
        observer.disconnect();
        const setAt = performance.now();
        // The frame after the text is set has been drawn once the next task runs.
        requestAnimationFrame(() => setTimeout(() => {
          if (window.answeredAt === undefined) reject(new Error("the host's answer was not seen"));
          else resolve({ drawn: performance.now() - window.answeredAt, set: setAt - window.answeredAt });
        }));
      });
      observer.observe(result, { childList: true, characterData: true, subtree: true });
      window.postRequest();
    }));
    drawn.push(ms);
  }
  const shownLength = await page.evaluate(() => document.querySelector("#request-result").textContent.length);
  const browserDraw = await page.evaluate(({ body, rounds }) => new Promise((resolve) => {
    const result = document.querySelector("#request-result");
    const times = [];
    const round = () => {
      result.textContent = "";
      const start = performance.now();
      result.textContent = JSON.stringify(JSON.parse(body), null, 2);
      requestAnimationFrame(() => setTimeout(() => {
        times.push(performance.now() - start);
        if (times.length < rounds) round(); else resolve(Math.min(...times));
      }));
    };
    round();
  }), { body, rounds });
  assertNoPageErrors(view);
  await view.context.close();
  drawn.sort((a, b) => a.drawn - b.drawn);
  const median = drawn[Math.floor(drawn.length / 2)];
  console.log(`answer to drawn, ${(body.length / 1e6).toFixed(1)} MB JSON body (best of ${rounds}): ` +
    `${drawn[0].drawn.toFixed(1)} ms (text set after ${drawn[0].set.toFixed(1)} ms), ` +
    `median ${median.drawn.toFixed(1)} ms (set after ${median.set.toFixed(1)} ms)\n` +
    `  ${shownLength} chars shown; the same draw of JSON.parse+stringify: ${browserDraw.toFixed(1)} ms`);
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
  if (drawMegabytes > 0) await answerToDrawn(browser, server);
  if (sizes.length > 0) await prettyPrinting(browser, server);
} finally {
  await browser.close();
  await server.stop();
}
