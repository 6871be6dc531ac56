// Requests at hand: duplicating and deleting saved requests, taking a project off the list,
// the list filters with their keys, and the keyboard (sending, new request, Escape in every
// dialog, Enter in the folder dialog, leaving the body with Escape then Tab).

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, makeTempDir, openPage, startDevserver } from "./harness.mjs";
import { startTarget } from "./loopback_target.mjs";

let server;
let browser;
let view;
let page;
let target;
let targetOrigin;
const received = [];

before(async () => {
  browser = await launchBrowser();
  target = await startTarget((request, response) => {
    received.push(`${request.method} ${request.url}`);
    response.writeHead(200, { "content-type": "text/plain" });
    response.end("pong");
  });
  targetOrigin = target.origin;
});
after(async () => {
  await browser?.close();
  await target.close();
});
beforeEach(async () => {
  server = await startDevserver();
  view = await openPage(browser, server);
  page = view.page;
});
afterEach(async () => {
  assert.deepEqual(view.pageErrors, []);
  await view.context.close();
  await server.stop();
});

async function save(project, id, name, { method = "GET", domain = "http://example.test", endpoint = "/", headers = [] } = {}) {
  const saved = await server.invoke("save_request", { projectPath: project, id, name, method, domain, endpoint, body: "", headers });
  assert.ok(saved.ok, JSON.stringify(saved));
  return saved.ok;
}

async function openPicker(project) {
  await view.goto();
  await page.locator(".request-card").filter({ hasText: path.basename(project) }).click();
  await page.locator("#request-filter").waitFor();
}

const cardNames = () => page.$$eval("#request-list .request-card-name", (all) => all.map((name) => name.textContent));
const selectedName = () => page.evaluate(() =>
  document.querySelector('#request-list [aria-current="true"] .request-card-name')?.textContent ?? null);
const listed = async (project) => (await server.invoke("load_request_list", { projectPath: project })).ok.map((r) => r.name);
const visible = (selector) => page.locator(selector).isVisible();
const press = (init) => page.evaluate((options) => {
  const event = new KeyboardEvent("keydown", { cancelable: true, bubbles: true, ...options });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}, init);

