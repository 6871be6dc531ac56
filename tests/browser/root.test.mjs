// The root screens against the real host: project picker, adding a project with and
// without the .gitignore warning, the saved-request picker and opening the editor.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { launchBrowser, makeTempDir, openPage, startDevserver } from "./harness.mjs";

let server;
let browser;
let view;
let folders;

before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });
beforeEach(async () => {
  server = await startDevserver();
  folders = makeTempDir("projects");
  view = await openPage(browser, server);
});
afterEach(async () => {
  await view.context.close();
  await server.stop();
  fs.rmSync(folders, { recursive: true, force: true });
});

function folder(name) {
  const made = path.join(folders, name);
  fs.mkdirSync(made, { recursive: true });
  return made;
}

const text = (selector) => view.page.locator(selector).innerText();
const attribute = (selector, name) => view.page.evaluate(([s, n]) => document.querySelector(s)?.getAttribute(n) ?? null, [selector, name]);
const rootState = () => view.page.evaluate(() => {
  const root = document.querySelector("app-root");
  return { view: root.getAttribute("view"), path: root.getAttribute("project_path"), name: root.getAttribute("project_name") };
});
const waitForText = (selector, expected) =>
  view.page.waitForFunction(([s, e]) => document.querySelector(s)?.textContent === e, [selector, expected]);

async function typePathAndAdd(value) {
  await view.page.click("text=Add project");
  await view.page.fill("#project-folder-input", value);
  await view.page.click("#project-folder-dialog >> text=Add project");
}

describe("project picker", () => {
  test("shows Loading projects... until the empty list arrives", async () => {
    await server.hold("load_project_list");
    await view.goto();
    assert.equal(await text("#project-list"), "Loading projects...");
    await server.release("load_project_list");
    await waitForText("#project-list", "No projects yet. Add a folder to get started.");
  });

  test("lists projects as cards with name and path, escaped, and opens one", async () => {
    const odd = folder(`a<b=c "q" & 'd'`);
    const plain = folder("api");
    for (const project of [odd, plain]) await server.invoke("add_project", { path: project });
    await view.goto();
    await view.page.waitForSelector(".request-card");
    const cards = await view.page.$$eval(".request-card", (all) => all.map((card) => [
      card.querySelector(".request-card-name").textContent,
      card.querySelector(".request-card-details").textContent,
      card.dataset.projectPath,
    ]));
    assert.deepEqual(cards.sort(), [[`a<b=c "q" & 'd'`, odd, odd], ["api", plain, plain]].sort());
    const inserted = await view.page.locator("#project-list").evaluate((list) => list.querySelectorAll("b").length);
    assert.equal(inserted, 0, "the name is inserted as text, not markup");

    await view.page.click(`.request-card:has-text("${"a<b=c"}")`);
    await waitForText("#request-list", "No requests yet.");
    assert.equal(await text("h1"), `a<b=c "q" & 'd'`);
    assert.deepEqual(await rootState(), { view: "picker", path: odd, name: `a<b=c "q" & 'd'` });
  });

  test("a list answer that arrives after the user opened a project is dropped", async () => {
    const project = folder("late");
    await server.invoke("add_project", { path: project });
    await server.hold("load_project_list");
    await view.goto();
    await view.page.evaluate((p) => openProject(p, "late"), project);
    await waitForText("#request-list", "No requests yet.");
    await server.release("load_project_list");
    await view.page.waitForTimeout(300);
    assert.equal(await view.page.locator("#project-list").count(), 0);
    assert.equal(await view.page.locator(".request-card").count(), 0);
  });
});

