// curl in and out of the window and the body as received: a pasted curl line becomes a saved
// request, and what was pasted, what is sent and what "Copy as cURL" copies put the same
// bytes on the wire of a recording loopback server; the Raw view shows a body exactly as it
// came, with find and copy, and is remembered; the response headers' Copy.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import { after, before, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startTarget } from "./loopback_target.mjs";

let server;
let browser;
let projectDir;
let recorder;

// Every request it receives: method, target, header fields (names in lower case, in order)
// and the body's bytes.
async function startRecorder() {
  const seen = [];
  const target = await startTarget((request, response, body) => {
    const fields = [];
    for (let at = 0; at < request.rawHeaders.length; at += 2) {
      fields.push(`${request.rawHeaders[at].toLowerCase()}: ${request.rawHeaders[at + 1]}`);
    }
    seen.push({ method: request.method, target: request.url, fields, body: body.toString("latin1") });
    response.writeHead(200, { "content-type": "application/json", connection: "close" });
    response.end('{"ok":true}');
  });
  return { seen, ...target };
}

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  projectDir = await addIgnoredProject(server, "curl-project");
  recorder = await startRecorder();
});
after(async () => {
  await recorder?.close();
  await browser?.close();
  await server?.stop();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

// The project's saved-request list, with the page allowed to use the clipboard.
async function openProject(options) {
  const view = await openPage(browser, server, options);
  await view.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.origin });
  await view.goto();
  await view.page.locator(".request-card").first().click();
  await view.page.getByRole("button", { name: "Paste cURL" }).waitFor();
  return view;
}

const runInShell = (line) =>
  new Promise((resolve, reject) => {
    execFile("sh", ["-c", `${line} > /dev/null`], (failure) => (failure ? reject(failure) : resolve()));
  });

const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

function savedRequests() {
  const file = `${projectDir}/requests.json`;
  return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, "utf8")) : [];
}

