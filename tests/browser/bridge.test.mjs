// The host bridge's failure texts: for each command of the root screens, a rejected call
// and an answer that cannot be read, each shown in its place. The host's own answers are
// scripted here, since the real host never sends malformed results.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openPage, startDevserver } from "./harness.mjs";

let server;
let browser;
before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// Each case: what the host answers, how the page gets to the call, where the text shows.
const openPicker = async (page) => {
  await page.evaluate(() => openProject("/p", "p"));
};
const addFromDialog = async (page) => {
  await page.evaluate(() => {
    showProjectFolderDialog();
    document.querySelector("#project-folder-input").value = "/some/folder";
    addProject();
  });
};
const addAfterCheck = async (page) => {
  await server.scriptResult("check_headers_gitignore", true);
  await addFromDialog(page);
};
const browse = async (page) => {
  await page.evaluate(() => browseProjectFolder());
};
const openRequestCard = async (page) => {
  await server.scriptResult("load_request_list", [{ id: "r1", name: "n", method: "GET", domain: "d", endpoint: "e", body: "" }]);
  await openPicker(page);
  await page.waitForSelector("#request-list .request-card");
  await page.evaluate(() => openRequest("r1"));
};

const cases = [
  ["load_project_list", { error: "disk on fire" }, null, "#project-list", "Could not load projects: disk on fire"],
  ["load_project_list", { result: [{ path: "/x" }] }, null, "#project-list",
    "Could not read projects: Error: missing field `name`"],
  ["load_project_list", { result: { path: "/x" } }, null, "#project-list",
    "Could not read projects: Error: invalid type: map, expected a sequence"],
  ["load_project_list", { result: ["/x"] }, null, "#project-list",
    'Could not read projects: Error: invalid type: string "/x", expected struct ProjectSummary'],
  // Keys are read in the answer's own order: the first wrong type met is the error, and a
  // missing key only counts once the whole object has been read.
  ["load_project_list", { result: [{ name: 1, path: 2 }] }, null, "#project-list",
    "Could not read projects: Error: invalid type: integer `1`, expected a string"],
  ["load_request_list", { error: "gone" }, openPicker, "#request-list", "Could not load saved requests: gone"],
  ["load_request_list", { result: [{ id: "1", name: "n", method: "GET", domain: "d" }] }, openPicker, "#request-list",
    "Could not read saved requests: Error: missing field `endpoint`"],
  ["load_request_list", { result: [{ name: "n", method: "GET", domain: "d", endpoint: 7 }] }, openPicker,
    "#request-list", "Could not read saved requests: Error: invalid type: integer `7`, expected a string"],
  ["load_request", { error: "The selected request no longer exists." }, openRequestCard, "#request-list",
    "Could not open request: The selected request no longer exists."],
  ["load_request", { result: { id: "1", name: "n", method: "GET", domain: "d", endpoint: "e" } }, openRequestCard,
    "#request-list", "Could not read request details: Error: missing field `body`"],
  ["load_request", { result: { id: "1", name: "n", method: "GET", domain: "d", endpoint: "e", body: "", headers: [{ key: "k", value: "v", enabled: "true" }] } },
    openRequestCard, "#request-list",
    'Could not read request details: Error: invalid type: string "true", expected a boolean'],
  ["load_request", { result: { headers: [{ key: "k", value: "v" }], id: "1", name: "n", method: "GET", domain: "d", endpoint: "e" } },
    openRequestCard, "#request-list", "Could not read request details: Error: missing field `enabled`"],
  ["check_headers_gitignore", { error: "Could not read /x/.gitignore: denied" }, addFromDialog, "#project-folder-error",
    "Could not read /x/.gitignore: denied"],
  ["check_headers_gitignore", { result: "yes" }, addFromDialog, "#project-folder-error",
    'Could not read .gitignore check result: Error: invalid type: string "yes", expected a boolean'],
  ["add_project", { error: "Choose an existing folder for the project." }, addAfterCheck, "#project-folder-error",
    "Choose an existing folder for the project."],
  ["add_project", { result: { path: 7, name: "x" } }, addAfterCheck, "#project-folder-error",
    "Could not read project response: Error: invalid type: integer `7`, expected a string"],
  ["pick_project_folder", { error: "no portal" }, browse, "#project-folder-error", "Could not choose a folder: no portal"],
  ["pick_project_folder", { result: 5 }, browse, "#project-folder-error",
    "Could not read selected folder: Error: invalid type: integer `5`, expected a string"],
];

test("every failure shows its text in its place, and nothing on the console", async () => {
  for (const [command, answer, act, selector, expected] of cases) {
    if ("error" in answer) await server.scriptError(command, answer.error);
    else await server.scriptResult(command, answer.result);
    const view = await openPage(browser, server);
    await view.goto();
    if (act) await act(view.page);
    await view.page.waitForFunction(([s, e]) => document.querySelector(s)?.textContent === e, [selector, expected])
      .catch(async () => assert.fail(`${command}: ${await view.page.locator(selector).textContent()} != ${expected}`));
    if (selector === "#project-folder-error") {
      assert.equal(await view.page.getAttribute(selector, "hidden"), null, command);
    }
    assert.deepEqual(await view.console(), [], command);
    await view.context.close();
  }
});