describe("adding a project", () => {
  test("blank path is refused on the page without calling the host", async () => {
    await server.scriptError("check_headers_gitignore", "scripted answer that must stay unused");
    await view.goto();
    await typePathAndAdd(" \u3000 ");
    assert.equal(await text("#project-folder-error"), "Enter a folder path.");
    assert.equal(await attribute("#project-folder-error", "hidden"), null);
    // The scripted answer is still waiting: the first add did not reach the host.
    await view.page.fill("#project-folder-input", folder("x"));
    await view.page.click("#project-folder-dialog >> text=Add project");
    await waitForText("#project-folder-error", "scripted answer that must stay unused");
  });

  test("a folder that does not exist shows the host's text without prefix; the dialog stays", async () => {
    const missing = path.join(folders, "missing");
    const expected = (await server.invoke("add_project", { path: missing })).error;
    assert.ok(expected);
    await server.scriptResult("check_headers_gitignore", true);
    await view.goto();
    await typePathAndAdd(missing);
    await waitForText("#project-folder-error", expected);
    assert.equal(await attribute("#project-folder-dialog", "hidden"), null);
    assert.equal(await view.page.inputValue("#project-folder-input"), missing);
  });

  test("ignored headers.json: added at once, list reloaded, project open, view unchanged", async () => {
    const project = folder("ignored");
    await server.scriptResult("check_headers_gitignore", true);
    await view.goto();
    await typePathAndAdd(`  ${project}\t`);
    await view.page.waitForSelector(".request-card");
    assert.equal(await attribute("#project-folder-dialog", "hidden"), "");
    assert.equal(await attribute("#gitignore-warning-dialog", "hidden"), "");
    assert.deepEqual(await rootState(), { view: null, path: project, name: "ignored" });
    assert.equal(await text(".request-card-name"), "ignored");
  });

  test("not ignored: the warning; Go back keeps the path; Add project anyway adds", async () => {
    const project = folder("shared");
    await server.scriptResult("check_headers_gitignore", false);
    await server.scriptResult("check_headers_gitignore", false);
    await view.goto();
    await typePathAndAdd(project);
    await view.page.waitForSelector("#gitignore-warning-dialog:not([hidden])");
    assert.equal(await attribute("#project-folder-dialog", "hidden"), "");
    assert.equal(await attribute("#gitignore-warning-dialog", "data-project-path"), project);
    assert.equal(await attribute("#gitignore-warning-dialog", "data-start-new-request"), "false");

    await view.page.click("text=Go back");
    assert.equal(await attribute("#gitignore-warning-dialog", "hidden"), "");
    assert.equal(await attribute("#project-folder-dialog", "hidden"), null);
    assert.equal(await attribute("#project-folder-error", "hidden"), "");
    assert.equal(await view.page.inputValue("#project-folder-input"), project);

    await view.page.click("#project-folder-dialog >> text=Add project");
    await view.page.waitForSelector("#gitignore-warning-dialog:not([hidden])");
    await view.page.click("text=Add project anyway");
    await view.page.waitForSelector(".request-card");
    assert.equal(await attribute("#gitignore-warning-dialog", "hidden"), "");
    assert.deepEqual(await rootState(), { view: null, path: project, name: "shared" });
  });

  test("Choose folder fills the path; a cancelled chooser changes nothing", async () => {
    const chosen = folder("chosen");
    await server.chooserAnswer(chosen);
    await view.goto();
    await view.page.click("text=Add project");
    await view.page.fill("#project-folder-input", "typed");
    await view.page.click("text=Choose folder");
    await view.page.waitForFunction((c) => document.querySelector("#project-folder-input").value === c, chosen);
    await view.page.fill("#project-folder-input", "typed again");
    await view.page.click("text=Choose folder");  // empty queue: the chooser is cancelled
    await view.page.waitForTimeout(300);
    assert.equal(await view.page.inputValue("#project-folder-input"), "typed again");
    assert.equal(await attribute("#project-folder-error", "hidden"), "");
  });
});

