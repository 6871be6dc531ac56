// The editor's helpers (query parameters, body type, auth) against the real host: each stays
// in step with the plain fields both ways, what they write is what is sent, and a request
// saved before the helpers existed opens unchanged and saves back byte for byte.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startTarget } from "./loopback_target.mjs";

let server;
let browser;
let target;
let targetOrigin;
let projectDir;
let received = []; // what the loopback server was sent: method, url, headers, body (latin1)

// /basic answers 200 only to the worked example's credentials, 401 otherwise; anything else 200.
function answer(request, response, body) {
  received.push({ method: request.method, url: request.url, headers: request.headers, body: body.toString("latin1") });
  const authorised = request.headers.authorization === "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==";
  const code = request.url === "/basic" && !authorised ? 401 : 200;
  response.writeHead(code, { "content-type": "text/plain" });
  response.end(code === 200 ? "fine" : "who are you");
}

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  target = await startTarget(answer);
  targetOrigin = target.origin;
  projectDir = await addIgnoredProject(server, "helpers-project");
});
after(async () => {
  await browser?.close();
  await server?.stop();
  await target?.close();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

async function saveRequest(request) {
  const saved = await server.invoke("save_request", {
    projectPath: projectDir, id: "", method: "POST", domain: targetOrigin, endpoint: "/", body: "", headers: [], ...request,
  });
  assert.ok(saved.ok, JSON.stringify(saved));
  return saved.value?.id ?? saved.result?.id;
}

// The editor showing the saved request of that name.
async function openSaved(name, options) {
  const view = await openPage(browser, server, options);
  await view.goto();
  await view.page.locator(".request-card").first().click();
  await view.page.locator("#request-list .request-card", { hasText: name }).first().click();
  await view.page.locator("#request-name-input").waitFor();
  return view;
}

const dirty = (page) => page.evaluate(() => document.querySelector("rest-call-setup").getAttribute("dirty"));
const headerRows = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#header-list .header-row")].map((row) => {
    const [enabled, key, value] = row.querySelectorAll("input");
    return [key.value, value.value, enabled.checked];
  }));
const pairRows = (page, list) => page.evaluate((selector) =>
  [...document.querySelectorAll(`${selector} .pair-row`)].map((row) =>
    [...row.querySelectorAll("input, select")].map((e) => (e.type === "checkbox" ? e.checked : e.value))), list);

// Adds the multipart rows as a user does: [name, value] for a text part, [name, value,
// "file"] for a file part.
async function addParts(page, parts) {
  for (const [position, [key, value, kind]] of parts.entries()) {
    await page.getByRole("button", { name: "Add part" }).click();
    await page.fill(`#part-key-input-${position}`, key);
    if (kind) await page.selectOption(`#part-kind-input-${position}`, kind);
    await page.fill(`#part-value-input-${position}`, value);
  }
}

async function send(page) {
  received = [];
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
  return page.locator("#request-status").innerText();
}

async function saveAndWait(page) {
  await page.getByRole("button", { name: "Save request" }).click();
  await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
}

