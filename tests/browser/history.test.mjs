// The history of sends: sends from the editor are listed newest first in the project's
// History panel, one opens again as a new unsaved request with its answer, and Clear
// empties it; credentials are masked in what is kept.

import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { startTarget } from "./loopback_target.mjs";
import { addHeaderRows } from "./page_steps.mjs";

let server;
let browser;
let target;
let targetOrigin;
let projectDir;

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  target = await startTarget((request, response) => {
    const code = request.url === "/missing" ? 404 : 200;
    response.writeHead(code, { "content-type": "application/json", "set-cookie": "session=xyz" });
    response.end(JSON.stringify({ path: request.url, token: request.headers.authorization ?? null }));
  });
  targetOrigin = target.origin;
  projectDir = await addIgnoredProject(server, "history-project");
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await target?.close();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

async function sendFromNewRequest(page, endpoint, rows = []) {
  await page.getByRole("button", { name: "New request" }).click();
  await page.fill("#domain-input", targetOrigin);
  await page.fill("#endpoint-input", endpoint);
  await addHeaderRows(page, rows);
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
}

async function backToRequests(page) {
  await page.getByRole("button", { name: "Back to requests" }).click();
  const discard = page.getByRole("button", { name: "Discard changes" });
  if (await discard.isVisible()) await discard.click();
  await page.locator("#history-button").waitFor();
}

const historyLines = (page) =>
  page.locator("#history-list .history-entry").evaluateAll((entries) =>
    entries.map((entry) => [
      entry.querySelector(".history-entry-request").textContent,
      entry.querySelector(".history-entry-outcome").textContent,
    ]));

test("sends are listed newest first, reopen with their answer, and clear", async () => {
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  await page.locator(".request-card").first().click();
  await page.locator("#history-button").waitFor();

  await sendFromNewRequest(page, "/first", [["Authorization", "Bearer sekrit"]]);
  await backToRequests(page);
  await sendFromNewRequest(page, "/missing");
  await backToRequests(page);

  await page.locator("#history-button").click();
  await page.locator("#history-list .history-entry").nth(1).waitFor();
  assert.deepEqual(await historyLines(page), [
    [`GET ${targetOrigin}/missing`, "404 Not Found"],
    [`GET ${targetOrigin}/first`, "200 OK"],
  ]);

  // The older send opens as a new, unsaved request with its answer; the credential is masked.
  await page.locator("#history-list .history-entry").nth(1).click();
  await page.locator("#request-name-input").waitFor();
  assert.equal(await page.inputValue("#request-id-input"), "");
  assert.equal(await page.inputValue("#endpoint-input"), "/first");
  assert.equal(await page.inputValue("#header-value-input-0"), "\u2022".repeat(6));
  assert.equal(await page.evaluate(() => document.querySelector("rest-call-setup").getAttribute("dirty")), "true");
  assert.equal(await page.locator("#request-status").textContent(), "200 OK");
  assert.match(await page.locator("#request-result").textContent(), /"path": "\/first"/);
  assert.doesNotMatch(await page.locator("#request-result").textContent(), /sekrit/);

  // Nothing of it went into the project folder; the state folder holds no clear credential.
  assert.deepEqual(fs.readdirSync(projectDir).sort(), [".gitignore"]);
  const kept = fs.readdirSync(server.stateHome, { recursive: true })
    .map((name) => `${server.stateHome}/${name}`)
    .filter((file) => fs.statSync(file).isFile())
    .map((file) => fs.readFileSync(file, "utf8"))
    .join("\n");
  assert.match(kept, /\/first/);
  assert.doesNotMatch(kept, /sekrit|session=xyz/);

  await backToRequests(page);
  await page.locator("#history-button").click();
  await page.locator("#history-list .history-entry").first().waitFor();
  await page.locator("#history-clear-button").click();
  await page.locator("#history-list", { hasText: "No sends yet." }).waitFor();
  await page.getByRole("button", { name: "Close" }).click();
  assert.equal(await page.locator("#history-panel").isHidden(), true);
  await view.context.close();
});

test("a secret variable's value is masked in what history keeps", async () => {
  fs.writeFileSync(`${projectDir}/http-client.env.json`, JSON.stringify({ dev: { base: targetOrigin } }));
  fs.writeFileSync(`${projectDir}/http-client.private.env.json`, JSON.stringify({ dev: { pass: "tok-77-secret" } }));
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  await page.locator(".request-card").first().click();
  await page.locator("#environment-select option[value=dev]").waitFor({ state: "attached" });
  await page.selectOption("#environment-select", "dev");
  await page.getByRole("button", { name: "New request" }).click();
  await page.fill("#domain-input", "{{base}}");
  await page.fill("#endpoint-input", "/login?pass={{pass}}");
  await page.getByRole("button", { name: "Send request" }).click();
  await page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));
  assert.equal(await page.locator("#request-status").textContent(), "200 OK");

  const listed = await server.invoke("load_history", { projectPath: fs.realpathSync(projectDir) });
  assert.equal(listed.ok[0].url, `${targetOrigin}/login?pass=${"\u2022".repeat(6)}`);
  const kept = fs.readdirSync(server.stateHome, { recursive: true })
    .map((name) => `${server.stateHome}/${name}`)
    .filter((file) => fs.statSync(file).isFile())
    .map((file) => fs.readFileSync(file, "utf8"))
    .join("\n");
  assert.doesNotMatch(kept, /tok-77-secret/);
  await view.context.close();
});
