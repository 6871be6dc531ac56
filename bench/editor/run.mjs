// Response view benchmark, all in one headless Chromium run:
//  1. pretty-printing bodies of 1, 10 and 50 MB: the page's WebAssembly printer against
//     JSON.stringify(JSON.parse(body), null, 2) (best of N rounds each, wall clock);
//  2. the time from the host's answer to the drawn response for a 10 MB body, in the real
//     page against the devserver (the answer is scripted, so no network is timed).
// Usage: node bench/editor/run.mjs BENCH_MODULE_JS [ROUNDS]   (TARNWICK_DEVSERVER set)

import fs from "node:fs";
import { launchBrowser, openPage, startDevserver } from "../../tests/browser/harness.mjs";

const [modulePath, roundsText, sizesText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const sizes = (sizesText ?? "1,10,50").split(",").map(Number);
const moduleSource = fs.readFileSync(modulePath, "utf8");

const server = await startDevserver();
const browser = await launchBrowser();
try {
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  await page.addScriptTag({ content: `${moduleSource}\nwindow.createPrettyBench = createPrettyBench;` });

  await page.evaluate(async () => { window.prettyBench = await window.createPrettyBench(); });
  console.log(`pretty-printing (best of ${rounds}, ms)`);
  for (const megabytes of sizes) {
    const f = await page.evaluate(({ megabytes, rounds }) => {
    const bench = window.prettyBench;
    // A typical API answer: an array of records with text, numbers, flags and nesting.
    const makeBody = (megabytes) => {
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
      return `[${parts.join(",")}]`;
    };
    const best = (fn) => {
      let fastest = Infinity;
      for (let r = 0; r < rounds; r += 1) {
        const start = performance.now();
        fn();
        fastest = Math.min(fastest, performance.now() - start);
      }
      return fastest;
    };
    const body = makeBody(megabytes);
    const ours = bench.pretty(body);
    const native = JSON.stringify(JSON.parse(body), null, 2);
    return {
      megabytes,
      wasmMs: best(() => bench.pretty(body)),
      nativeMs: best(() => JSON.stringify(JSON.parse(body), null, 2)),
      codersMs: best(() => new TextDecoder().decode(new TextEncoder().encode(body + body.slice(0, body.length / 2)))),
      outputLength: ours.length,
      nativeLength: native.length,
    };
    }, { megabytes, rounds });
    console.log(`  ${String(f.megabytes).padStart(3)} MB  wasm ${f.wasmMs.toFixed(1).padStart(8)}  ` +
      `JSON.parse+stringify ${f.nativeMs.toFixed(1).padStart(8)}  ratio ${(f.wasmMs / f.nativeMs).toFixed(2)}x` +
      `  (UTF-8 coders alone ~${f.codersMs.toFixed(1)}; output ${f.outputLength} vs ${f.nativeLength} chars)`);
  }

  // Answer to drawn: a scripted send_request answer with a 10 MB JSON body.
  const body = await page.evaluate(() => {
    const items = [];
    let size = 0;
    for (let i = 0; size < 10e6; i += 1) {
      const item = JSON.stringify({ id: i, name: `Item ${i}`, price: i * 1.25 + 0.01, tags: ["a", "b"], nested: { ok: true } });
      items.push(item);
      size += item.length + 1;
    }
    return `{"items":[${items.join(",")}]}`;
  });
  const drawn = [];
  await page.evaluate(() => {
    document.querySelector("app-root").setAttribute("view", "detail");
    document.querySelector("rest-call-setup").setAttribute("request_data",
      JSON.stringify({ id: "", name: "", method: "GET", domain: "http://127.0.0.1:9", endpoint: "/", body: "" }));
    // Notes when the host's answer reaches the page, before the page's own step runs.
    const invoke = window.tarnwickHost.invoke;
    window.tarnwickHost.invoke = (...args) => invoke(...args).then((value) => {
      window.answeredAt = performance.now();
      return value;
    });
  });
  for (let round = 0; round < rounds; round += 1) {
    await server.scriptResult("send_request", {
      method: "GET", status: 200, statusText: "OK", url: "http://127.0.0.1:9/", headers: [], body,
    });
    const ms = await page.evaluate(() => new Promise((resolve) => {
      const result = document.querySelector("#request-result");
      result.textContent = "";
      const observer = new MutationObserver(() => {
        observer.disconnect();
        // The frame after the text is set has been drawn once the next task runs.
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.answeredAt)));
      });
      observer.observe(result, { childList: true, characterData: true, subtree: true });
      window.postRequest();
    }));
    drawn.push(ms);
  }
  const nativeDraw = await page.evaluate(({ body, rounds }) => new Promise((resolve) => {
    // The same drawing with the browser's own pretty form, for scale.
    const result = document.querySelector("#request-result");
    const times = [];
    const round = () => {
      const start = performance.now();
      result.textContent = JSON.stringify(JSON.parse(body), null, 2);
      requestAnimationFrame(() => setTimeout(() => {
        times.push(performance.now() - start);
        if (times.length < rounds) round(); else resolve(Math.min(...times));
      }));
    };
    round();
  }), { body, rounds });

  console.log(`answer to drawn, ${(body.length / 1e6).toFixed(1)} MB JSON body: best ${Math.min(...drawn).toFixed(1)} ms, ` +
    `median ${drawn.sort((a, b) => a - b)[Math.floor(drawn.length / 2)].toFixed(1)} ms` +
    ` (same draw with JSON.parse+stringify: ${nativeDraw.toFixed(1)} ms)`);
  await view.context.close();
} finally {
  await browser.close();
  await server.stop();
}