describe("query parameters", () => {
  const endpoint = "/v1/orders?status=open&a=1&a=2&flag&empty=&page={{page}}&who=Ana%20Lima&t=a+b";

  test("the table shows the endpoint's query decoded and writes back only what was edited", async () => {
    await saveRequest({ name: "Query table", method: "GET", endpoint });
    const view = await openSaved("Query table");
    const { page } = view;
    assert.deepEqual(await pairRows(page, "#query-params"), [
      [true, "status", "open"], [true, "a", "1"], [true, "a", "2"], [true, "flag", ""], [true, "empty", ""],
      [true, "page", "{{page}}"], [true, "who", "Ana Lima"], [true, "t", "a b"],
    ]);
    assert.equal(await dirty(page), null);

    await page.fill("#query-value-input-0", "on hold & late=1+1#x");
    assert.equal(await page.inputValue("#endpoint-input"),
      "/v1/orders?status=on%20hold%20%26%20late%3D1%2B1%23x&a=1&a=2&flag&empty=&page={{page}}&who=Ana%20Lima&t=a+b");
    assert.equal(await dirty(page), "true");
    assert.match(await page.locator("#request-url").innerText(), /status=on%20hold/);

    // Unticked: out of the endpoint, kept in the table, back in its place when ticked.
    await page.uncheck("#query-enabled-input-1");
    assert.equal(await page.inputValue("#endpoint-input"),
      "/v1/orders?status=on%20hold%20%26%20late%3D1%2B1%23x&a=2&flag&empty=&page={{page}}&who=Ana%20Lima&t=a+b");
    await page.fill("#endpoint-input", "/v1/orders?status=open&a=2&x=%E2%9C%93");
    assert.deepEqual(await pairRows(page, "#query-params"), [
      [true, "status", "open"], [false, "a", "1"], [true, "a", "2"], [true, "x", "\u2713"],
    ]);
    await page.check("#query-enabled-input-1");
    assert.equal(await page.inputValue("#endpoint-input"), "/v1/orders?status=open&a=1&a=2&x=%E2%9C%93");

    await page.getByRole("button", { name: "Add parameter" }).click();
    await page.fill("#query-key-input-4", "q");
    await page.fill("#query-value-input-4", "/a:b");
    await page.click("#query-row-0 >> text=Remove");
    assert.equal(await page.inputValue("#endpoint-input"), "/v1/orders?a=1&a=2&x=%E2%9C%93&q=/a:b");
    await view.context.close();
  });

  test("a path template is left as written and the query is what is sent", async () => {
    await saveRequest({ name: "Template path", method: "GET", endpoint: "/users/{{id}}/orders" });
    const view = await openSaved("Template path");
    const { page } = view;
    await page.getByRole("button", { name: "Add parameter" }).click();
    await page.fill("#query-key-input-0", "sort by");
    await page.fill("#query-value-input-0", "date desc");
    assert.equal(await page.inputValue("#endpoint-input"), "/users/{{id}}/orders?sort%20by=date%20desc");
    await page.fill("#endpoint-input", "/users/7/orders?sort%20by=date%20desc");
    assert.match(await send(page), /^200/);
    assert.equal(received[0].url, "/users/7/orders?sort%20by=date%20desc");
    await view.context.close();
  });
});

describe("body type", () => {
  test("inferred from the Content-Type row; JSON is checked, laid out, and its row added", async () => {
    await saveRequest({ name: "Json body", body: '{"b": 1,\n "a": [1, 2,]}',
                        headers: [{ key: "Content-Type", value: "application/vnd.api+json", enabled: true }] });
    await saveRequest({ name: "Plain body", body: "hello" });
    await saveRequest({ name: "No body" });
    for (const [name, type] of [["Json body", "json"], ["Plain body", "text"], ["No body", "none"]]) {
      const view = await openSaved(name);
      assert.equal(await view.page.inputValue("#body-type"), type, name);
      await view.context.close();
    }

    const view = await openSaved("Json body");
    const { page } = view;
    assert.equal(await page.locator("#body-json-status").innerText(), "Not valid JSON: trailing comma at line 2 column 13");
    await page.fill("#body-input", '{"b": 1, "a": [1, 2]}');
    assert.equal(await page.locator("#body-json-status").innerText(), "Valid JSON.");
    await page.getByRole("button", { name: "Format" }).click();
    assert.equal(await page.inputValue("#body-input"), '{\n  "b": 1,\n  "a": [\n    1,\n    2\n  ]\n}');
    assert.equal(await dirty(page), "true");
    await view.context.close();

    const plain = await openSaved("Plain body");
    await plain.page.selectOption("#body-type", "json");
    assert.deepEqual(await headerRows(plain.page), [["Content-Type", "application/json", true]]);
    assert.equal(await dirty(plain.page), "true");
    assert.match(await send(plain.page), /^200/);
    assert.equal(received[0].headers["content-type"], "application/json");
    await plain.context.close();
  });

  test("a form body is edited as a table and sent as written", async () => {
    await saveRequest({ name: "Form body", body: "user=ana%40example.com&note=hello+there" });
    const view = await openSaved("Form body");
    const { page } = view;
    await page.selectOption("#body-type", "form");
    assert.deepEqual(await headerRows(page), [["Content-Type", "application/x-www-form-urlencoded", true]]);
    assert.deepEqual(await pairRows(page, "#form-fields"), [["user", "ana@example.com"], ["note", "hello there"]]);
    await page.getByRole("button", { name: "Add field" }).click();
    await page.fill("#form-key-input-2", "city");
    await page.fill("#form-value-input-2", "São Paulo & co");
    assert.equal(await page.inputValue("#body-input"), "user=ana%40example.com&note=hello+there&city=S%C3%A3o+Paulo+%26+co");
    await page.fill("#body-input", "only=one");
    assert.deepEqual(await pairRows(page, "#form-fields"), [["only", "one"]]);
    assert.match(await send(page), /^200/);
    assert.equal(received[0].body, "only=one");
    await view.context.close();
  });

  test("a multipart form reads its files at send time, only from inside the project", async () => {
    fs.mkdirSync(path.join(projectDir, "files"), { recursive: true });
    fs.writeFileSync(path.join(projectDir, "files", "note.txt"), "from the project");
    await saveRequest({ name: "Multipart body" });
    const view = await openSaved("Multipart body");
    const { page } = view;
    await page.selectOption("#body-type", "multipart");
    assert.deepEqual(await headerRows(page), [["Content-Type", "multipart/form-data", true]]);
    await addParts(page, [["caption", "At the lake"], ["file", "files/note.txt", "file"]]);
    assert.equal(await page.inputValue("#body-input"), "caption=At the lake\nfile=@files/note.txt");

    assert.match(await send(page), /^200/);
    const type = received[0].headers["content-type"];
    const boundary = type.match(/^multipart\/form-data; boundary=(.+)$/)[1];
    assert.equal(received[0].body,
      `--${boundary}\r\nContent-Disposition: form-data; name="caption"\r\n\r\nAt the lake\r\n` +
      `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="note.txt"\r\n` +
      `Content-Type: text/plain\r\n\r\nfrom the project\r\n--${boundary}--\r\n`);

    await page.fill("#part-value-input-1", "../outside.txt");
    assert.equal(await send(page),
      'Could not attach the file "../outside.txt": a path with ".." may not leave the project folder.');
    assert.equal(received.length, 0);

    // The table is rebuilt from the body text.
    await page.fill("#body-input", "a=1\nb=@x.bin");
    assert.deepEqual(await pairRows(page, "#multipart-parts"), [["a", "text", "1"], ["b", "file", "x.bin"]]);
    await view.context.close();
  });

  test("None puts the body aside and the next type brings it back", async () => {
    await saveRequest({ name: "Aside body", body: "{\"keep\": true}",
                        headers: [{ key: "Content-Type", value: "application/json", enabled: true }] });
    const view = await openSaved("Aside body");
    const { page } = view;
    await page.selectOption("#body-type", "none");
    assert.equal(await page.inputValue("#body-input"), "");
    assert.deepEqual(await headerRows(page), []);
    await page.selectOption("#body-type", "json");
    assert.equal(await page.inputValue("#body-input"), "{\"keep\": true}");
    await view.context.close();
  });
});

