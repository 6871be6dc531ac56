// The component runtime: start sequence, global callbacks, ids, attributes, console.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openPage, startDevserver } from "./harness.mjs";

const callbacks = [
  ["addHeader", "add_header"], ["addProject", "add_project"], ["newRequest", "new_request"],
  ["openProject", "open_project"], ["openRequest", "open_request"], ["postRequest", "post_request"],
  ["loadProjects", "load_projects"], ["loadRequests", "load_requests"], ["removeHeader", "remove_header"],
  ["updateRequest", "update_request"], ["handleBodyTab", "handle_body_tab"],
  ["confirmAddProject", "confirm_add_project"], ["saveRequest", "save_request_action"],
  ["browseProjectFolder", "browse_project_folder"], ["saveRequestShortcut", "save_request_shortcut"],
  ["toggleResponseHeaders", "toggle_response_headers"], ["cancelGitignoreWarning", "cancel_gitignore_warning"],
  ["showProjectPicker", "show_project_picker_action"], ["showRequestPicker", "show_request_picker_action"],
  ["saveAndShowRequestPicker", "save_and_show_request_picker"],
  ["discardAndShowRequestPicker", "discard_and_show_request_picker"],
  ["hideProjectFolderDialog", "hide_project_folder_dialog_action"],
  ["showProjectFolderDialog", "show_project_folder_dialog_action"],
  ["initSelfApp", "init_component_self_app"], ["attachComponentApp", "attach_component_app"],
  ["detachComponentApp", "detach_component_app"], ["changedComponentAttributeApp", "changed_component_attribute_app"],
  ["observedComponentAttributeApp", "observed_component_attribute_app"], ["validateAttributeApp", "validate_attribute_app"],
  ["initSelfRestCallSetup", "init_component_self_rest_call_setup"],
  ["attachComponentRestCallSetup", "attach_component_rest_call_setup"],
  ["detachComponentRestCallSetup", "detach_component_rest_call_setup"],
  ["changedComponentAttributeRestCallSetup", "changed_component_attribute_rest_call_setup"],
  ["observedComponentAttributeRestCallSetup", "observed_component_attribute_rest_call_setup"],
  ["validateAttributeRestCallSetup", "validate_attribute_rest_call_setup"],
];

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

describe("start", () => {
  test("publishes the 35 callbacks under both names, draws app-1 and stays quiet", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    const missing = await view.page.evaluate((table) =>
      table.filter(([pageName, handler]) =>
        typeof window[pageName] !== "function" || window[pageName] !== window[`${handler}_register`]),
    callbacks);
    assert.equal(callbacks.length, 35);
    assert.deepEqual(missing, []);
    assert.equal(await view.page.locator("app-root h1").innerText(), "Projects");
    assert.equal(await view.page.locator("#project-list").innerText(),
      "No projects yet. Add a folder to get started.");
    assert.deepEqual(await view.console(), []);
    assert.deepEqual(view.pageErrors, []);
    await view.context.close();
  });

  test("ids: app-1 for the root, the next number for the first editor, kept ids untouched", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    const ids = await view.page.evaluate(() => {
      const root = document.querySelector("app-root");
      const kept = document.createElement("div");
      kept.innerHTML = '<rest-call-setup id="mine"></rest-call-setup>';
      document.body.append(kept);
      root.setAttribute("view", "detail");
      return [root.id, document.querySelector("app-root rest-call-setup").id, kept.firstChild.id];
    });
    assert.deepEqual(ids, ["app-1", "rest-call-setup-2", "mine"]);
    await view.context.close();
  });

  test("a taken registration name logs the conflict and keeps the first function", async () => {
    const view = await openPage(browser, server, {
      initScript: () => {
        window.add_header_register = "first";
        // A page-facing name alone is no conflict: it is overwritten silently.
        window.openProject = "stale";
      },
    });
    await view.goto();
    const state = await view.page.evaluate(() => [window.add_header_register, typeof window.addHeader,
      typeof window.openProject, window.openProject === window.open_project_register]);
    assert.deepEqual(state, ["first", "undefined", "function", true]);
    assert.deepEqual(await view.console(), [{
      type: "error",
      values: ["Callback already registered: add_header_register. Callbacks are global on the entire document"],
    }]);
    await view.context.close();
  });

  test("a missing saveRequestShortcut is reported on the log channel", async () => {
    const view = await openPage(browser, server, {
      initScript: () => { window.save_request_shortcut_register = null; },
    });
    await view.goto();
    const messages = await view.console();
    assert.deepEqual(messages.at(-1), {
      type: "log",
      values: ["Not a callback function: ", "saveRequestShortcut", "Did you run init_callbacks()?"],
    });
    await view.context.close();
  });

  test("an element class that cannot be defined is reported", async () => {
    const view = await openPage(browser, server, {
      initScript: () => { customElements.define("rest-call-setup", class extends HTMLElement {}); },
    });
    await view.goto();
    assert.deepEqual(await view.console(), [
      { type: "error", values: ["Failed to register component", "rest-call-setup"] },
    ]);
    await view.context.close();
  });
});

