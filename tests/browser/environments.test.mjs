// Environments in the window: the picker in both headers and its remembered choice, the
// environment editor and its files, the resolved preview, sending with and without an
// environment (against a loopback server that records the bytes it receives), the names
// offered after "{{" and the reference offered for a secret typed into a header.

import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launchBrowser, makeTempDir, openPage, startDevserver } from "./harness.mjs";
import { listenOnLoopback } from "./loopback_target.mjs";
import { addHeaderRows } from "./page_steps.mjs";

let server;
let browser;
let recorder;

const sharedFile = "http-client.env.json";
const privateFile = "http-client.private.env.json";
const mask = "••••••";

// A raw HTTP server that keeps every request's bytes exactly as they arrived.
async function startRecorder() {
  const received = [];
  const listener = net.createServer((socket) => {
    let bytes = Buffer.alloc(0);
    socket.on("data", (chunk) => {
      bytes = Buffer.concat([bytes, chunk]);
      const head = bytes.indexOf("\r\n\r\n");
      if (head < 0) return;
      const length = Number(/\r\ncontent-length: *(\d+)/i.exec(bytes.subarray(0, head).toString("latin1"))?.[1] ?? 0);
      if (bytes.length < head + 4 + length) return;
      received.push(bytes);
      socket.end("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    });
  });
  return {
    origin: await listenOnLoopback(listener),
    received,
    close: () => new Promise((done) => listener.close(done)),
  };
}

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  recorder = await startRecorder();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  await recorder?.close();
});

// A registered project folder with the given files; its .gitignore ignores both private files
// unless told otherwise.
async function project(label, files = {}, { gitignore = "headers.json\nhttp-client.private.env.json\n" } = {}) {
  const dir = makeTempDir(label);
  if (gitignore !== null) fs.writeFileSync(path.join(dir, ".gitignore"), gitignore);
  for (const [name, content] of Object.entries(files)) {
    fs.writeFileSync(path.join(dir, name), typeof content === "string" ? content : JSON.stringify(content, null, 2));
  }
  const added = await server.invoke("add_project", { path: dir });
  if (!added.ok) throw new Error(JSON.stringify(added));
  return dir;
}

const standardFiles = (origin) => ({
  [sharedFile]: {
    $shared: { version: "v1" },
    local: { baseUrl: "http://localhost:8080", port: 8080, nested: { keep: true } },
    staging: { baseUrl: origin, user: "ana" },
  },
  [privateFile]: { staging: { token: "s3cr3t-token-value" } },
});

// The saved-request picker of `dir`, the page's console recorded.
async function openProject(dir, options) {
  const view = await openPage(browser, server, options);
  await view.goto();
  await view.page.evaluate(([p]) => openProject(p, p.split("/").pop()), [dir]);
  await view.page.locator("#request-list").filter({ hasNotText: "Loading" }).waitFor();
  return view;
}

const pickerOptions = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#environment-select option")].map((o) => o.textContent));
const pickerValue = (page) => page.inputValue("#environment-select");
const statusLine = (page) => page.evaluate(() => {
  const line = document.querySelector("#request-status");
  return [line.textContent, line.className];
});

async function choose(page, label) {
  await page.waitForFunction((l) => [...document.querySelectorAll("#environment-select option")]
    .some((o) => o.textContent === l), label);
  await page.selectOption("#environment-select", { label });
}

async function newRequest(page, { method = "GET", domain = "", endpoint = "", body, headers = [] } = {}) {
  await page.getByRole("button", { name: "New request" }).click();
  await page.locator("#request-name-input").waitFor();
  await page.selectOption("#method-input", method);
  await page.fill("#domain-input", domain);
  await page.fill("#endpoint-input", endpoint);
  if (body !== undefined) await page.fill("#body-input", body);
  await addHeaderRows(page, headers);
}

async function send(page) {
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
}

const fileBytes = (dir, name) => (fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null);

describe("the picker", () => {
  test("lists the environments without $shared, is the same in both headers, and is remembered per user", async () => {
    const dir = await project("picker", standardFiles("http://127.0.0.1:1"));
    const before = fs.readdirSync(dir).sort();
    const registry = fs.readFileSync(path.join(server.configHome, "com.orvalis.tarnwick", "projects.json"));
    let view = await openProject(dir);
    await choose(view.page, "staging");
    assert.deepEqual(await pickerOptions(view.page),
      ["No environment", "local", "staging", "──────────", "Edit environments…"]);
    await view.page.getByRole("button", { name: "New request" }).click();
    await view.page.locator("#request-name-input").waitFor();
    await view.page.waitForFunction(() => document.querySelector("#environment-select").value === "staging");
    await view.context.close();

    // A new window of the same user finds the choice again; the project folder and the list
    // of projects are as they were.
    view = await openProject(dir);
    await view.page.waitForFunction(() => document.querySelector("#environment-select").value === "staging");
    await choose(view.page, "No environment");
    await view.page.waitForFunction(() => document.querySelector("#environment-select").value === "");
    assert.deepEqual(fs.readdirSync(dir).sort(), before);
    assert.deepEqual(fs.readFileSync(path.join(server.configHome, "com.orvalis.tarnwick", "projects.json")), registry);
    assert.ok(fs.readdirSync(path.join(server.root, "state"), { recursive: true }).length > 0);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("a damaged environment file is named in the picker and requests still list and send", async () => {
    const dir = await project("damaged", { [sharedFile]: '{"local": {"baseUrl": }' });
    const view = await openProject(dir);
    await view.page.locator("#environment-error").filter({ hasText: sharedFile }).waitFor();
    assert.match(await view.page.locator("#environment-error").innerText(), /line 1 column/);
    await newRequest(view.page, { domain: recorder.origin, endpoint: "/{{kept}}" });
    const count = recorder.received.length;
    await send(view.page);
    assert.deepEqual(await statusLine(view.page), ["200 OK", "request-status request-status-success"]);
    assert.equal(recorder.received.length, count + 1);
    assert.match(recorder.received.at(-1).toString("latin1"), /^GET \/%7B%7Bkept%7D%7D HTTP\/1\.1\r\n/);
    assert.equal(fs.readFileSync(path.join(dir, sharedFile), "utf8"), '{"local": {"baseUrl": }');
    await view.context.close();
  });
});

describe("the environment editor", () => {
  const openEditor = async (page) => {
    await choose(page, "Edit environments…");
    await page.locator("#environment-dialog:not([hidden]) .environment-tab").first().waitFor();
  };
  const tabs = (page) => page.locator(".environment-tab").allInnerTexts();

  test("adds, renames and deletes environments; secrets go to the private file, masked until revealed", async () => {
    const dir = await project("editor", standardFiles("http://127.0.0.1:1"));
    fs.writeFileSync(path.join(dir, "requests.json"), "[]");
    fs.writeFileSync(path.join(dir, "headers.json"), "{}");
    const untouched = [fileBytes(dir, "requests.json"), fileBytes(dir, "headers.json")];
    const view = await openProject(dir);
    const { page } = view;
    await choose(page, "staging");
    await openEditor(page);
    assert.deepEqual(await tabs(page), ["All environments", "local", "staging"]);
    // The environment in use is shown first; its secret is masked.
    assert.equal(await page.getAttribute("#environment-tab-2", "aria-selected"), "true");
    assert.equal(await page.inputValue("#variable-name-input-2-2"), "token");
    assert.equal(await page.getAttribute("#variable-value-input-2-2", "type"), "password");
    await page.click("#variable-reveal-2-2");
    assert.equal(await page.getAttribute("#variable-value-input-2-2", "type"), "text");
    assert.equal(await page.inputValue("#variable-value-input-2-2"), "s3cr3t-token-value");
    // Entries that are not texts are listed, not edited.
    await page.click("#environment-tab-1");
    assert.match(await page.locator("#environment-panel-1 .environment-kept").innerText(), /port, nested/);

    // Rename local, delete staging (the one in use), add qa with a shared and a secret value.
    await page.fill("#environment-name-input-1", "dev");
    assert.deepEqual(await tabs(page), ["All environments", "dev", "staging"]);
    await page.click("#environment-tab-2");
    await page.getByRole("button", { name: "Delete environment" }).click();
    await page.getByRole("button", { name: "Add environment" }).click();
    await page.fill("#environment-name-input-2", "qa");
    await page.fill("#variable-name-input-2-0", "baseUrl");
    await page.fill("#variable-value-input-2-0", "https://qa.example.com");
    await page.click("#environment-panel-2 >> text=Add variable");
    await page.fill("#variable-name-input-2-1", "token");
    await page.check("#variable-secret-input-2-1");
    await page.fill("#variable-value-input-2-1", "qa-secret-123");
    assert.equal(await page.getAttribute("#variable-value-input-2-1", "type"), "password");
    await page.getByRole("button", { name: "Save environments" }).click();
    await page.locator("#environment-dialog").waitFor({ state: "hidden" });

    const shared = JSON.parse(fs.readFileSync(path.join(dir, sharedFile), "utf8"));
    const secret = JSON.parse(fs.readFileSync(path.join(dir, privateFile), "utf8"));
    assert.deepEqual(shared, {
      $shared: { version: "v1" },
      dev: { baseUrl: "http://localhost:8080", port: 8080, nested: { keep: true } },
      qa: { baseUrl: "https://qa.example.com" },
    });
    assert.deepEqual(secret, { qa: { token: "qa-secret-123" } });
    assert.equal(fs.statSync(path.join(dir, privateFile)).mode & 0o777, 0o600);
    assert.ok(!fs.readFileSync(path.join(dir, sharedFile), "utf8").includes("qa-secret-123"));
    assert.deepEqual([fileBytes(dir, "requests.json"), fileBytes(dir, "headers.json")], untouched);
    // The environment in use was deleted: the picker falls back to none.
    assert.deepEqual(await pickerOptions(page), ["No environment", "dev", "qa", "──────────", "Edit environments…"]);
    assert.equal(await pickerValue(page), "");
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("warns about a name in both files, refuses bad input with a message and loses nothing", async () => {
    const dir = await project("conflict", {
      [sharedFile]: { local: { token: "public" } },
      [privateFile]: { local: { token: "private" } },
    });
    const view = await openProject(dir);
    const { page } = view;
    await openEditor(page);
    await page.click("#environment-tab-1");
    assert.equal(await page.locator("#environment-conflicts").innerText(),
      `"token" is defined in both ${sharedFile} and ${privateFile} in environment "local"; ` +
      `the value in ${sharedFile} is used.`);
    const files = [fileBytes(dir, sharedFile), fileBytes(dir, privateFile)];
    for (const [act, message] of [
      [async () => { await page.fill("#environment-name-input-1", "  "); }, "Enter a name for every environment."],
      [async () => {
        await page.fill("#environment-name-input-1", "local");
        await page.click("#environment-panel-1 >> text=Add variable");
        await page.fill("#variable-value-input-1-2", "orphan");
      }, 'Variable 3 of environment "local" needs a name.'],
      [async () => { await page.fill("#variable-name-input-1-2", "a b"); },
        '"a b" is not a variable name: use letters, digits, _, - and . only.'],
    ]) {
      await act();
      await page.getByRole("button", { name: "Save environments" }).click();
      await page.locator("#environment-dialog-error").filter({ hasText: message }).waitFor();
      assert.equal(await page.locator("#environment-dialog").isVisible(), true);
    }
    assert.deepEqual([fileBytes(dir, sharedFile), fileBytes(dir, privateFile)], files);
    assert.equal(await page.inputValue("#variable-value-input-1-2"), "orphan");
    await page.keyboard.press("Escape");
    await page.locator("#environment-dialog").waitFor({ state: "hidden" });
    await view.context.close();
  });

  test("the first secret in a project that does not ignore the private file asks first", async () => {
    const dir = await project("unignored", { [sharedFile]: { local: { baseUrl: "http://x" } } },
      { gitignore: "headers.json\n" });
    const view = await openProject(dir);
    const { page } = view;
    await openEditor(page);
    await page.click("#environment-tab-1");
    await page.click("#environment-panel-1 >> text=Add variable");
    await page.fill("#variable-name-input-1-1", "token");
    await page.check("#variable-secret-input-1-1");
    await page.fill("#variable-value-input-1-1", "abc");
    await page.getByRole("button", { name: "Save environments" }).click();
    await page.locator("#private-env-warning-dialog:not([hidden])").waitFor();
    assert.equal(await page.locator("#private-env-warning-title").innerText(), `${privateFile} is not ignored`);
    await page.click("#private-env-warning-dialog >> text=Go back");
    assert.equal(fileBytes(dir, privateFile), null);
    assert.equal(await page.inputValue("#variable-value-input-1-1"), "abc");
    await page.getByRole("button", { name: "Save environments" }).click();
    await page.click("#private-env-warning-dialog >> text=Save anyway");
    await page.locator("#environment-dialog").waitFor({ state: "hidden" });
    assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, privateFile), "utf8")), { local: { token: "abc" } });
    await view.context.close();
  });

  test("adding a project whose private file holds secrets and is not ignored warns as for headers.json", async () => {
    const dir = makeTempDir("add-secret");
    fs.writeFileSync(path.join(dir, ".gitignore"), "headers.json\n");
    fs.writeFileSync(path.join(dir, privateFile), JSON.stringify({ local: { token: "t" } }));
    const view = await openPage(browser, server);
    await view.goto();
    await view.page.click("text=Add project");
    await view.page.fill("#project-folder-input", dir);
    await view.page.click("#project-folder-dialog >> text=Add project");
    await view.page.locator("#private-env-warning-dialog:not([hidden])").waitFor();
    assert.equal(await view.page.getAttribute("#gitignore-warning-dialog", "hidden"), "");
    await view.page.click("#private-env-warning-dialog >> text=Add project anyway");
    await view.page.locator(`.request-card[data-project-path="${dir}"]`).waitFor();
    assert.equal(await view.page.getAttribute("#private-env-warning-dialog", "hidden"), "");
    await view.context.close();
  });
});

describe("resolving", () => {
  test("the preview marks values, masks secrets and flags undefined names; the URL line stays as typed", async () => {
    const dir = await project("preview", standardFiles("https://staging.example.com"));
    const view = await openProject(dir);
    const { page } = view;
    await newRequest(page, { domain: "{{baseUrl}}", endpoint: "/users/{{ user }}/{{id}}?t={{token}}&v={{version}}" });
    assert.equal(await page.locator("#request-url-resolved").isHidden(), true, "hidden with no environment");
    await choose(page, "staging");
    const marks = await page.evaluate(() => [...document.querySelectorAll("#request-url-resolved mark")]
      .map((m) => [m.className, m.textContent]));
    assert.deepEqual(marks, [
      ["variable variable-value", "https://staging.example.com"],
      ["variable variable-value", "ana"],
      ["variable variable-undefined", "{{id}}"],
      ["variable variable-secret", mask],
      ["variable variable-value", "v1"],
    ]);
    assert.equal(await page.locator("#request-url-resolved").innerText(),
      `GET https://staging.example.com/users/ana/{{id}}?t=${mask}&v=v1`);
    assert.equal(await page.locator("#request-url").innerText(),
      "GET {{baseUrl}}/users/{{ user }}/{{id}}?t={{token}}&v={{version}}");
    assert.ok(!(await page.content()).includes("s3cr3t-token-value"));
    await view.context.close();
  });

  test("sends the resolved request, masks the secret in the URL line, and sends nothing for an undefined name", async () => {
    const dir = await project("send", standardFiles(recorder.origin));
    const view = await openProject(dir);
    const { page } = view;
    await choose(page, "staging");
    await newRequest(page, {
      method: "POST", domain: "{{baseUrl}}", endpoint: "/u/{{user}}?t={{token}}",
      body: '{"user": "{{user}}", "id": "{{$uuid}}", "raw": "{{unbalanced"}',
      headers: [["Authorization", "Bearer {{token}}"], ["X-{{user}}", "{{version}}"], ["X-Off", "{{missing}}", false]],
    });
    await send(page);
    assert.deepEqual(await statusLine(page), ["200 OK", "request-status request-status-success"]);
    const sent = recorder.received.at(-1).toString("utf8");
    assert.match(sent, /^POST \/u\/ana\?t=s3cr3t-token-value HTTP\/1\.1\r\n/);
    assert.match(sent, /\r\nauthorization: Bearer s3cr3t-token-value\r\n/i);
    assert.match(sent, /\r\nx-ana: v1\r\n/i);
    assert.doesNotMatch(sent, /x-off/i);
    assert.match(sent, /\r\n\r\n\{"user": "ana", "id": "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}", "raw": "\{\{unbalanced"\}$/);
    assert.equal(await page.locator("#request-url").innerText(), `POST ${recorder.origin}/u/ana?t=${mask}`);
    // The form keeps the references.
    assert.equal(await page.inputValue("#header-value-input-0"), "Bearer {{token}}");

    const count = recorder.received.length;
    await page.fill("#endpoint-input", "/u/{{id}}");
    await page.getByRole("button", { name: "Send request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent.startsWith("Variable"));
    assert.deepEqual(await statusLine(page),
      ['Variable {{id}} is not defined in environment "staging".', "request-status request-status-failed"]);
    await page.waitForTimeout(200);
    assert.equal(recorder.received.length, count);
    await view.context.close();
  });

  test("with no environment every request sends exactly the bytes send_request sends for its text", async () => {
    const dir = await project("plain", standardFiles(recorder.origin));
    const view = await openProject(dir);
    const { page } = view;
    const cases = [
      { method: "GET", domain: recorder.origin, endpoint: "/plain?q=1", headers: [] },
      { method: "POST", domain: recorder.origin, endpoint: "/{{baseUrl}}/{{ token }}", body: '{"a": "{{user}}", "b": "{{"}',
        headers: [["X-Token", "{{token}}"], ["Authorization", "Bearer {{token}}"]] },
      { method: "PUT", domain: recorder.origin, endpoint: "/{{unbalanced", body: "}}{{x}", headers: [["X-Off", "{{y}}", false]] },
      // A reference where a header name goes is no name: the host refuses it, as it does today.
      { method: "GET", domain: recorder.origin, endpoint: "/", headers: [["{{user}}", "v"]] },
      { method: "GET", domain: "{{baseUrl}}", endpoint: "/", headers: [] },
    ];
    for (const request of cases) {
      await newRequest(page, request);
      const count = recorder.received.length;
      await send(page);
      const fromPage = recorder.received.slice(count);
      const [pageStatus] = await statusLine(page);
      const answer = await server.invoke("send_request", {
        id: "", name: "", method: request.method, domain: request.domain, endpoint: request.endpoint,
        body: request.body ?? "",
        headers: request.headers.map(([key, value, enabled = true]) => ({ key, value, enabled })),
      });
      const fromHost = recorder.received.slice(count + fromPage.length);
      assert.deepEqual(fromPage, fromHost, request.endpoint);
      if (answer.error) assert.equal(pageStatus, answer.error);
      else assert.equal(pageStatus, "200 OK");
      await page.getByRole("button", { name: "Back to requests" }).click();
      await page.getByRole("button", { name: "Discard changes" }).click();
      await page.locator("#request-list").waitFor();
    }
    assert.equal(recorder.received.length > 0, true);
    await view.context.close();
  });
});

describe("typing variables", () => {
  test("{{ offers the environment's names, Enter completes, the caret shows the value", async () => {
    const dir = await project("complete", standardFiles("https://staging.example.com"));
    const view = await openProject(dir);
    const { page } = view;
    await choose(page, "staging");
    await newRequest(page);
    await page.click("#domain-input");
    await page.keyboard.type("{{ba");
    await page.locator("#variable-suggestions:not([hidden])").waitFor();
    assert.deepEqual(await page.locator(".variable-suggestion-name").allInnerTexts(), ["baseUrl"]);
    await page.keyboard.press("Enter");
    assert.equal(await page.inputValue("#domain-input"), "{{baseUrl}}");
    assert.equal(await page.locator("#variable-suggestions").isHidden(), true);
    assert.equal(await page.locator("#variable-hint").innerText(), "{{baseUrl}} = https://staging.example.com");
    assert.equal(await page.locator("rest-call-setup").getAttribute("dirty"), "true");

    // In a header value: the list follows the typing, a secret is masked in it and in the hint.
    await page.getByRole("button", { name: "Add header" }).click();
    await page.click("#header-value-input-0");
    await page.keyboard.type("Bearer {{");
    assert.deepEqual(await page.locator(".variable-suggestion-name").allInnerTexts(),
      ["baseUrl", "token", "user", "version"]);
    await page.keyboard.type("t");
    assert.deepEqual(await page.locator(".variable-suggestion").allInnerTexts(), [`token\n${mask}`]);
    await page.locator(".variable-suggestion").click();
    assert.equal(await page.inputValue("#header-value-input-0"), "Bearer {{token}}");
    assert.equal(await page.locator("#variable-hint").innerText(), `{{token}} = ${mask}`);

    // Hovering a reference in a one-line field shows its value.
    await page.fill("#endpoint-input", "/{{user}}/x");
    const box = await page.locator("#endpoint-input").boundingBox();
    await page.mouse.move(box.x + 30, box.y + box.height / 2);
    await page.locator("#variable-hint").filter({ hasText: "{{user}} = ana" }).waitFor();
    // And in the body, which wraps.
    await page.selectOption("#method-input", "POST");
    await page.fill("#body-input", "{{token}} and more");
    const body = await page.locator("#body-input").boundingBox();
    await page.mouse.move(body.x + 30, body.y + 23);
    await page.locator("#variable-hint").filter({ hasText: `{{token}} = ${mask}` }).waitFor();
    await page.mouse.move(body.x + 300, body.y + 120);
    await page.locator("#variable-hint").waitFor({ state: "hidden" });
    await view.context.close();
  });

  test("saving a header that holds a secret's value offers the reference", async () => {
    const dir = await project("offer", standardFiles("https://staging.example.com"));
    const view = await openProject(dir);
    const { page } = view;
    await choose(page, "staging");
    await newRequest(page, { domain: "{{baseUrl}}", headers: [["Authorization", "Bearer s3cr3t-token-value"]] });
    await page.fill("#request-name-input", "Me");
    await page.getByRole("button", { name: "Save request" }).click();
    await page.locator("#secret-reference-dialog:not([hidden])").waitFor();
    assert.match(await page.locator("#secret-reference-text").innerText(), /Header "Authorization" holds the value of the secret \{\{token\}\}/);
    await page.getByRole("button", { name: "Save the reference" }).click();
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    const headers = JSON.parse(fs.readFileSync(path.join(dir, "headers.json"), "utf8"));
    assert.deepEqual(headers.Me, [{ key: "Authorization", value: "Bearer {{token}}", enabled: true }]);
    await view.context.close();
  });
});
