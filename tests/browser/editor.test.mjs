// The request editor, sending with the response view, saving and leaving: as a user does
// it, against the real host (devserver) and a loopback HTTP server for the sends.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startTarget } from "./loopback_target.mjs";

let server;
let browser;
let target; // the loopback HTTP server the page sends to
let targetOrigin;
let projectDir;

const nested = (levels) => "[".repeat(levels) + "]".repeat(levels);

// Answers by path: /echo repeats the request as JSON; /status/N answers N with a text body;
// /body/NAME answers one of the fixed bodies below.
const bodies = {
  order: ['{"b": 1, "a": {"d": [true, null], "c": "é\\u00e9"}}', "application/json"],
  html: ["<html><body>Hi &amp; bye</body></html>", "text/html"],
  garbage: ['{"a": 1} trailing', "application/json"],
  empty: ["", "text/plain"],
  deep127: [nested(127), "application/json"],
  deep128: [nested(128), "application/json"],
  numbers: ["[2.50, 1.0, 0.0, 1e-7, 1e16, 18446744073709551615, 0.1000000000000000055511, 5e-324]", "application/json"],
};

function answer(request, response, body) {
  const received = body.toString();
  const url = new URL(request.url, "http://x");
  const status = url.pathname.match(/^\/status\/(\d+)$/);
  if (url.pathname === "/echo") {
    response.writeHead(200, { "content-type": "application/json", "x-first": "1", "x-second": "two" });
    response.end(JSON.stringify({ method: request.method, path: request.url, headers: request.headers, body: received }));
  } else if (status) {
    response.writeHead(Number(status[1]), { "content-type": "text/plain" });
    response.end(Number(status[1]) === 204 || Number(status[1]) === 304 ? undefined : `status ${status[1]}`);
  } else if (url.pathname.startsWith("/body/")) {
    const [text, type] = bodies[url.pathname.slice(6)];
    response.writeHead(200, { "content-type": type });
    response.end(text);
  } else {
    response.writeHead(404, { "content-type": "text/plain" });
    response.end("not here");
  }
}

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  target = await startTarget(answer);
  targetOrigin = target.origin;
  projectDir = await addIgnoredProject(server, "editor-project");
});
after(async () => {
  await browser?.close();
  await server?.stop();
  await target?.close();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

// A page showing the open project's saved-request picker.
async function openProjectPage(options) {
  const view = await openPage(browser, server, options);
  await view.goto();
  await view.page.locator(".request-card").first().click();
  await view.page.locator("#request-list").filter({ hasNotText: "Loading" }).waitFor();
  return view;
}

async function newRequest(options) {
  const view = await openProjectPage(options);
  await view.page.getByRole("button", { name: "New request" }).click();
  await view.page.locator("#request-name-input").waitFor();
  return view;
}

// Shows `request` (an object or raw text) in a fresh editor, the way the root hands it over.
async function editorWith(view, requestData) {
  await view.page.evaluate((data) => {
    const root = document.querySelector("app-root");
    root.setAttribute("view", "detail");
    document.querySelector("rest-call-setup").setAttribute("request_data", data);
  }, typeof requestData === "string" ? requestData : JSON.stringify(requestData));
}

const status = (page) => page.evaluate(() => {
  const line = document.querySelector("#request-status");
  return [line.textContent, line.className];
});
const dirty = (page) => page.evaluate(() => document.querySelector("rest-call-setup").getAttribute("dirty"));
const rowIds = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#header-list .header-row")].map((row) =>
    [row.id, ...[...row.querySelectorAll("input, label")].map((e) => e.id || e.htmlFor),
      row.querySelector("button").getAttribute("onclick")].join(" ")));
const rows = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#header-list .header-row")].map((row) => {
    const [enabled, key, value] = row.querySelectorAll("input");
    return [key.value, value.value, enabled.checked];
  }));

// Presses "Send request" and waits for the answer to be shown.
async function send(page) {
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
}

async function fillRequest(page, { name, method, domain, endpoint, body }) {
  if (name !== undefined) await page.fill("#request-name-input", name);
  if (method !== undefined) await page.selectOption("#method-input", method);
  if (domain !== undefined) await page.fill("#domain-input", domain);
  if (endpoint !== undefined) await page.fill("#endpoint-input", endpoint);
  if (body !== undefined) await page.fill("#body-input", body);
}