describe("duplicate and delete", () => {
  test("from the list: the copy sits beside its original with its rows; delete asks first, by name", async () => {
    const project = await addIgnoredProject(server, "dup");
    const original = await save(project, "a", "List users", { headers: [{ key: "Authorization", value: "Bearer t", enabled: true }] });
    await save(project, "b", "Other");
    await openPicker(project);
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length === 2);

    await page.getByRole("button", { name: "Duplicate List users" }).click();
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length === 3);
    assert.deepEqual(await cardNames(), ["List users", "List users (copy)", "Other"]);
    assert.equal(await selectedName(), "List users (copy)", "the new copy is where the eye is");
    const copyId = await page.locator('#request-list .request-item:nth-child(2)').getAttribute("data-request-id");
    const copy = (await server.invoke("load_request", { projectPath: project, id: copyId })).ok;
    assert.deepEqual(copy.headers, original.headers);

    // Cancel, Escape and the dialog's own Cancel keep the request.
    const deleteOther = () => page.getByRole("button", { name: "Delete Other" }).click();
    await deleteOther();
    assert.equal(await page.locator("#delete-request-title").innerText(), "Delete \u201COther\u201D?");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Cancel", "the safe choice has the focus");
    await page.keyboard.press("Escape");
    assert.equal(await visible("#delete-request-dialog"), false);
    await deleteOther();
    await page.locator("#delete-request-dialog").getByRole("button", { name: "Cancel" }).click();
    assert.deepEqual(await listed(project), ["List users", "List users (copy)", "Other"]);

    await deleteOther();
    await page.locator("#delete-request-dialog").getByRole("button", { name: "Delete", exact: true }).click();
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length === 2);
    assert.equal(await visible("#delete-request-dialog"), false);
    assert.deepEqual(await listed(project), ["List users", "List users (copy)"]);
    assert.equal(JSON.parse(fs.readFileSync(path.join(project, "headers.json"), "utf8")).Other, undefined);
  });

  test("a failed delete or duplicate says why and keeps the list", async () => {
    const project = await addIgnoredProject(server, "fail");
    await save(project, "a", "Kept");
    await openPicker(project);
    await page.locator(".request-card").waitFor();

    await server.scriptError("delete_request", "Saved request headers file is invalid JSON: EOF");
    await page.getByRole("button", { name: "Delete Kept" }).click();
    await page.locator("#delete-request-dialog").getByRole("button", { name: "Delete", exact: true }).click();
    await page.waitForFunction(() => !document.querySelector("#delete-request-error").hidden);
    assert.equal(await page.locator("#delete-request-error").innerText(),
      "Could not delete request: Saved request headers file is invalid JSON: EOF");
    assert.equal(await visible("#delete-request-dialog"), true, "the dialog stays to try again or cancel");
    await page.keyboard.press("Escape");

    await server.scriptError("duplicate_request", "The selected request no longer exists.");
    await page.getByRole("button", { name: "Duplicate Kept" }).click();
    await page.waitForFunction(() => !document.querySelector("#request-picker-status").hidden);
    assert.equal(await page.locator("#request-picker-status").innerText(),
      "Could not duplicate request: The selected request no longer exists.");
    assert.deepEqual(await cardNames(), ["Kept"]);

    // Every dialog of the picker closes on Escape, the pasted-curl one too, keeping the list.
    await page.getByRole("button", { name: "Paste cURL" }).click();
    await page.locator("#curl-import-dialog").waitFor({ state: "visible" });
    await page.keyboard.press("Escape");
    assert.equal(await visible("#curl-import-dialog"), false);
    assert.deepEqual(await listed(project), ["Kept"]);
  });

  test("in the editor: offered once saved, a dirty form is not copied, delete leaves the editor", async () => {
    const project = await addIgnoredProject(server, "editor");
    await save(project, "a", "Keep me");
    await openPicker(project);
    await page.getByRole("button", { name: "New request" }).click();
    assert.equal(await visible("#request-manage-actions"), false, "nothing stored to copy or delete yet");
    await page.fill("#request-name-input", "Fresh");
    await page.keyboard.press("Control+s");
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    assert.equal(await visible("#request-manage-actions"), true);

    await page.fill("#endpoint-input", "/edited");
    await page.locator("#request-manage-actions").getByRole("button", { name: "Duplicate" }).click();
    assert.equal(await page.locator("#request-status").innerText(), "Save your changes before duplicating this request.");
    assert.equal(await page.inputValue("#endpoint-input"), "/edited");
    await page.keyboard.press("Control+s");
    await page.waitForFunction(() => document.querySelector("#request-status").textContent === "Request saved.");
    await page.locator("#request-manage-actions").getByRole("button", { name: "Duplicate" }).click();
    await page.waitForFunction(() => document.querySelector("#request-title").textContent === "Fresh (copy)");
    assert.equal(await page.inputValue("#endpoint-input"), "/edited");
    assert.equal(await page.locator("#request-status").innerText(), "Saved a copy as \u201CFresh (copy)\u201D.");

    await page.locator("#request-manage-actions").getByRole("button", { name: "Delete" }).click();
    assert.equal(await page.locator("#delete-request-title").innerText(), "Delete \u201CFresh (copy)\u201D?");
    await page.locator("#delete-request-dialog").getByRole("button", { name: "Delete", exact: true }).click();
    await page.locator("#request-filter").waitFor();
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length === 2);
    assert.deepEqual(await listed(project), ["Keep me", "Fresh"]);
  });
});