test("a failed add reopens the folder dialog with the path, even from the warning", async () => {
  await server.scriptResult("check_headers_gitignore", false);
  await server.scriptError("add_project", "Could not write projects: read-only");
  const view = await openPage(browser, server);
  await view.goto();
  await addFromDialog(view.page);
  await view.page.waitForSelector("#gitignore-warning-dialog:not([hidden])");
  await view.page.evaluate(() => confirmAddProject());
  await view.page.waitForSelector("#project-folder-error:not([hidden])");
  assert.equal(await view.page.textContent("#project-folder-error"), "Could not write projects: read-only");
  assert.equal(await view.page.inputValue("#project-folder-input"), "/some/folder");
  assert.equal(await view.page.getAttribute("#project-folder-dialog", "hidden"), null);
  // The warning is left as it was.
  assert.equal(await view.page.getAttribute("#gitignore-warning-dialog", "hidden"), null);
  await view.context.close();
});

test("a null folder from the chooser changes nothing", async () => {
  await server.scriptResult("pick_project_folder", null);
  const view = await openPage(browser, server);
  await view.goto();
  await view.page.evaluate(() => {
    showProjectFolderDialog();
    document.querySelector("#project-folder-input").value = "kept";
    browseProjectFolder();
  });
  await view.page.waitForTimeout(300);
  assert.equal(await view.page.inputValue("#project-folder-input"), "kept");
  assert.equal(await view.page.getAttribute("#project-folder-error", "hidden"), "");
  await view.context.close();
});

test("a command function that is missing becomes a call failure", async () => {
  const view = await openPage(browser, server, {
    initScript: () => {
      // Runs before the devserver's script, which then cannot redefine it.
      Object.defineProperty(window, "tarnwickHost", { value: {}, writable: false, configurable: false });
    },
  });
  await view.page.goto(server.startUrl);
  await view.page.waitForFunction(() => document.querySelector("#project-list")?.textContent.startsWith("Could not load projects: TypeError"));
  await view.context.close();
});

test("a large answer is taken in pieces, once, and only by the page's own origin", async () => {
  // Through the page: the bridge takes the pieces and the call resolves with it whole.
  const body = `${"\u00e9t\u00e9 ".repeat(600_000)}end`;
  await server.scriptResult("load_request", { id: "1", name: "n", method: "GET", domain: "d", endpoint: "e", body });
  const view = await openPage(browser, server);
  await view.goto();
  const loaded = await view.page.evaluate(() => window.tarnwickHost.invoke("load_request", { projectPath: "/p", id: "1" }));
  assert.equal(loaded.body, body);
  // Straight to the devserver: the call answers where the body is kept and in how many
  // pieces, with the rest of the answer beside it.
  await server.scriptResult("load_request", { body });
  const kept = await server.invoke("load_request", { projectPath: "/p", id: "1" });
  assert.deepEqual([kept.pieces, kept.text, kept.rest], [2, "body", { body: "" }]);
  const take = (headers, index) => fetch(`${server.origin}/__devserver/invoke`, {
    method: "POST", headers: { "X-Tarnwick-Token": server.token, ...headers }, body: JSON.stringify({ piece: kept.kept, index }) });
  assert.equal((await take({}, 0)).status, 403);
  assert.equal((await take({ Origin: server.origin }, 1)).status, 404);
  const pieces = [];
  for (const index of [0, 1]) {
    const taken = await take({ Origin: server.origin }, index);
    assert.equal(taken.status, 200);
    pieces.push(await taken.text());
  }
  assert.equal(pieces.join(""), body);
  const again = await take({ Origin: server.origin }, 1);
  assert.deepEqual([again.status, await again.text()], [404, "The command's answer is no longer kept; try again."]);
  await view.context.close();
});

test("a request list is shown with each record's own texts, whatever they hold", async () => {
  const view = await openPage(browser, server, {
    initScript: () => {
      window.scriptedRequests = [];
      const invoke = async (command) => {
        if (command === "load_request_list") return window.scriptedRequests;
        throw "not scripted";
      };
      Object.defineProperty(window, "tarnwickHost", { value: { invoke }, writable: false, configurable: false });
    },
  });
  await view.page.goto(server.startUrl);
  await view.page.waitForFunction(() => typeof openProject === "function");
  const last = { id: "z", name: "last", method: "DELETE", domain: "d3", endpoint: "/g" };
  // Each odd record with an ordinary one after it, whose texts must stay its own.
  const lists = [
    [{ body: "", endpoint: "/caf\u00e9", domain: "https://x.test", method: "GET", name: "Caf\u00e9 \u{1F600}", id: "a" },
      "Caf\u00e9 \u{1F600}", "GET https://x.test/caf\u00e9"],
    [{ id: "a", name: "half \ud83d", method: "POST", domain: "d", endpoint: "/e" }, "half ", "POST d/e"],
    [{ id: "a", name: "n", method: "PUT", domain: "d2", endpoint: "/f\u0000" }, "n", "PUT d2/f"],
  ];
  for (const [odd, name, details] of lists) {
    await view.page.evaluate((requests) => {
      window.scriptedRequests = requests;
      document.querySelector("app-root").setAttribute("view", "projects");
      openProject("/p", "p");
    }, [odd, last]);
    await view.page.waitForSelector("#request-list .request-card");
    const cards = await view.page.$$eval("#request-list .request-card", (all) => all.map((card) => [
      card.dataset.requestId, card.querySelector(".request-card-name").textContent,
      card.querySelector(".request-card-details").textContent.replace("\u0000", "")]));
    assert.deepEqual(cards.map(([id]) => id), ["a", "z"], name);
    assert.ok(cards[0][1].startsWith(name), cards[0][1]);
    assert.equal(cards[0][2], details);
    assert.deepEqual(cards[1], ["z", "last", "DELETE d3/g"]);
  }
  await view.context.close();
});