const savedFiles = () => ({
  requests: JSON.parse(fs.readFileSync(path.join(projectDir, "requests.json"), "utf8")),
  headers: JSON.parse(fs.readFileSync(path.join(projectDir, "headers.json"), "utf8")),
});

describe("journey", () => {
  test("new request, fill, headers, send, save, back, reopen, rename", async () => {
    const view = await newRequest();
    const { page } = view;
    assert.equal(await page.locator("#request-title").innerText(), "None");
    assert.equal(await page.inputValue("#method-input"), "GET");
    assert.equal(await page.locator("#body-field").isHidden(), true);
    assert.equal(await page.locator("#request-response").isHidden(), true);
    assert.equal(await dirty(page), null);

    const name = `Echo "it" <&> 'x'=1`;
    const body = `{"text": "a\\"b <&>", "n": 1}`;
    await fillRequest(page, { name: `  ${name} `, method: "POST", domain: ` ${targetOrigin} `, endpoint: "/echo", body });
    assert.equal(await page.locator("#request-title").innerText(), name);
    assert.equal(await page.locator("#request-url").innerText(), `POST ${targetOrigin}/echo`);
    assert.equal(await page.locator("#body-field").isHidden(), false);
    assert.equal(await dirty(page), "true");

    for (let i = 0; i < 3; i += 1) await page.getByRole("button", { name: "Add header" }).click();
    await page.fill("#header-key-input-0", "X-One");
    await page.fill("#header-value-input-0", " 1 ");
    await page.fill("#header-key-input-2", "X-Off");
    await page.uncheck("#header-enabled-input-2");
    await send(page);
    assert.deepEqual(await status(page), ["200 OK", "request-status request-status-success"]);
    assert.equal(await page.locator("#request-url").innerText(), `POST ${targetOrigin}/echo`);
    const echoed = JSON.parse(await page.locator("#request-result").textContent());
    assert.equal(echoed.body, body);
    assert.equal(echoed.headers["x-one"], "1");
    assert.equal(echoed.headers["x-off"], undefined);
    // Pretty form: keys in order, two blanks per level.
    assert.match(await page.locator("#request-result").textContent(), /^\{\n {2}"body": /);
    assert.equal(await page.locator("#response-headers").isHidden(), true);
    await page.getByRole("button", { name: "Show response headers" }).click();
    const headerLines = (await page.locator("#response-headers").textContent()).split("\n");
    assert.deepEqual(headerLines.filter((line) => line.startsWith("x-")), ["x-first: 1", "x-second: two"]);
    assert.equal(await page.getAttribute("#response-headers-toggle", "aria-expanded"), "true");
    assert.equal(await dirty(page), "true", "sending leaves dirty alone");

    const height = await page.evaluate(() => document.querySelector("#request-result").clientHeight);
    await page.getByRole("button", { name: "Save request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    assert.deepEqual(await status(page), ["Request saved.", "request-status"]);
    assert.equal(await dirty(page), "false");
    const id = await page.inputValue("#request-id-input");
    assert.notEqual(id, "");
    assert.deepEqual(await page.evaluate(() => {
      const section = document.querySelector("#request-response");
      const result = document.querySelector("#request-result");
      return [section.className, section.getAttribute("aria-hidden"), section.hidden, result.textContent,
        result.getAttribute("style"), document.querySelector("#response-headers").hidden];
    }), ["request-response request-response-empty", "true", false, "", `min-height: ${height}px`, true]);
    let files = savedFiles();
    assert.deepEqual(files.requests, [{ id, name, method: "POST", domain: targetOrigin, endpoint: "/echo", body }]);
    assert.deepEqual(files.headers[name], [
      { key: "X-One", value: "1", enabled: true },
      { key: "X-Off", value: "", enabled: false },
    ]);

    // The next answer drops the height kept while the view was empty.
    await send(page);
    assert.deepEqual(await status(page), ["200 OK", "request-status request-status-success"]);
    assert.equal(await page.getAttribute("#request-result", "style"), null);
    assert.equal(await dirty(page), "false");

    // Saved: back goes straight to the picker; the card reopens every field.
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.locator(".request-card").filter({ hasText: "Echo" }).click();
    await page.locator("#request-name-input").waitFor();
    assert.equal(await page.inputValue("#request-name-input"), name);
    assert.equal(await page.inputValue("#method-input"), "POST");
    assert.equal(await page.inputValue("#domain-input"), targetOrigin);
    assert.equal(await page.inputValue("#endpoint-input"), "/echo");
    assert.equal(await page.inputValue("#body-input"), body);
    assert.deepEqual(await rows(page), [["X-One", "1", true], ["X-Off", "", false]]);

    // Rename with Ctrl+S: the same request, its rows now under the new name.
    await page.fill("#request-name-input", "Renamed");
    await page.keyboard.press("Control+s");
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    files = savedFiles();
    assert.deepEqual(files.requests.map((r) => [r.id, r.name]), [[id, "Renamed"]]);
    assert.deepEqual(Object.keys(files.headers), ["Renamed"]);
    assert.equal(files.headers.Renamed.length, 2);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("responses: status styles, bodies as JSON or as received, a host error", async () => {
    const view = await newRequest();
    const { page } = view;
    await fillRequest(page, { domain: targetOrigin });
    const cases = [
      ["/status/404", "404 Not Found", "request-status request-status-failed", "status 404"],
      ["/status/201", "201 Created", "request-status request-status-failed", "status 201"],
      ["/status/204", "204 No Content", "request-status request-status-failed", ""],
      ["/status/304", "304 Not Modified", "request-status request-status-failed", ""],
      ["/body/order", "200 OK", "request-status request-status-success",
        '{\n  "a": {\n    "c": "éé",\n    "d": [\n      true,\n      null\n    ]\n  },\n  "b": 1\n}'],
      ["/body/html", "200 OK", "request-status request-status-success", bodies.html[0]],
      ["/body/garbage", "200 OK", "request-status request-status-success", bodies.garbage[0]],
      ["/body/empty", "200 OK", "request-status request-status-success", ""],
      ["/body/deep128", "200 OK", "request-status request-status-success", nested(128)],
      ["/body/numbers", "200 OK", "request-status request-status-success",
        "[\n  2.5,\n  1.0,\n  0.0,\n  1e-7,\n  1e16,\n  18446744073709551615,\n  0.1,\n  5e-324\n]"],
    ];
    for (const [endpoint, line, className, shown] of cases) {
      await page.fill("#endpoint-input", endpoint);
      await send(page);
      assert.deepEqual(await status(page), [line, className], endpoint);
      assert.equal(await page.locator("#request-result").textContent(), shown, endpoint);
    }
    await page.fill("#endpoint-input", "/body/deep127");
    await send(page);
    const deep = await page.locator("#request-result").textContent();
    assert.equal(deep.split("\n").length, 2 * 127 - 1);
    assert.ok(deep.split("\n")[126].startsWith(" ".repeat(252) + "[]"));

    // A host error: its text alone, failed style; the response view stays as it was.
    await page.fill("#domain-input", "http://127.0.0.1:1");
    await page.fill("#endpoint-input", "/x");
    await send(page);
    const [text, className] = await status(page);
    assert.equal(className, "request-status request-status-failed");
    assert.ok(text.startsWith("HTTP request failed: "), text);
    assert.equal(await page.locator("#request-result").textContent(), deep);
    assert.equal(await page.locator("#request-url").innerText(), "GET http://127.0.0.1:1/x");

    // An answer the page cannot read names the field; the URL line and the view stay.
    const good = { method: "GET", status: 200, statusText: "OK", url: `${targetOrigin}/x`, headers: [], body: "" };
    const unreadable = [
      [{ ...good, status: "200" }, "Could not read response: Error: invalid type: string \"200\", expected u16"],
      [{ ...good, status: 70000 }, "Could not read response: Error: invalid value: integer `70000`, expected u16"],
      [{ ...good, headers: [{ name: "a" }] }, "Could not read response: Error: missing field `value`"],
      [{ ...good, body: undefined }, "Could not read response: Error: missing field `body`"],
    ];
    for (const [answer, expected] of unreadable) {
      await server.scriptResult("send_request", answer);
      await send(page);
      assert.deepEqual(await status(page), [expected, "request-status request-status-failed"], JSON.stringify(answer));
      assert.equal(await page.locator("#request-result").textContent(), deep);
      assert.equal(await page.locator("#request-url").innerText(), "GET http://127.0.0.1:1/x");
    }
    await view.context.close();
  });

  test("response bodies as page strings: lone surrogates, key order beyond U+FFFF, one-byte text", async () => {
    const view = await newRequest();
    const { page } = view;
    await fillRequest(page, { domain: targetOrigin, endpoint: "/x" });
    // The host never sends a lone surrogate, but the body is a page string all the same: the
    // answer's body is swapped for one in the page, where the devserver cannot reach.
    await page.evaluate(() => {
      const text = Response.prototype.text;
      Response.prototype.text = async function withSwappedBody() {
        const reply = await text.call(this);
        return reply.replace('"body":"swap"', () => `"body":${JSON.stringify(window.swappedBody)}`);
      };
    });
    const cases = [
      // In JSON a lone surrogate shows as U+FFFD; keys sort by their UTF-8 bytes (code points).
      ['{"b": "x\uD800y", "a": "\uDC00"}', '{\n  "a": "\uFFFD",\n  "b": "x\uFFFDy"\n}'],
      ['{"\u{1F600}": 2, "\uFF21": 1, "\uD800": 3, "\u00E9": 4}',
        '{\n  "\u00E9": 4,\n  "\uFF21": 1,\n  "\uFFFD": 3,\n  "\u{1F600}": 2\n}'],
      ['["\u{1F600}\u6F22"]', '[\n  "\u{1F600}\u6F22"\n]'],
      // Characters of one byte and those windows-1252 would read as others (U+0080–U+009F).
      ['["\u00A0\u00E9\u00FF"]', '[\n  "\u00A0\u00E9\u00FF"\n]'],
      ['["\u0080\u0081\u009F\u00E9"]', '[\n  "\u0080\u0081\u009F\u00E9"\n]'],
      // Not JSON: handed back untouched, lone surrogates and all.
      ["plain \uD800 text \uDC00", "plain \uD800 text \uDC00"],
      ["[1]\uD800", "[1]\uD800"],
    ];
    for (const [body, shown] of cases) {
      await page.evaluate((escaped) => { window.swappedBody = JSON.parse(escaped); }, JSON.stringify(body));
      await server.scriptResult("send_request", {
        method: "GET", status: 200, statusText: "OK", url: `${targetOrigin}/x`, headers: [], body: "swap",
      });
      await send(page);
      // Compared as JSON text, whose escapes carry lone surrogates out of the page intact.
      const text = await page.evaluate(() => JSON.stringify(document.querySelector("#request-result").textContent));
      assert.equal(text, JSON.stringify(shown), JSON.stringify(body));
    }
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });
});

describe("checks before a host call", () => {
  test("sending: empty domain, half-filled row, the progress text", async () => {
    const view = await newRequest();
    const { page } = view;
    await fillRequest(page, { domain: "   ", endpoint: "/a" });
    await page.evaluate(() => { document.querySelector("#request-url").textContent = "stale"; });
    await page.getByRole("button", { name: "Send request" }).click();
    assert.deepEqual(await status(page), ["Enter a domain to send the request.", "request-status request-status-failed"]);
    assert.equal(await page.locator("#request-url").textContent(), "");

    await fillRequest(page, { domain: targetOrigin });
    for (let i = 0; i < 3; i += 1) await page.getByRole("button", { name: "Add header" }).click();
    await page.fill("#header-key-input-2", "X-Half");
    await page.evaluate(() => { document.querySelector("#request-url").textContent = "kept"; });
    await page.getByRole("button", { name: "Send request" }).click();
    assert.deepEqual(await status(page), ["Header 3 needs both a key and value.", "request-status request-status-failed"]);
    assert.equal(await page.locator("#request-url").textContent(), "kept");

    // Unchecked, the same row is sent along (the host leaves it out) and saved as it is.
    await page.uncheck("#header-enabled-input-2");
    await server.hold("send_request");
    await page.fill("#endpoint-input", "/echo");
    await page.getByRole("button", { name: "Send request" }).click();
    assert.deepEqual(await status(page), ["Sending GET request\u2026", "request-status"]);
    await server.release("send_request");
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "200 OK");
    await view.context.close();
  });

  test("saving: blank name, half-filled row, no project open; host failures keep dirty", async () => {
    const view = await newRequest();
    const { page } = view;
    const before = fs.readdirSync(projectDir).sort();
    await fillRequest(page, { name: "   ", domain: targetOrigin });
    await page.getByRole("button", { name: "Save request" }).click();
    assert.deepEqual(await status(page), ["Enter a request name before saving.", "request-status request-status-failed"]);
    await page.fill("#request-name-input", "Half");
    await page.getByRole("button", { name: "Add header" }).click();
    await page.fill("#header-value-input-0", "only a value");
    await page.keyboard.press("Control+s");
    assert.deepEqual(await status(page), ["Header 1 needs both a key and value.", "request-status request-status-failed"]);
    assert.equal(await dirty(page), "true");

    await page.click("#header-list button");
    await server.scriptError("save_request", "A request with this name already exists.");
    await page.getByRole("button", { name: "Save request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent.startsWith("Could not"));
    assert.deepEqual(await status(page),
      ["Could not save request: A request with this name already exists.", "request-status request-status-failed"]);
    await server.scriptResult("save_request", { id: 5 });
    await page.getByRole("button", { name: "Save request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent.startsWith("Could not"));
    assert.deepEqual(await status(page), [
      "Could not read saved request: Error: invalid type: integer `5`, expected a string",
      "request-status request-status-failed"]);
    assert.equal(await dirty(page), "true");
    assert.equal(await page.inputValue("#request-id-input"), "");
    assert.deepEqual(fs.readdirSync(projectDir).sort(), before);

    // Without an open project nothing reaches the host.
    await page.evaluate(() => document.querySelector("app-root").removeAttribute("project_path"));
    await page.getByRole("button", { name: "Save request" }).click();
    await page.waitForTimeout(100);
    assert.deepEqual(await status(page), [
      "Could not read saved request: Error: invalid type: integer `5`, expected a string",
      "request-status request-status-failed"]);
    assert.deepEqual(fs.readdirSync(projectDir).sort(), before);
    await view.context.close();
  });
});

describe("editor form", () => {
  test("rendering: method rule, blank request for bad data, title, escaping", async () => {
    const view = await openProjectPage();
    const { page } = view;
    const tricky = `a"b'c&d<e>f=g`;
    await editorWith(view, {
      id: "i=1", name: tricky, method: "get", domain: tricky, endpoint: tricky, body: `\n${tricky}\n`,
      headers: [{ key: tricky, value: tricky, enabled: false }],
    });
    assert.equal(await page.inputValue("#method-input"), "GET");
    assert.equal(await page.evaluate(() => document.querySelector("#method-input option[selected]")), null);
    assert.equal(await page.locator("#body-field").isHidden(), true);
    assert.equal(await page.locator("#request-title").textContent(), tricky);
    for (const field of ["#request-id-input", "#request-name-input", "#domain-input", "#endpoint-input"]) {
      assert.equal(await page.inputValue(field), field === "#request-id-input" ? "i=1" : tricky, field);
    }
    assert.equal(await page.inputValue("#body-input"), `\n${tricky}\n`);
    assert.deepEqual(await rows(page), [[tricky, tricky, false]]);
    assert.equal(await page.locator("#request-url").textContent(), `GET ${tricky}${tricky}`);
    assert.equal(await dirty(page), null, "rendering leaves dirty alone");

    const methods = await page.evaluate(() =>
      [...document.querySelectorAll("#method-input option")].map((o) => `${o.value}/${o.textContent}`));
    assert.deepEqual(methods, ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS", "QUERY"].map((m) => `${m}/${m}`));

    for (const data of ["", "{broken", '{"id":"","name":"x"}', "[]"]) {
      await editorWith(view, data);
      assert.equal(await page.locator("#request-title").textContent(), "None", data);
      assert.equal(await page.inputValue("#request-name-input"), "", data);
      assert.equal(await page.evaluate(() => document.querySelector("#method-input option[selected]").value), "GET");
    }
    await editorWith(view, { id: "", name: " \u3000 ", method: "HEAD", domain: "", endpoint: "", body: "" });
    assert.equal(await page.locator("#request-title").textContent(), "None");
    assert.equal(await page.locator("#body-field").isHidden(), true);
    assert.equal(await page.locator("#header-list").isHidden(), true);
    await view.context.close();
  });

  test("header rows: renumbered on removal, out-of-range removal, last row hides the list", async () => {
    const view = await openProjectPage();
    const { page } = view;
    await editorWith(view, {
      id: "", name: "", method: "POST", domain: "", endpoint: "", body: "",
      headers: [{ key: "a", value: "1", enabled: true }, { key: "b", value: "2", enabled: false },
        { key: "c", value: "3", enabled: true }],
    });
    await page.evaluate(() => removeHeader(0));
    assert.deepEqual(await rows(page), [["b", "2", false], ["c", "3", true]]);
    assert.deepEqual(await rowIds(page), [0, 1].map((i) =>
      `header-row-${i} header-enabled-input-${i} header-key-input-${i} header-key-input-${i} ` +
      `header-value-input-${i} header-value-input-${i} removeHeader(${i})`));
    assert.equal(await dirty(page), "true");

    await page.evaluate(() => document.querySelector("rest-call-setup").setAttribute("dirty", "false"));
    await page.evaluate(() => removeHeader(5));
    assert.equal((await rows(page)).length, 2);
    assert.equal(await dirty(page), "false");
    await page.evaluate(() => { removeHeader(1); removeHeader(0); });
    assert.equal(await page.locator("#header-list").isHidden(), true);
    await view.context.close();
  });

  test("Tab in the body replaces the selection with four spaces and leaves dirty alone", async () => {
    const view = await openProjectPage();
    const { page } = view;
    await editorWith(view, { id: "", name: "", method: "PUT", domain: "", endpoint: "", body: "abcdef" });
    await page.evaluate(() => document.querySelector("#body-input").setSelectionRange(1, 4));
    await page.focus("#body-input");
    await page.evaluate(() => document.querySelector("#body-input").setSelectionRange(1, 4));
    await page.keyboard.press("Shift+Tab");
    assert.deepEqual(await page.evaluate(() => {
      const body = document.querySelector("#body-input");
      return [body.value, body.selectionStart, body.selectionEnd, document.activeElement === body];
    }), ["a    ef", 5, 5, true]);
    assert.equal(await dirty(page), null);
    await view.context.close();
  });
});

describe("leaving and the save shortcut", () => {
  test("back: straight when untouched, the dialog after edits; Discard and Save", async () => {
    const view = await newRequest();
    const { page } = view;
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.locator("#request-list").waitFor();

    await page.getByRole("button", { name: "New request" }).click();
    await page.getByRole("button", { name: "Add header" }).click();
    await page.getByRole("button", { name: "Back to requests" }).click();
    assert.equal(await page.locator("#unsaved-changes-dialog").isVisible(), true);
    await page.getByRole("button", { name: "Discard changes" }).click();
    await page.locator("#request-list").waitFor();

    await page.getByRole("button", { name: "New request" }).click();
    await fillRequest(page, { name: "From the dialog", domain: "http://example.test" });
    await page.getByRole("button", { name: "Back to requests" }).click();
    await server.scriptError("save_request", "Could not write saved requests: disk full");
    await page.getByRole("button", { name: "Save", exact: true }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent.startsWith("Could not"));
    assert.equal(await page.locator("#unsaved-changes-dialog").isVisible(), true);
    assert.deepEqual(await status(page), [
      "Could not save request: Could not write saved requests: disk full", "request-status request-status-failed"]);
    await page.getByRole("button", { name: "Save", exact: true }).click();
    await page.locator(".request-card").filter({ hasText: "From the dialog" }).waitFor();
    await view.context.close();
  });

  test("Ctrl+S, Ctrl+Shift+S and Meta+S save in the editor only", async () => {
    const view = await newRequest();
    const { page } = view;
    const shortcut = (init) => page.evaluate((options) => {
      const event = new KeyboardEvent("keydown", { cancelable: true, ...options });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    }, init);
    await fillRequest(page, { name: "Shortcut", domain: "http://example.test" });
    for (const keys of [{ ctrlKey: true, key: "s" }, { ctrlKey: true, shiftKey: true, key: "S" }, { metaKey: true, key: "s" }]) {
      await page.evaluate(() => { document.querySelector("#request-status").textContent = ""; });
      assert.equal(await shortcut(keys), true, JSON.stringify(keys));
      await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    }
    for (const keys of [{ key: "s" }, { ctrlKey: true, key: "d" }, { altKey: true, key: "s" }]) {
      assert.equal(await shortcut(keys), false, JSON.stringify(keys));
    }
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.locator("#request-list").waitFor();
    assert.equal(await shortcut({ ctrlKey: true, key: "s" }), false);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });
});