describe("auth", () => {
  test("Basic writes the worked example's field, which the server accepts, and reads it back", async () => {
    await saveRequest({ name: "Basic auth", method: "GET", endpoint: "/basic" });
    const view = await openSaved("Basic auth");
    const { page } = view;
    assert.match(await send(page), /^401/);
    await page.selectOption("#auth-type", "basic");
    await page.fill("#auth-user-input", "Aladdin");
    await page.fill("#auth-password-input", "open sesame");
    assert.deepEqual(await headerRows(page), [["Authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", true]]);
    assert.equal(await page.getAttribute("#auth-password-input", "type"), "password");
    assert.equal(await page.getAttribute("#header-value-input-0", "type"), "password");
    assert.match(await send(page), /^200/);

    await page.fill("#header-value-input-0", "Basic dXNlcjpwYXNz");
    assert.equal(await page.inputValue("#auth-user-input"), "user");
    assert.equal(await page.inputValue("#auth-password-input"), "pass");
    await page.click("#header-value-input-0-reveal");
    assert.equal(await page.getAttribute("#header-value-input-0", "type"), "text");
    await page.click("#auth-password-input-reveal");
    assert.equal(await page.getAttribute("#auth-password-input", "type"), "text");
    assert.equal(await page.locator("#auth-password-input-reveal").innerText(), "Hide");
    await view.context.close();
  });

  test("Bearer and API keys write their row or parameter; other header values stay in clear", async () => {
    await saveRequest({ name: "Token auth", method: "GET", endpoint: "/items",
                        headers: [{ key: "Accept", value: "text/plain", enabled: true }] });
    const view = await openSaved("Token auth");
    const { page } = view;
    assert.equal(await page.getAttribute("#header-value-input-0", "type"), "text");
    await page.selectOption("#auth-type", "bearer");
    await page.fill("#auth-token-input", "{{token}}");
    assert.deepEqual(await headerRows(page), [["Accept", "text/plain", true], ["Authorization", "Bearer {{token}}", true]]);

    await page.selectOption("#auth-type", "apikey");
    assert.deepEqual(await headerRows(page), [["Accept", "text/plain", true]]);
    await page.fill("#auth-key-name-input", "X-Api-Token");
    await page.fill("#auth-key-value-input", "k 1");
    assert.deepEqual(await headerRows(page), [["Accept", "text/plain", true], ["X-Api-Token", "k 1", true]]);
    assert.equal(await page.getAttribute("#header-value-input-1", "type"), "password");
    await page.selectOption("#auth-key-place", "query");
    assert.deepEqual(await headerRows(page), [["Accept", "text/plain", true]]);
    assert.equal(await page.inputValue("#endpoint-input"), "/items?X-Api-Token=k%201");
    assert.deepEqual(await pairRows(page, "#query-params"), [[true, "X-Api-Token", "k 1"]]);
    assert.match(await send(page), /^200/);
    assert.equal(received[0].url, "/items?X-Api-Token=k%201");
    await page.selectOption("#auth-type", "none");
    assert.equal(await page.inputValue("#endpoint-input"), "/items");
    await view.context.close();
  });
});