describe("find in the lists", () => {
  test("narrows by name, method and URL as you type; Up, Down and Enter; Ctrl+K and /", async () => {
    const project = await addIgnoredProject(server, "filter");
    await save(project, "1", "List users", { endpoint: "/users" });
    await save(project, "2", "Create user", { method: "POST", endpoint: "/users" });
    await save(project, "3", "Health", { domain: "http://status.test", endpoint: "/ping" });
    await openPicker(project);
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length === 3);

    for (const [typed, expected] of [
      ["post", ["Create user"]],
      ["USERS", ["List users", "Create user"]],
      ["get users", ["List users"]],
      ["status.test/ping", ["Health"]],
      ["  ", ["List users", "Create user", "Health"]],
    ]) {
      await page.fill("#request-filter", typed);
      assert.deepEqual(await cardNames(), expected, typed);
    }
    await page.fill("#request-filter", "nothing like it");
    assert.equal(await page.locator("#request-list").innerText(), "No requests match the filter.");

    await page.fill("#request-filter", "user");
    assert.equal(await selectedName(), "List users", "typing selects the first match");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    assert.equal(await selectedName(), "Create user", "the selection stops at the last match");
    await page.keyboard.press("ArrowUp");
    assert.equal(await selectedName(), "List users");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("#request-name-input")?.value === "Create user");

    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.locator("#request-filter").waitFor();
    await page.locator("h1").click();
    await page.keyboard.press("/");
    assert.equal(await page.evaluate(() => document.activeElement.id), "request-filter");
    await page.keyboard.type("health");
    assert.equal(await page.inputValue("#request-filter"), "health", "the slash is not typed into the filter");
    await page.locator("h1").click();
    await page.keyboard.press("Control+k");
    assert.equal(await page.evaluate(() => document.activeElement.id), "request-filter");
    // In a text field "/" is a character.
    await page.keyboard.press("End");
    await page.keyboard.press("/");
    assert.equal(await page.inputValue("#request-filter"), "health/");
  });

  test("10,000 requests: a page drawn at once, the rest on the way down, the filter searches all", async () => {
    const project = await addIgnoredProject(server, "large");
    const requests = Array.from({ length: 10000 }, (_, i) => ({
      id: `request-${i}`, name: `Request ${i}`, method: i % 2 ? "POST" : "GET", domain: "http://api.test", endpoint: `/items/${i}`, body: "",
    }));
    fs.writeFileSync(path.join(project, "requests.json"), JSON.stringify(requests));
    await openPicker(project);
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length > 0);
    const drawn = () => page.locator("#request-list .request-card").count();
    assert.equal(await drawn(), 100);
    assert.equal(await page.locator("#request-list-more").innerText(), "Show more (9900 not shown)");
    await page.locator("#request-list-more").click();
    // At least one more page: the click may bring the list's end into view, which draws more.
    assert.ok((await drawn()) >= 200);
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction(() => document.querySelectorAll("#request-list .request-card").length > 200);

    await page.evaluate(() => window.scrollTo(0, 0));
    await page.fill("#request-filter", "request 9999");
    assert.deepEqual(await cardNames(), ["Request 9999"]);
    await page.fill("#request-filter", "post /items/99");
    // 99, 991-999 and 9901-9999: the odd ones are sent with POST.
    assert.equal(await drawn(), 56);
    assert.equal(await page.locator("#request-list-more").isVisible(), false);
    await page.fill("#request-filter", "post");
    assert.equal(await page.locator("#request-list-more").innerText(), "Show more (4900 not shown)");
    // The selection walks past the drawn page; the cards it needs are drawn.
    for (let i = 0; i < 105; ++i) await page.keyboard.press("ArrowDown");
    assert.equal(await selectedName(), "Request 211");
    assert.ok(await drawn() >= 106);
  });

  test("projects: the same filter, and Remove from list asks first and leaves the folder", async () => {
    const api = await addIgnoredProject(server, "api");
    const web = await addIgnoredProject(server, "web");
    await view.goto();
    await page.waitForFunction(() => document.querySelectorAll("#project-list .request-card").length === 2);
    await page.keyboard.press("Control+k");
    await page.keyboard.type(path.basename(web));
    assert.deepEqual(await page.$$eval("#project-list .request-card-name", (all) => all.map((n) => n.textContent)),
      [path.basename(web)]);
    await page.keyboard.press("Enter");
    await page.locator("#request-filter").waitFor();
    assert.equal(await page.locator("h1").innerText(), path.basename(web));

    await page.getByRole("button", { name: "Back to projects" }).click();
    await page.waitForFunction(() => document.querySelectorAll("#project-list .request-card").length === 2);
    const removeWeb = () => page.getByRole("button", { name: `Remove ${path.basename(web)} from the list` }).click();
    await removeWeb();
    assert.equal(await page.locator("#remove-project-title").innerText(), `Remove \u201C${path.basename(web)}\u201D from the list?`);
    await page.keyboard.press("Escape");
    assert.equal((await server.invoke("load_project_list", {})).ok.length, 2);
    await removeWeb();
    await page.locator("#remove-project-dialog").getByRole("button", { name: "Remove from list" }).click();
    await page.waitForFunction(() => document.querySelectorAll("#project-list .request-card").length === 1);
    assert.deepEqual((await server.invoke("load_project_list", {})).ok.map((p) => p.path), [api]);
    assert.equal(fs.existsSync(path.join(web, ".gitignore")), true, "the folder and its files stay");
  });
});