describe("attributes", () => {
  test("a boolean field refuses other text with a type error and keeps its value", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    const outcome = await view.page.evaluate(() => {
      document.querySelector("app-root").setAttribute("view", "detail");
      const editor = document.querySelector("rest-call-setup");
      editor.setAttribute("dirty", "true");
      try {
        editor.setAttribute("dirty", "yes");
        return "no error";
      } catch (error) {
        return [error instanceof TypeError, error.message, editor.getAttribute("dirty")];
      }
    });
    assert.deepEqual(outcome, [true, '"yes" is not a valid value for "dirty"', "true"]);
    assert.deepEqual(await view.console(), [{
      type: "error",
      values: ["Failed to parse attribute:", "dirty", "with value:", "yes", "in set_attribute"],
    }]);
    await view.context.close();
  });

  test("view redraws the root; project_path and project_name only store", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    const drawn = await view.page.evaluate(() => {
      const root = document.querySelector("app-root");
      const before = root.firstElementChild;
      root.setAttribute("project_path", "/nowhere");
      root.setAttribute("project_name", "nowhere");
      const kept = root.firstElementChild === before;
      root.setAttribute("view", "projects");
      return [kept, root.firstElementChild !== before];
    });
    assert.deepEqual(drawn, [true, true]);
    await view.context.close();
  });

  test("a removed element's record is gone: inserting it again draws nothing", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    const html = await view.page.evaluate(() => {
      const root = document.querySelector("app-root");
      root.remove();
      root.innerHTML = "";
      document.body.append(root);
      // Not through the element's own setAttribute, which validates against the record.
      HTMLElement.prototype.setAttribute.call(root, "view", "projects");
      return root.innerHTML;
    });
    assert.equal(html, "");
    assert.deepEqual(await view.console(), [
      { type: "error", values: ["Component id not found in connect.", "app-1"] },
      { type: "error", values: ["Component id not found in changed attribute.", "app-1"] },
    ]);
    await view.context.close();
  });
});

describe("callback arguments", () => {
  const cases = [
    ["openProject(5, 'x')", "Callback error: open_project. Wrong argument", "Error: invalid type: integer `5`, expected a string"],
    ["openProject('x')", "Callback error: open_project. Wrong argument", "Error: invalid type: undefined, expected a string"],
    ["openRequest(null)", "Callback error: open_request. Wrong argument", "Error: invalid type: null, expected a string"],
    ["removeHeader(-1)", "Callback error: remove_header. Wrong argument", "Error: invalid value: integer `-1`, expected u32"],
    ["removeHeader(1.5)", "Callback error: remove_header. Wrong argument", "Error: invalid type: floating point `1.5`, expected u32"],
    ["removeHeader('1')", "Callback error: remove_header. Wrong argument", 'Error: invalid type: string "1", expected u32'],
    ["handleBodyTab('Tab')", "Callback error: handle_body_tab. Wrong argument", "Tab"],
    ["saveRequestShortcut(7)", "Callback error: save_request_shortcut. Wrong argument", 7],
  ];
  test("wrong arguments are logged as two values and change nothing", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    // The project list answers asynchronously; compare markup only once it has been drawn.
    await view.page.waitForFunction(() => document.getElementById("project-list")?.textContent !== "Loading projects...");
    for (const [call, text, reason] of cases) {
      const before = await view.page.evaluate(() => document.querySelector("app-root").outerHTML);
      const result = await view.page.evaluate(call);
      assert.equal(result, undefined, call);
      assert.equal(await view.page.evaluate(() => document.querySelector("app-root").outerHTML), before, call);
    }
    const messages = await view.console();
    assert.deepEqual(messages, cases.map(([, text, reason]) => ({ type: "log", values: [text, reason] })));
    // Big integers that fit are accepted.
    await view.page.evaluate("removeHeader(3n)");
    assert.equal((await view.console()).length, cases.length);
    await view.context.close();
  });
});

describe("page helpers", () => {
  test("more than one match is reported as one text", async () => {
    const view = await openPage(browser, server);
    await view.goto();
    await view.page.evaluate(() => {
      document.body.insertAdjacentHTML("beforeend", "<rest-call-setup></rest-call-setup><rest-call-setup></rest-call-setup>");
      document.querySelectorAll("rest-call-setup")[1].setAttribute("dirty", "true");
      showProjectPicker();
    });
    const messages = await view.console();
    assert.deepEqual(messages, [{
      type: "error", values: ["Expecting a single element, found 2 instead, for rest-call-setup"],
    }]);
    await view.context.close();
  });
});