describe("requests saved before the helpers", () => {
  test("open unchanged, stay clean, and save back byte for byte", async () => {
    const awkward = {
      name: "Old request", method: "PATCH", endpoint: "/v1/x?a=1&&b&c=%zz&d=a+b&e={{v}}#frag",
      body: "user=a%20b&x", headers: [
        { key: "Content-Type", value: "application/x-www-form-urlencoded", enabled: true },
        { key: "Authorization", value: "Basic not*base64", enabled: true },
        { key: "X-Off", value: "", enabled: false },
      ],
    };
    await saveRequest(awkward);
    const before = ["requests.json", "headers.json"].map((file) => fs.readFileSync(path.join(projectDir, file)));
    const view = await openSaved("Old request");
    const { page } = view;
    assert.equal(await page.inputValue("#endpoint-input"), awkward.endpoint);
    assert.equal(await page.inputValue("#body-input"), awkward.body);
    assert.equal(await page.inputValue("#body-type"), "form");
    assert.equal(await page.inputValue("#auth-type"), "none");
    assert.equal(await dirty(page), null);
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.locator("#request-list").waitFor();
    await page.locator("#request-list .request-card", { hasText: "Old request" }).click();
    await page.locator("#request-name-input").waitFor();
    await saveAndWait(page);
    const afterSave = ["requests.json", "headers.json"].map((file) => fs.readFileSync(path.join(projectDir, file)));
    assert.deepEqual(afterSave, before);
    await view.context.close();
  });
});

describe("variables", () => {
  test("{{references}} typed through the helpers survive them and are resolved when sent", async () => {
    fs.mkdirSync(path.join(projectDir, "files"), { recursive: true });
    fs.writeFileSync(path.join(projectDir, "files", "vars.txt"), "file by variable");
    fs.writeFileSync(path.join(projectDir, "http-client.env.json"),
      JSON.stringify({ dev: { page: "3", token: "t0k", who: "Ana", file: "files/vars.txt" } }));
    await saveRequest({ name: "With variables", endpoint: "/v" });
    const view = await openSaved("With variables");
    const { page } = view;
    await page.getByRole("button", { name: "Add parameter" }).click();
    await page.fill("#query-key-input-0", "page");
    await page.fill("#query-value-input-0", "{{page}}");
    await page.selectOption("#auth-type", "bearer");
    await page.fill("#auth-token-input", "{{token}}");
    await page.selectOption("#body-type", "multipart");
    await addParts(page, [["who", "{{who}}"], ["file", "{{file}}", "file"]]);
    assert.equal(await page.inputValue("#endpoint-input"), "/v?page={{page}}");
    assert.equal(await page.inputValue("#body-input"), "who={{who}}\nfile=@{{file}}");
    assert.deepEqual(await headerRows(page),
      [["Authorization", "Bearer {{token}}", true], ["Content-Type", "multipart/form-data", true]]);

    await page.waitForFunction(() => [...document.querySelectorAll("#environment-select option")]
      .some((o) => o.textContent === "dev"));
    await page.selectOption("#environment-select", { label: "dev" });
    assert.match(await send(page), /^200/);
    assert.equal(received[0].url, "/v?page=3");
    assert.equal(received[0].headers.authorization, "Bearer t0k");
    assert.match(received[0].body, /name="who"\r\n\r\nAna\r\n/);
    assert.match(received[0].body, /filename="vars.txt"\r\nContent-Type: text\/plain\r\n\r\nfile by variable\r\n/);
    await view.context.close();
  });
});