describe("Paste cURL", () => {
  test("a pasted line is read as it is typed, and a line that cannot be imported saves nothing", async () => {
    const { page } = await openProject();
    await page.getByRole("button", { name: "Paste cURL" }).click();
    const dialog = page.locator("#curl-import-dialog");
    assert.equal(await dialog.isVisible(), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), "curl-import-input");

    await page.fill("#curl-import-input", "curl -X 'GE T' https://x.test/a");
    await page.locator("#curl-import-error").waitFor();
    assert.match(await page.locator("#curl-import-error").innerText(), /^The method "GE T" can never be sent/);
    await page.getByRole("button", { name: "Save request" }).click();
    await page.waitForTimeout(200);
    assert.equal(await dialog.isVisible(), true, "the dialog stays with the line in it");
    assert.equal(await page.inputValue("#curl-import-input"), "curl -X 'GE T' https://x.test/a");
    assert.deepEqual(savedRequests(), []);

    await page.fill("#curl-import-input", "curl https://api.test/v1/items?x=1 -H 'X-A: <b>&amp;' -H 'Accept:' -d 'a=1'");
    await page.locator("#curl-import-summary:not([hidden])").waitFor();
    assert.equal(await page.locator("#curl-import-error").isVisible(), false);
    assert.equal(
      await page.locator("#curl-import-summary").innerText(),
      "Request\nPOST https://api.test/v1/items?x=1\nHeaders\nX-A: <b>&amp;\nAccept: (switched off)\n" +
        "content-type: application/x-www-form-urlencoded\nBody\na=1",
    );
    assert.equal(await page.getAttribute("#curl-import-name", "placeholder"), "POST /v1/items");

    await page.getByRole("button", { name: "Cancel" }).click();
    assert.equal(await dialog.isVisible(), false);
    assert.deepEqual(savedRequests(), []);
    await page.getByRole("button", { name: "Paste cURL" }).click();
    assert.equal(await page.inputValue("#curl-import-input"), "", "each paste starts afresh");
    await page.keyboard.press("Escape");
    assert.equal(await dialog.isVisible(), false, "Escape cancels it too");
    await page.context().close();
  });

  test("what is pasted, saved, sent and copied as cURL goes out as the same bytes", async () => {
    const { page } = await openProject();
    // Every field curl would add of its own is given, so that curl and the app send alike.
    const pasted =
      `curl -A 'probe/1.0' -H 'Accept: application/json' -H 'X-Trace: "42" $HOME' ` +
      `--data-raw 'name=caf\u00e9&note=it'\\''s' '${recorder.origin}/items?page=2'`;
    await page.getByRole("button", { name: "Paste cURL" }).click();
    await page.fill("#curl-import-input", pasted);
    await page.fill("#curl-import-name", "Create item");
    await page.getByRole("button", { name: "Save request" }).click();
    await page.locator("#request-name-input").waitFor();
    assert.equal(await page.inputValue("#request-name-input"), "Create item");
    assert.equal(await page.inputValue("#method-input"), "POST");
    assert.equal(savedRequests().length, 1);

    await page.getByRole("button", { name: "Send request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "200 OK");
    await page.getByRole("button", { name: "Copy as cURL" }).click();
    await page.waitForFunction(
      () => document.querySelector("#request-status").textContent === "Copied the request as a curl command.",
    );
    const copied = await readClipboard(page);
    assert.match(copied, /^curl --disable /);

    // Run by a real shell and curl, off this process's thread: the recorder answers on it.
    await runInShell(copied);
    await runInShell(pasted);
    assert.equal(recorder.seen.length, 3);
    const [byApp, byCopy, byPasted] = recorder.seen;
    const sorted = (request) => ({ ...request, fields: [...request.fields].sort() });
    assert.deepEqual(sorted(byApp), sorted(byPasted));
    assert.deepEqual(sorted(byCopy), sorted(byPasted));
    assert.ok(byPasted.fields.includes("content-type: application/x-www-form-urlencoded"));
    assert.equal(Buffer.from(byPasted.body, "latin1").toString("utf8"), "name=caf\u00e9&note=it's");

    // Unsaved edits are copied as the form now stands.
    await page.fill("#endpoint-input", "/other");
    await page.getByRole("button", { name: "Copy as cURL" }).click();
    await page.waitForFunction(async () => (await navigator.clipboard.readText()).includes("/other'"));
    await page.fill("#domain-input", "");
    await page.getByRole("button", { name: "Copy as cURL" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Domain is required.");
    assert.equal(await page.getAttribute("#request-status", "class"), "request-status request-status-failed");
    await page.context().close();
  });
});

describe("the body as received", () => {
  const answer = (body, headers = []) => ({
    method: "GET", status: 200, statusText: "OK", url: "http://127.0.0.1:9/", headers, body,
  });

  async function newRequest(options) {
    const view = await openProject(options);
    await view.page.getByRole("button", { name: "New request" }).click();
    await view.page.locator("#request-name-input").waitFor();
    await view.page.fill("#domain-input", "http://127.0.0.1:9");
    return view;
  }

  async function send(page, body, headers) {
    await server.scriptResult("send_request", answer(body, headers));
    await page.getByRole("button", { name: "Send request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "200 OK");
    await page.waitForFunction(() => !document.querySelector("#request-result").hasAttribute("aria-busy"));
  }

  const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
  const visible = (page, selector) => page.locator(selector).isVisible();

  test("Raw shows each body exactly as it came while the pretty text stays, and is remembered", async () => {
    const { page, context } = await newRequest();
    const toggle = page.locator("#response-raw-toggle");
    assert.equal(await toggle.getAttribute("aria-pressed"), "false");

    // Repeated keys, keys out of order, odd white space; then text that is not JSON; then a
    // body long enough to be drawn in chunks.
    const long = Array.from({ length: 4000 }, (_, i) => `{"k": ${i}, "k": "dup"}\t `).join("\r\n") + "\n";
    const bodies = [
      ['{ "b" : 1,\n\t"a":2, "a" :3 }\r\n', '{\n  "a": 3,\n  "b": 1\n}'],
      ["plain  text\n\n  caf\u00e9 \u2603 <b>&amp;</b>\n", "plain  text\n\n  caf\u00e9 \u2603 <b>&amp;</b>\n"],
      [`[${long.replaceAll("\r\n", ",\r\n").trimEnd()}]`, null],
    ];
    await send(page, bodies[0][0]);
    assert.equal(await visible(page, "#response-raw"), false);
    await toggle.click();
    assert.equal(await toggle.getAttribute("aria-pressed"), "true");
    for (const [body, pretty] of bodies) {
      await send(page, body);
      assert.equal(await visible(page, "#response-raw"), true);
      assert.equal(await visible(page, "#request-result"), false);
      assert.equal(await text(page, "#response-raw"), body);
      if (pretty !== null) assert.equal(await text(page, "#request-result"), pretty);
    }
    assert.ok((await page.locator("#response-raw .response-chunk").count()) > 1, "the long body is drawn in chunks");

    // Find and copy reach the raw text.
    const found = await page.evaluate(() => {
      getSelection().removeAllRanges();
      return { found: window.find('"k": 3999, "k": "dup"}'), inRaw: document.querySelector("#response-raw").contains(getSelection().anchorNode) };
    });
    assert.deepEqual(found, { found: true, inRaw: true });
    const copy = await page.evaluate(() => {
      const raw = document.querySelector("#response-raw");
      const range = document.createRange();
      range.selectNodeContents(raw);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      const clipboardData = new DataTransfer();
      raw.dispatchEvent(new ClipboardEvent("copy", { clipboardData, bubbles: true, cancelable: true }));
      return clipboardData.getData("text/plain");
    });
    assert.equal(copy, bodies[2][0]);

    // The choice outlives the editor and the page.
    await page.reload();
    await page.waitForFunction(() => document.querySelector("app-root")?.id === "app-1");
    await page.locator(".request-card").first().click();
    await page.getByRole("button", { name: "New request" }).click();
    await page.waitForFunction(() => document.querySelector("#response-raw-toggle")?.getAttribute("aria-pressed") === "true");
    await page.fill("#domain-input", "http://127.0.0.1:9");
    await send(page, bodies[0][0]);
    assert.equal(await text(page, "#response-raw"), bodies[0][0]);
    await toggle.click();
    assert.equal(await toggle.getAttribute("aria-pressed"), "false");
    assert.equal(await visible(page, "#response-raw"), false);
    assert.equal(await visible(page, "#request-result"), true);
    assert.deepEqual(await server.invoke("load_preferences", {}), { ok: { responseView: "pretty" } });
    await context.close();
  });

  test("Copy puts the response headers on the clipboard as shown", async () => {
    const { page, context } = await newRequest();
    await send(page, "{}", [{ name: "content-type", value: "application/json" }, { name: "set-cookie", value: "a=1; b" }]);
    await page.getByRole("button", { name: "Copy response headers" }).click();
    await page.waitForFunction(() => document.querySelector("#response-copy-status").textContent === "Copied.");
    assert.equal(await readClipboard(page), "content-type: application/json\nset-cookie: a=1; b");
    await context.close();
  });
});
