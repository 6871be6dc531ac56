// Screenshots of the editor's helpers (query parameters, body types, auth) in light and
// dark and at 480 px wide, for a person to look at:
// node tests/browser/request_helper_screenshots.mjs OUT_DIR (TARNWICK_DEVSERVER set).

import fs from "node:fs";
import path from "node:path";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";

const out = process.argv[2] ?? "screenshots";
fs.mkdirSync(out, { recursive: true });
const server = await startDevserver();
const browser = await launchBrowser();
const project = await addIgnoredProject(server, "helper-shots");
const save = (request) =>
  server.invoke("save_request", { projectPath: project, id: "", domain: "https://api.example.com", headers: [], ...request });
await save({
  name: "Search orders", method: "GET", body: "",
  endpoint: "/v1/orders?status=open&customer=Ana%20Lima&tag=a%2Bb&flag&page={{page}}",
  headers: [{ key: "Authorization", value: "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", enabled: true }],
});
await save({
  name: "Create order", method: "POST", endpoint: "/v1/orders", body: '{"customer": "Ana", "items": [1, 2,]}',
  headers: [{ key: "Content-Type", value: "application/json", enabled: true },
            { key: "Authorization", value: "Bearer {{token}}", enabled: true }],
});
await save({
  name: "Sign in", method: "POST", endpoint: "/v1/session", body: "user=ana%40example.com&remember=yes&note=hello%20there",
  headers: [{ key: "Content-Type", value: "application/x-www-form-urlencoded", enabled: true },
            { key: "X-API-Key", value: "k-12345", enabled: true }],
});
await save({
  name: "Upload avatar", method: "PUT", endpoint: "/v1/me/avatar", body: "caption=Me at the lake\navatar=@images/avatar.png",
  headers: [{ key: "Content-Type", value: "multipart/form-data", enabled: true }],
});

for (const [scheme, width] of [["light", 800], ["dark", 800], ["light", 480], ["dark", 480]]) {
  for (const name of ["Search orders", "Create order", "Sign in", "Upload avatar"]) {
    const view = await openPage(browser, server, { colorScheme: scheme, width, height: 1400 });
    await view.goto();
    await view.page.click(`.request-card >> text=${path.basename(project)}`);
    await view.page.click(`#request-list .request-card >> text=${name}`);
    await view.page.waitForSelector("#request-name-input");
    await view.page.waitForTimeout(100);
    const file = `${name.toLowerCase().replaceAll(" ", "-")}-${scheme}-${width}.png`;
    await view.page.screenshot({ path: path.join(out, file), fullPage: true });
    await view.context.close();
  }
}
await browser.close();
await server.stop();
