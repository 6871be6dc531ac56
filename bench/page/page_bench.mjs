// See run.sh. Both pages are served over loopback HTTP and timed the same way: the time,
// from navigation start, of the first frame after the 200th card is in the document.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { launchBrowser, makeTempDir, startDevserver } from "../../tests/browser/harness.mjs";

const projectCount = 200;
const rounds = 21;
const pageDir = process.env.TARNWICK_PAGE_DIR;

const escape = (text) => text.replace(/[&'"<=>]/g, (c) => ({ "&": "&amp;", "'": "&apos;", '"': "&quot;", "<": "&lt;", "=": "&equals;", ">": "&gt;" })[c]);

// ---- 200 registered projects ----
const server = await startDevserver();
const folders = makeTempDir("bench-projects");
for (let n = 0; n < projectCount; ++n) {
  const folder = path.join(folders, `project-${String(n).padStart(3, "0")}`);
  fs.mkdirSync(folder);
  const answer = await server.invoke("add_project", { path: folder });
  if (!answer.ok) throw new Error(JSON.stringify(answer));
}
const projects = (await server.invoke("load_project_list", {})).ok;

// ---- the floor: the same document, stylesheet and cards, with no page code ----
const files = fs.readFileSync(path.join(pageDir, "files.txt"), "utf8").trim().split("\n");
const stylesheet = files.find((file) => file.endsWith(".css"));
const cards = projects.map((p) => `<button class="request-card" type="button" data-project-path="${escape(p.path)}" data-project-name="${escape(p.name)}"><span class="request-card-name">${escape(p.name)}</span><span class="request-card-details">${escape(p.path)}</span></button>`).join("");
const floorHtml = `<!DOCTYPE html><html lang="en"><head><meta charset="UTF-8" /><meta name="viewport" content="width=device-width, initial-scale=1.0" /><title>REST Call</title><link rel="stylesheet" href="/${stylesheet}"></head><body><app-root id="app-1"><main class="container"><header class="page-header page-header-split"><div><h1>Projects</h1><p>Choose a folder that contains your saved requests.</p></div><div class="header-actions"><button type="button">Add project</button></div></header><section class="request-picker" aria-label="Projects"><div id="project-list" class="request-list" role="status" aria-live="polite">${cards}</div></section></main></app-root></body></html>`;
const floor = http.createServer((request, response) => {
  response.setHeader("Cache-Control", "no-store");
  if (request.url === `/${stylesheet}`) {
    response.setHeader("Content-Type", "text/css; charset=utf-8");
    response.end(fs.readFileSync(path.join(pageDir, stylesheet)));
  } else {
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    response.end(floorHtml);
  }
});
await new Promise((resolve) => floor.listen(0, "127.0.0.1", resolve));
const floorUrl = `http://127.0.0.1:${floor.address().port}/`;

// ---- timing ----
const whenDrawn = (count) => {
  window.__drawn = new Promise((resolve) => {
    const check = () => {
      if (document.querySelectorAll("#project-list .request-card").length >= count) {
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now()));
        return true;
      }
      return false;
    };
    const observer = new MutationObserver(check);
    observer.observe(document, { childList: true, subtree: true });
  });
};

const browser = await launchBrowser();
const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
await context.addInitScript(whenDrawn, projectCount);
const page = await context.newPage();
await page.goto(server.startUrl);  // hands the token cookie to this context
await page.evaluate(() => window.__drawn);

async function timeLoad(url) {
  await page.goto(url);
  return page.evaluate(() => window.__drawn);
}
const appTimes = [];
const floorTimes = [];
for (let round = 0; round < rounds; ++round) {
  appTimes.push(await timeLoad(`${server.origin}/`));
  floorTimes.push(await timeLoad(floorUrl));
}
await browser.close();
floor.close();
await server.stop();
fs.rmSync(folders, { recursive: true, force: true });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const app = median(appTimes);
const floorTime = median(floorTimes);
console.log(`projects drawn (median of ${rounds}): page ${app.toFixed(1)} ms, static floor ${floorTime.toFixed(1)} ms, ratio ${(app / floorTime).toFixed(2)} (goal <= 1.5)`);

for (const extension of [".wasm", ".js"]) {
  for (const file of files.filter((f) => f.startsWith("assets/page-") && f.endsWith(extension))) {
    const bytes = fs.readFileSync(path.join(pageDir, file));
    const compressed = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
    console.log(`${file}: ${bytes.length} bytes raw, ${compressed.length} bytes Brotli`);
  }
}