describe("saved-request picker", () => {
  test("lists saved requests; blank names read New request; a card opens the editor", async () => {
    const project = folder("store");
    const saved = await server.invoke("save_request", {
      projectPath: project, id: "", name: "List users", method: "POST", domain: "https://api.test",
      endpoint: "/v1/users?x=1", body: "{}", headers: [{ key: "Accept", value: "a=b", enabled: false }],
    });
    assert.ok(saved.ok, JSON.stringify(saved));
    await server.invoke("add_project", { path: project });
    await view.goto();
    await view.page.click(".request-card");
    await view.page.waitForSelector("#request-list .request-card");
    assert.equal(await text("#request-list .request-card-name"), "List users");
    assert.equal(await view.page.locator("#request-list .request-card-details").innerHTML(),
      "<strong>POST</strong> https://api.test/v1/users?x=1");

    await view.page.click("#request-list .request-card");
    await view.page.waitForSelector("rest-call-setup[request_data]", { state: "attached" });
    assert.equal(await attribute("rest-call-setup", "request_data"), JSON.stringify({
      id: saved.ok.id, name: "List users", method: "POST", domain: "https://api.test", endpoint: "/v1/users?x=1",
      body: "{}", headers: [{ key: "Accept", value: "a=b", enabled: false }],
    }));
    assert.equal((await rootState()).view, "detail");
  });

  test("blank names and card details from a scripted list", async () => {
    await server.scriptResult("load_request_list", [
      { id: "1", name: " \u00a0", method: "GET", domain: "D", endpoint: "E", body: "" },
      { id: "2\"", name: "<x>", method: "PUT", domain: "", endpoint: "/e", body: "" },
    ]);
    await view.goto();
    await view.page.evaluate(() => openProject("/anything", "anything"));
    await view.page.waitForSelector("#request-list .request-card");
    const cards = await view.page.$$eval("#request-list .request-card", (all) =>
      all.map((card) => [card.dataset.requestId, card.querySelector(".request-card-name").textContent,
        card.querySelector(".request-card-details").textContent]));
    assert.deepEqual(cards, [["1", "New request", "GET DE"], ['2"', "<x>", "PUT /e"]]);
  });

  test("a saved-request list that arrives after going back to the projects is dropped", async () => {
    await server.hold("load_request_list");
    await view.goto();
    await view.page.evaluate(() => openProject("/p", "p"));
    assert.equal(await text("#request-list"), "Loading saved requests...");
    await view.page.evaluate(() => showProjectPicker());
    await waitForText("#project-list", "No projects yet. Add a folder to get started.");
    await server.release("load_request_list");
    await view.page.waitForTimeout(300);
    assert.equal(await view.page.locator("#request-list").count(), 0);
    assert.equal(await text("#project-list"), "No projects yet. Add a folder to get started.");
  });

  test("New request opens a blank request in the editor", async () => {
    const project = folder("new");
    await server.invoke("add_project", { path: project });
    await view.goto();
    await view.page.click(".request-card");
    await view.page.click("text=New request");
    await view.page.waitForSelector("rest-call-setup[request_data]", { state: "attached" });
    assert.equal(await attribute("rest-call-setup", "request_data"),
      '{"id":"","name":"","method":"GET","domain":"","endpoint":"","body":"","headers":[]}');
  });

  test("without an open project, New request asks for a folder and then opens the editor", async () => {
    const project = folder("later");
    await server.scriptResult("check_headers_gitignore", true);
    await view.goto();
    await view.page.evaluate(() => newRequest());
    assert.equal(await attribute("#project-folder-dialog", "hidden"), null);
    assert.equal(await attribute("#project-folder-dialog", "data-start-new-request"), "true");
    await view.page.fill("#project-folder-input", project);
    await view.page.click("#project-folder-dialog >> text=Add project");
    await view.page.waitForSelector("rest-call-setup[request_data]", { state: "attached" });
    assert.deepEqual(await rootState(), { view: "detail", path: project, name: "later" });
  });

  test("leaving the editor with unsaved changes shows the dialog instead", async () => {
    await view.goto();
    await view.page.evaluate(() => {
      openProject("/p", "p");
      document.querySelector("app-root").setAttribute("view", "detail");
      // The editor's own markup holds this dialog; stand in for it here.
      document.body.insertAdjacentHTML("beforeend", '<div id="unsaved-changes-dialog" hidden></div>');
      document.querySelector("rest-call-setup").setAttribute("dirty", "true");
      showProjectPicker();
    });
    assert.equal(await attribute("#unsaved-changes-dialog", "hidden"), null);
    assert.equal((await rootState()).view, "detail");
    await view.page.evaluate(() => {
      document.querySelector("rest-call-setup").setAttribute("dirty", "false");
      showRequestPicker();
    });
    assert.equal((await rootState()).view, "picker");
  });
});