describe("keyboard", () => {
  test("Ctrl+Enter and Meta+Enter send from any field; Ctrl+N starts a new request, never over edits", async () => {
    const project = await addIgnoredProject(server, "keys");
    await save(project, "a", "Ping", { domain: targetOrigin, endpoint: "/ping" });
    await openPicker(project);
    await page.locator(".request-card").click();
    await page.locator("#request-name-input").waitFor();
    received.length = 0;
    await page.focus("#endpoint-input");
    await page.keyboard.press("Control+Enter");
    await page.waitForFunction(() => document.querySelector("#request-result").textContent === "pong");
    await page.evaluate(() => { document.querySelector("#request-result").textContent = ""; });
    await page.focus("#request-name-input");
    await page.keyboard.press("Meta+Enter");
    await page.waitForFunction(() => document.querySelector("#request-result").textContent === "pong");
    assert.deepEqual(received, ["GET /ping", "GET /ping"]);

    await page.fill("#request-name-input", "Ping edited");
    assert.equal(await press({ ctrlKey: true, key: "n" }), true);
    assert.equal(await page.locator("#request-status").innerText(), "Save or discard your changes before starting a new request.");
    assert.equal(await page.inputValue("#request-name-input"), "Ping edited");
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.getByRole("button", { name: "Discard changes" }).click();
    await page.locator("#request-filter").waitFor();
    await page.keyboard.press("Control+n");
    await page.waitForFunction(() => document.querySelector("#request-title")?.textContent === "None");
    assert.equal(await page.inputValue("#method-input"), "GET");
  });

  test("Escape and Keep editing in the unsaved-changes dialog lose nothing; Save and Discard work as before", async () => {
    const project = await addIgnoredProject(server, "escape");
    await save(project, "a", "Draft");
    await openPicker(project);
    await page.locator(".request-card").click();
    await page.locator("#request-name-input").waitFor();
    await page.selectOption("#method-input", "POST");
    await page.fill("#body-input", '{"kept": true}');
    const edits = () => page.evaluate(() => [document.querySelector("#method-input").value,
      document.querySelector("#body-input").value, document.querySelector("rest-call-setup").getAttribute("dirty")]);

    for (const stay of [() => page.keyboard.press("Escape"), () => page.getByRole("button", { name: "Keep editing" }).click()]) {
      await page.getByRole("button", { name: "Back to requests" }).click();
      assert.equal(await visible("#unsaved-changes-dialog"), true);
      await stay();
      assert.equal(await visible("#unsaved-changes-dialog"), false);
      assert.deepEqual(await edits(), ["POST", '{"kept": true}', "true"]);
    }

    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.getByRole("button", { name: "Save", exact: true }).click();
    await page.locator("#request-filter").waitFor();
    const stored = (await server.invoke("load_request", { projectPath: project, id: "a" })).ok;
    assert.deepEqual([stored.method, stored.body], ["POST", '{"kept": true}']);

    await page.locator(".request-card").click();
    await page.locator("#request-name-input").waitFor();
    await page.fill("#body-input", "thrown away");
    await page.getByRole("button", { name: "Back to requests" }).click();
    await page.getByRole("button", { name: "Discard changes" }).click();
    await page.locator("#request-filter").waitFor();
    assert.equal((await server.invoke("load_request", { projectPath: project, id: "a" })).ok.body, '{"kept": true}');
  });

  test("the folder dialog: empty on Add project, Enter adds, Escape cancels it and goes back from the warning", async () => {
    const unignored = makeTempDir("unignored");
    await view.goto();
    await page.getByRole("button", { name: "Add project" }).click();
    assert.equal(await page.evaluate(() => document.activeElement.id), "project-folder-input");
    await page.keyboard.type("/typed/before");
    await page.keyboard.press("Escape");
    assert.equal(await visible("#project-folder-dialog"), false);
    await page.getByRole("button", { name: "Add project" }).click();
    assert.equal(await page.inputValue("#project-folder-input"), "", "each Add project starts from an empty field");

    await page.keyboard.type(unignored);
    await page.keyboard.press("Enter");
    await page.locator("#gitignore-warning-dialog").waitFor({ state: "visible" });
    await page.keyboard.press("Escape");
    assert.equal(await visible("#gitignore-warning-dialog"), false);
    assert.equal(await visible("#project-folder-dialog"), true, "Escape in the warning is Go back");
    assert.equal(await page.inputValue("#project-folder-input"), unignored, "going back keeps the typed path");
    await page.keyboard.press("Enter");
    await page.locator("#gitignore-warning-dialog").waitFor({ state: "visible" });
    await page.getByRole("button", { name: "Add project anyway" }).click();
    await page.waitForFunction(() => document.querySelectorAll("#project-list .request-card").length === 1);
    fs.rmSync(unignored, { recursive: true, force: true });
  });

  test("in the body Tab inserts spaces; Escape then Tab moves on, as the hint says", async () => {
    const project = await addIgnoredProject(server, "tab");
    await openPicker(project);
    await page.keyboard.press("Control+n");
    await page.selectOption("#method-input", "POST");
    assert.equal(await visible("#body-tab-hint"), false, "the hint shows only while the body has the keyboard");
    await page.focus("#body-input");
    assert.equal(await page.locator("#body-tab-hint").innerText(), "Tab inserts spaces. Press Esc, then Tab, to move on.");
    await page.keyboard.press("Tab");
    assert.equal(await page.inputValue("#body-input"), "    ");
    await page.keyboard.press("Escape");
    assert.equal(await page.locator("#body-tab-hint").innerText(), "Tab now moves to the next field.");
    // Any other key in between takes the way out back.
    await page.keyboard.press("x");
    await page.keyboard.press("Tab");
    assert.equal(await page.inputValue("#body-input"), "    x    ");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Tab");
    assert.equal(await page.inputValue("#body-input"), "    x    ");
    assert.notEqual(await page.evaluate(() => document.activeElement.id), "body-input");
    await page.focus("#body-input");
    await page.keyboard.press("Tab");
    assert.equal(await page.inputValue("#body-input"), "    x        ", "back in the body, Tab inserts again");
  });
});
