// Shared set-up of the browser tests: a devserver with its own temporary configuration
// folder, and headless Debian Chromium driven by playwright-core.

import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { chromium } from "playwright-core";

const devserverPath = process.env.TARNWICK_DEVSERVER;
if (!devserverPath) throw new Error("TARNWICK_DEVSERVER must name the devserver binary");

export function makeTempDir(label) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `tarnwick-${label}-`));
}

// A fresh project folder whose .gitignore ignores headers.json, added to the server's list.
export async function addIgnoredProject(server, label) {
  const dir = makeTempDir(label);
  fs.writeFileSync(path.join(dir, ".gitignore"), "headers.json\n");
  const added = await server.invoke("add_project", { path: dir });
  if (!added.ok) throw new Error(`add_project ${dir}: ${JSON.stringify(added)}`);
  return dir;
}

// POSTs `body` as JSON on a connection of its own that closes with the answer: a connection
// left open would hold the devserver's stop until its keep-alive wait runs out.
function postJson(address, body, headers) {
  return new Promise((resolve, reject) => {
    const request = http.request(address, {
      method: "POST",
      agent: false,
      headers: { "Content-Type": "application/json", Connection: "close", ...headers },
    });
    request.on("error", reject);
    request.on("response", (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, text: Buffer.concat(chunks).toString("utf8") }));
      response.on("error", reject);
    });
    request.end(JSON.stringify(body));
  });
}

// Starts the devserver (test endpoints on) with XDG_CONFIG_HOME and XDG_STATE_HOME in fresh
// folders.
export async function startDevserver() {
  const root = makeTempDir("browser");
  const configHome = path.join(root, "config");
  const stateHome = path.join(root, "state");
  fs.mkdirSync(configHome);
  fs.mkdirSync(stateHome);
  const child = spawn(devserverPath, ["--scripting"], {
    env: { ...process.env, XDG_CONFIG_HOME: configHome, XDG_STATE_HOME: stateHome },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const lines = readline.createInterface({ input: child.stdout });
  const startUrl = await new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`devserver exited with ${code}`)));
    lines.once("line", resolve);
  });
  const url = new URL(startUrl);
  const token = url.searchParams.get("token");
  const post = async (endpoint, body) => {
    const response = await postJson(`${url.origin}/__devserver/${endpoint}`, body, { "X-Tarnwick-Token": token });
    if (response.status !== 200) throw new Error(`${endpoint}: ${response.status} ${response.text}`);
  };
  return {
    root,
    configHome,
    stateHome,
    startUrl,
    origin: url.origin,
    token,
    // The next call of `command` answers `result` without reaching the host.
    scriptResult: (command, result) => post("script", { command, result }),
    // The next call of `command` fails with `error`.
    scriptError: (command, error) => post("script", { command, error }),
    // The next call of `command` waits until released.
    hold: (command) => post("script", { command, hold: true }),
    release: (command) => post("release", { command }),
    // The next answer of the folder chooser (null: cancelled).
    chooserAnswer: (answer) => post("chooser", { answer }),
    // Registers a project folder through the real command channel.
    invoke: async (command, args) => {
      const response = await postJson(`${url.origin}/__devserver/invoke`, { command, args: JSON.stringify(args ?? {}) }, {
        "X-Tarnwick-Token": token,
        Origin: url.origin,
      });
      return JSON.parse(response.text);
    },
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        await exited;
      }
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  // playwright gives every launch a fresh profile folder of its own.
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// A page with its console recorded: every message as its channel and its values.
export async function openPage(browser, server, { colorScheme = "light", width = 800, height = 600, initScript } = {}) {
  const context = await browser.newContext({ colorScheme, viewport: { width, height } });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const consoleMessages = [];
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    consoleMessages.push(
      Promise.all(
        message.args().map((arg) => arg.evaluate((value) => (value instanceof Error ? String(value) : value))),
      ).then(
        (values) => ({ type: message.type(), values }),
        // A message logged as the test closes its page can no longer be read; it must not
        // fail the run after the test has ended.
        () => ({ type: message.type(), values: ["(logged as the page closed)"] }),
      ),
    );
  });
  return {
    page,
    context,
    pageErrors,
    async console() {
      return Promise.all(consoleMessages);
    },
    async goto() {
      await page.goto(server.startUrl);
      await page.waitForFunction(() => document.querySelector("app-root")?.id === "app-1");
    },
  };
}

// The texts of the project list's cards or its message.
export async function listText(page, selector) {
  return page.locator(selector).innerText();
}
