// Takes screenshots of every root view in light and dark and at 480 px wide, for a person
// to look at: node tests/browser/screenshots.mjs OUT_DIR (TARNWICK_DEVSERVER set).

import fs from "node:fs";
import path from "node:path";
import { launchBrowser, makeTempDir, openPage, startDevserver } from "./harness.mjs";

const out = process.argv[2] ?? "screenshots";
fs.mkdirSync(out, { recursive: true });
const server = await startDevserver();
const browser = await launchBrowser();
const folders = makeTempDir("shots");
for (const name of ["billing-api", "Orders & <Returns>", "internal=tools"]) {
  fs.mkdirSync(path.join(folders, name));
  await server.invoke("add_project", { path: path.join(folders, name) });
}
const project = path.join(folders, "billing-api");
for (const [name, method, endpoint] of [["List invoices", "GET", "/v1/invoices"], ["Create invoice", "POST", "/v1/invoices"], ["Delete invoice", "DELETE", "/v1/invoices/42?force=true"]]) {
  await server.invoke("save_request", { projectPath: project, id: "", name, method, domain: "https://billing.example.com", endpoint, body: "", headers: [] });
}
fs.writeFileSync(path.join(project, "http-client.env.json"), JSON.stringify({
  $shared: { apiVersion: "v1" },
  local: { baseUrl: "http://localhost:8080" },
  staging: { baseUrl: "https://staging.billing.example.com", tenant: "acme" },
}, null, 2));
fs.writeFileSync(path.join(project, "http-client.private.env.json"), JSON.stringify({ staging: { apiKey: "sk_live_51Hx9" } }, null, 2));

// The saved-request picker of billing-api with staging chosen.
const openBilling = async (page) => {
  await page.click(".request-card >> text=billing-api");
  await page.waitForSelector("#request-list .request-card");
  await page.waitForSelector('#environment-select option[value="staging"]', { state: "attached" });
  await page.selectOption("#environment-select", "staging");
};

const views = {
  projects: async () => {},
  "folder-dialog": async (page) => {
    await page.click("text=Add project");
    await page.fill("#project-folder-input", "/home/me/missing");
    await server.scriptError("check_headers_gitignore", "Choose an existing folder for the project.");
    await page.click("#project-folder-dialog >> text=Add project");
    await page.waitForSelector("#project-folder-error:not([hidden])");
  },
  "gitignore-warning": async (page) => {
    await server.scriptResult("check_headers_gitignore", false);
    await page.evaluate(() => { showProjectFolderDialog(); document.querySelector("#project-folder-input").value = "/x"; addProject(); });
    await page.waitForSelector("#gitignore-warning-dialog:not([hidden])");
  },
  requests: async (page) => {
    await page.click(".request-card >> text=billing-api");
    await page.waitForSelector("#request-list .request-card");
  },
  "requests-filtered": async (page) => {
    await page.click(".request-card >> text=billing-api");
    await page.waitForSelector("#request-list .request-card");
    await page.keyboard.press("Control+k");
    await page.keyboard.type("invoices");
    await page.keyboard.press("ArrowDown");
  },
  "delete-request": async (page) => {
    await page.click(".request-card >> text=billing-api");
    await page.getByRole("button", { name: "Delete Create invoice" }).click();
  },
  "editor-saved": async (page) => {
    await page.click(".request-card >> text=billing-api");
    await page.click("#request-list .request-card >> text=Create invoice");
    await page.waitForSelector("#request-manage-actions:not([hidden])");
    await page.focus("#body-input");
  },
  "environment-picker": openBilling,
  "environment-editor": async (page) => {
    await openBilling(page);
    await page.selectOption("#environment-select", { label: "Edit environments…" });
    await page.waitForSelector("#environment-dialog:not([hidden]) .environment-tab");
  },
  "resolved-preview": async (page) => {
    await openBilling(page);
    await page.click("text=New request");
    await page.fill("#request-name-input", "Tenant invoices");
    await page.fill("#domain-input", "{{baseUrl}}");
    await page.fill("#endpoint-input", "/{{apiVersion}}/{{tenant}}/invoices?key={{apiKey}}&page={{page}}");
    await page.evaluate(() => {
      document.activeElement.blur();
      document.querySelector("#request-url").scrollIntoView({ block: "center" });
    });
  },
};
for (const [scheme, width] of [["light", 800], ["dark", 800], ["light", 480], ["dark", 480]]) {
  for (const [name, act] of Object.entries(views)) {
    const view = await openPage(browser, server, { colorScheme: scheme, width, height: 600 });
    await view.goto();
    await view.page.waitForSelector(".request-card");
    await act(view.page);
    await view.page.screenshot({ path: path.join(out, `${name}-${scheme}-${width}.png`) });
    await view.context.close();
  }
}
await browser.close();
await server.stop();
fs.rmSync(folders, { recursive: true, force: true });
