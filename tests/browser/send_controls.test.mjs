// What the editor adds around a send, through the real dispatcher and loopback servers:
// Cancel (button and Escape) while a send is pending, the time limit field, the line that
// names a failure's cause, and the redirects a response came through.

import assert from "node:assert/strict";
import fs from "node:fs";
import https from "node:https";
import { execFileSync } from "node:child_process";
import path from "node:path";
import net from "node:net";
import { after, before, describe, test } from "node:test";
import { addIgnoredProject, launchBrowser, openPage, startDevserver } from "./harness.mjs";
import { listenOnLoopback, startTarget } from "./loopback_target.mjs";
import { startNewRequest } from "./page_steps.mjs";

let server;
let browser;
let projectDir;
let stalling; // accepts, reads, never answers
let web; // quick answers and redirect chains
const closedSockets = [];

let stallingOrigin;
let webOrigin;

before(async () => {
  server = await startDevserver();
  browser = await launchBrowser();
  projectDir = await addIgnoredProject(server, "send-controls-project");
  stalling = net.createServer((socket) => {
    socket.on("data", () => {});
    socket.on("close", () => closedSockets.push(Date.now()));
  });
  stallingOrigin = await listenOnLoopback(stalling);
  web = await startTarget((request, response) => {
    const hops = { "/start": [302, "/middle"], "/middle": [301, "/end?done=1"] };
    const hop = hops[request.url];
    if (hop) {
      response.writeHead(hop[0], { Location: hop[1] });
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": "text/plain" });
    response.end(`answer for ${request.url}`);
  });
  webOrigin = web.origin;
});
after(async () => {
  await browser?.close();
  await server?.stop();
  stalling?.close();
  await web?.close();
  fs.rmSync(projectDir, { recursive: true, force: true });
});

async function newRequest(domain) {
  const view = await openPage(browser, server);
  await view.goto();
  const { page } = view;
  await startNewRequest(page);
  await page.fill("#domain-input", domain);
  return view;
}

const statusOf = (page) =>
  page.evaluate(() => {
    const status = document.querySelector("#request-status");
    return { text: status.textContent, className: status.className };
  });

const settled = (page) =>
  page.waitForFunction(() => !document.querySelector("#request-status").textContent.startsWith("Sending"));

describe("cancel", () => {
  test("Cancel ends a pending send, says so in the neutral style and keeps the last response", async () => {
    const { page, context } = await newRequest(webOrigin);
    const cancel = page.locator("#cancel-request-button");
    assert.equal(await cancel.isHidden(), true);

    await page.fill("#endpoint-input", "/first");
    await page.getByRole("button", { name: "Send request" }).click();
    await settled(page);
    assert.equal(await page.locator("#request-result").textContent(), "answer for /first");
    assert.equal(await cancel.isHidden(), true);

    await page.fill("#domain-input", stallingOrigin);
    const closedBefore = closedSockets.length;
    await page.getByRole("button", { name: "Send request" }).click();
    await cancel.waitFor({ state: "visible" });
    await page.waitForTimeout(200);
    assert.match((await statusOf(page)).text, /^Sending GET request/);
    await cancel.click();
    await settled(page);
    assert.deepEqual(await statusOf(page), { text: "Request cancelled.", className: "request-status" });
    assert.equal(await cancel.isHidden(), true);
    assert.equal(await page.locator("#request-error-detail").isHidden(), true);
    assert.equal(await page.locator("#request-result").textContent(), "answer for /first");
    // The host closed the connection, not just stopped waiting for it.
    for (let i = 0; i < 50 && closedSockets.length === closedBefore; i += 1) await new Promise((r) => setTimeout(r, 20));
    assert.equal(closedSockets.length, closedBefore + 1);
    await context.close();
  });

  test("Escape in the editor cancels the newest pending send", async () => {
    const { page, context } = await newRequest(stallingOrigin);
    await page.getByRole("button", { name: "Send request" }).click();
    await page.locator("#cancel-request-button").waitFor({ state: "visible" });
    await page.locator("#endpoint-input").press("Escape");
    await settled(page);
    assert.deepEqual(await statusOf(page), { text: "Request cancelled.", className: "request-status" });
    await context.close();
  });
});

describe("time limit and causes", () => {
  test("a passed time limit is named in the status line", async () => {
    const { page, context } = await newRequest(stallingOrigin);
    await page.fill("#time-limit-input", "0.3");
    await page.getByRole("button", { name: "Send request" }).click();
    await settled(page);
    assert.deepEqual(await statusOf(page), {
      text: "The request took longer than its time limit of 0.3 s.",
      className: "request-status request-status-failed",
    });
    assert.equal(await page.locator("#cancel-request-button").isHidden(), true);
    await page.waitForTimeout(100);
    assert.equal(await page.locator("#request-error-detail").isHidden(), true, "the status line says it all");
    await context.close();
  });

  test("a time limit that is no number of seconds is refused before sending", async () => {
    const { page, context } = await newRequest(webOrigin);
    for (const bad of ["soon", "0", "-1", "100000"]) {
      await page.fill("#time-limit-input", bad);
      await page.getByRole("button", { name: "Send request" }).click();
      assert.deepEqual(await statusOf(page), {
        text: "Enter the time limit in seconds, from 0.001 to 86400, or leave it empty for none.",
        className: "request-status request-status-failed",
      }, bad);
    }
    assert.equal(await page.locator("#request-response").isHidden(), true);
    await page.fill("#time-limit-input", " 5 ");
    await page.getByRole("button", { name: "Send request" }).click();
    await settled(page);
    assert.equal((await statusOf(page)).text, "200 OK");
    await context.close();
  });

  test("a failure keeps its text and names the cause under it", async () => {
    const { page, context } = await newRequest("http://127.0.0.1:1");
    const detail = page.locator("#request-error-detail");
    await page.getByRole("button", { name: "Send request" }).click();
    await detail.waitFor({ state: "visible" });
    assert.deepEqual(await statusOf(page), {
      text: "HTTP request failed: error sending request for url (http://127.0.0.1:1/)",
      className: "request-status request-status-failed",
    });
    assert.equal(await detail.textContent(), "Connection refused: nothing accepts connections on 127.0.0.1 port 1.");

    // A send that succeeds takes the line away.
    await page.fill("#domain-input", webOrigin);
    await page.getByRole("button", { name: "Send request" }).click();
    await settled(page);
    assert.equal(await detail.isHidden(), true);
    await context.close();
  });
});

describe("redirects", () => {
  test("each hop is listed above the headers and the requested URL stays", async () => {
    const { page, context } = await newRequest(webOrigin);
    const redirects = page.locator("#response-redirects");
    await page.fill("#endpoint-input", "/start");
    await page.getByRole("button", { name: "Send request" }).click();
    await redirects.waitFor({ state: "visible" });
    assert.deepEqual(await redirects.locator("li").allTextContents(), [
      `302 ${webOrigin}/start`,
      `301 ${webOrigin}/middle`,
      `200 ${webOrigin}/end?done=1`,
    ]);
    assert.equal(await page.locator("#request-url").textContent(), `GET ${webOrigin}/start`);
    assert.equal(await page.locator("#request-result").textContent(), "answer for /end?done=1");

    // A response that was not redirected shows no list.
    await page.fill("#endpoint-input", "/plain");
    await page.getByRole("button", { name: "Send request" }).click();
    await page.waitForFunction(() => document.querySelector("#request-result").textContent === "answer for /plain");
    await page.waitForTimeout(100);
    assert.equal(await redirects.isHidden(), true);
    await context.close();
  });
});

describe("certificates", () => {
  let tls;
  let tlsOrigin;
  let fingerprint;
  before(async () => {
    const folder = fs.mkdtempSync(path.join(server.root, "tls-"));
    const key = path.join(folder, "key.pem");
    const cert = path.join(folder, "cert.pem");
    execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=local-dev",
      "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert], { stdio: "ignore" });
    fingerprint = execFileSync("openssl", ["x509", "-noout", "-fingerprint", "-sha256", "-in", cert]).toString()
      .trim().split("=")[1];
    tls = https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, (request, response) => {
      response.writeHead(200, { "Content-Type": "text/plain" });
      response.end("over tls");
    });
    tlsOrigin = await listenOnLoopback(tls);
    tlsOrigin = tlsOrigin.replace("http:", "https:");
  });
  after(() => tls?.close());

  test("a refused certificate can be trusted for its host and port, reviewed and removed", async () => {
    const { page, context } = await newRequest(tlsOrigin);
    const where = tlsOrigin.replace("https://", "");
    const offer = page.locator("#trust-certificate-button");
    await page.getByRole("button", { name: "Send request" }).click();
    await offer.waitFor({ state: "visible" });
    assert.equal((await statusOf(page)).text, `HTTP request failed: error sending request for url (${tlsOrigin}/)`);
    const detail = await page.locator("#request-error-detail").textContent();
    assert.match(detail, /^The server's certificate is self-signed/);
    assert.match(detail, /Subject: .*local-dev/);
    assert.ok(detail.includes(`SHA-256: ${fingerprint}`), detail);
    assert.equal(await offer.textContent(), `Trust this certificate for ${where}`);

    await offer.click();
    const dialog = page.locator("#trust-certificate-dialog");
    await dialog.waitFor({ state: "visible" });
    assert.equal(await page.locator("#trust-certificate-title").textContent(), `Trust this certificate for ${where}?`);
    const shown = await page.locator("#trust-certificate-details dd").allTextContents();
    assert.match(shown[0], /local-dev/);
    assert.equal(shown[4], fingerprint);
    await page.getByRole("button", { name: "Trust certificate" }).click();
    await dialog.waitFor({ state: "hidden" });
    assert.deepEqual(await statusOf(page), {
      text: `Certificate trusted for ${where}. Send the request again to use it.`,
      className: "request-status",
    });
    const kept = JSON.parse(fs.readFileSync(path.join(server.configHome, "com.orvalis.tarnwick", "trust.json"), "utf8"));
    assert.equal(kept.certificates[0].sha256, fingerprint);
    assert.deepEqual(fs.readdirSync(projectDir).filter((name) => name.includes("trust")), []);

    await page.getByRole("button", { name: "Send request" }).click();
    await settled(page);
    assert.equal((await statusOf(page)).text, "200 OK");
    assert.equal(await page.locator("#request-result").textContent(), "over tls");
    assert.equal(await offer.isHidden(), true);

    await page.getByRole("button", { name: "Trusted certificates" }).click();
    const list = page.locator("#trusted-certificate-list li");
    await list.first().waitFor();
    assert.match(await list.first().textContent(), new RegExp(`${where}.*local-dev.*${fingerprint}`));
    await list.first().getByRole("button", { name: "Remove" }).click();
    await page.waitForFunction(() => document.querySelector("#trusted-certificate-list").textContent === "No certificates trusted yet.");
    await page.keyboard.press("Escape");
    await page.locator("#trusted-certificates-dialog").waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Send request" }).click();
    await offer.waitFor({ state: "visible" });
    await context.close();
  });

  test("a CA file that is not there is refused with its reason", async () => {
    const { page, context } = await newRequest(webOrigin);
    await page.getByRole("button", { name: "Trusted certificates" }).click();
    await page.fill("#ca-file-input", "/nowhere/ca.pem");
    await page.getByRole("button", { name: "Save CA file" }).click();
    await page.waitForFunction(() => document.querySelector("#trust-settings-status").textContent !== "");
    assert.equal(await page.locator("#trust-settings-status").textContent(), "The CA file /nowhere/ca.pem does not exist.");
    await context.close();
  });
});
