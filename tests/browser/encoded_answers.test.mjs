// Encoded answers through the real dispatcher: the view shows the decoded body, and the
// time-and-size line adds what came over the wire; a decompression bomb is named there
// and not expanded; a plain answer's line is as it always was. An image answer is shown
// as its image, with "Show as text" beside it.

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import zlib from "node:zlib";
import { after, before, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startNewRequest } from "./page_steps.mjs";

let server;
let browser;
let projectDir;
let web;
let webOrigin;

const body = JSON.stringify({ greeting: "h\u00e9llo", items: Array.from({ length: 300 }, (_, i) => i) });
const answers = {
  "/gzip": ["gzip", zlib.gzipSync(body)],
  "/br": ["br", zlib.brotliCompressSync(body)],
  "/deflate": ["deflate", zlib.deflateSync(body)],
  "/bomb": ["gzip", zlib.gzipSync(Buffer.alloc(40 << 20))],
  "/plain": [null, Buffer.from(body)],
};
// A 2×1 PNG.
const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=", "base64");

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  projectDir = await addIgnoredProject(server, "encoded-answers-project");
  web = http.createServer((request, response) => {
    if (request.url === "/png") {
      response.writeHead(200, { "Content-Type": "image/png" });
      response.end(png);
      return;
    }
    const [encoding, bytes] = answers[request.url];
    response.writeHead(200, { "Content-Type": "application/json", ...(encoding ? { "Content-Encoding": encoding } : {}) });
    response.end(bytes);
  });
  await new Promise((resolve) => web.listen(0, "127.0.0.1", resolve));
  webOrigin = `http://127.0.0.1:${web.address().port}`;
});
after(async () => {
  await browser?.close();
  await server?.stop();
  web?.close();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

// An editor for a new request to the test's server.
async function newRequest() {
  const view = await openPage(browser, server);
  await view.goto();
  await startNewRequest(view.page);
  await view.page.fill("#domain-input", webOrigin);
  return view;
}

test("encoded answers are shown decoded, with their size on the wire beside", async () => {
  const view = await newRequest();
  const { page } = view;
  const send = async (endpoint) => {
    await page.evaluate(() => { document.querySelector("#response-timing").textContent = ""; });
    await page.fill("#endpoint-input", endpoint);
    await page.getByRole("button", { name: "Send request" }).click();
    await page.waitForFunction(() => document.querySelector("#response-timing").textContent !== "");
  };
  // As the line writes sizes: "512 B", "1.2 kB".
  const sizeText = (bytes) => (bytes < 1000 ? `${bytes} B` : `${(bytes / 1000).toFixed(1)} kB`);
  const escaped = (text) => text.replace(/[.()]/g, "\\$&");
  const shown = sizeText(Buffer.byteLength(body));
  for (const endpoint of ["/gzip", "/br", "/deflate"]) {
    const [encoding, bytes] = answers[endpoint];
    await send(endpoint);
    await page.waitForFunction(() => document.querySelector("#response-timing").textContent.includes("received"));
    assert.match(await page.locator("#request-result").textContent(), /"greeting": "h\u00e9llo"/, endpoint);
    assert.match(await page.locator("#response-timing").textContent(),
      new RegExp(`^\\d+ ms \u00b7 ${escaped(shown)} \u00b7 ${escaped(sizeText(bytes.length))} received \\(${encoding}\\)$`), endpoint);
  }
  await send("/bomb");
  await page.waitForFunction(() => document.querySelector("#response-timing").textContent.includes("not decoded"));
  assert.match(await page.locator("#response-timing").textContent(),
    / \u00b7 The gzip body was not decoded: it would grow past 256 MB or more than 1000 times its size\.$/);
  await send("/plain");
  assert.match(await page.locator("#response-timing").textContent(), new RegExp(`^\\d+ ms \u00b7 ${escaped(shown)}$`));
  await view.context.close();
});

test("an image answer is shown as its image, and as text on asking", async () => {
  const view = await newRequest();
  const { page } = view;
  await page.fill("#endpoint-input", "/png");
  await page.getByRole("button", { name: "Send request" }).click();
  const picture = page.locator("#response-image-picture");
  await picture.waitFor({ state: "visible" });
  await page.waitForFunction(() => document.querySelector("#response-image-picture").naturalWidth === 2);
  assert.equal(await page.locator("#request-result").isVisible(), false);
  const toggle = page.locator("#response-image-toggle");
  assert.equal(await toggle.textContent(), "Show as text");
  await toggle.click();
  assert.equal(await picture.isVisible(), false);
  assert.equal(await page.locator("#request-result").isVisible(), true);
  assert.match(await page.locator("#request-result").textContent(), /PNG/);
  assert.deepEqual([await toggle.textContent(), await toggle.getAttribute("aria-pressed")], ["Show as image", "true"]);
  await toggle.click();
  await picture.waitFor({ state: "visible" });
  // The next answer that is no image puts the image away.
  await page.fill("#endpoint-input", "/plain");
  await page.getByRole("button", { name: "Send request" }).click();
  await page.locator("#request-result", { hasText: "greeting" }).waitFor();
  assert.equal(await page.locator("#response-image").isVisible(), false);
  assert.equal(await page.locator("#request-result").isVisible(), true);
  await view.context.close();
});
