"""Requests at hand in the real window under Xvfb, driven through WebKit's WebDriver with real
key presses: Ctrl+K and typing narrow the saved-request list, Down and Enter open a request,
Ctrl+Enter sends it to a loopback server, Escape in the unsaved-changes dialog keeps the edits,
Duplicate makes a copy beside the original, and Delete asks first and removes it from both files. The filtered list and the
delete confirmation are kept as screenshots in the work folder."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, app_test_options, check, fresh_session_folders, outcome,  # noqa: E402
                              registered_project, snapshot, visible)
from x_close_request import find_window  # noqa: E402


def card_names(driver):
    return driver.run("return [...document.querySelectorAll('#request-list .request-card-name')].map((n) => n.textContent);")


def files(project):
    with open(os.path.join(project, "requests.json")) as requests, open(os.path.join(project, "headers.json")) as headers:
        return [r["name"] for r in json.load(requests)], json.load(headers)


def run(options, env, project, server):
    driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
    try:
        driver.wait_for("return document.querySelector('#project-list .request-card');", what="the project card")
        driver.click_on("#project-list .request-card")
        driver.wait_for("return document.querySelectorAll('#request-list .request-card').length === 3;", what="the list")

        driver.press("k", control=True)
        check("Ctrl+K puts the keyboard in the filter",
              driver.run("return document.activeElement.id;") == "request-filter")
        for character in "users":
            driver.press(character)
        driver.wait_for("return document.querySelectorAll('#request-list .request-card').length === 2;", what="narrowed")
        check("typing narrows the list", card_names(driver) == ["List users", "Create user"], card_names(driver))
        driver.press("ArrowDown")
        snapshot(driver, options.work, "filtered-list")
        driver.press("Enter")
        driver.wait_for("return document.querySelector('#request-name-input');", what="the editor")
        check("Down and Enter open the selected request",
              driver.run("return document.querySelector('#request-name-input').value;") == "Create user")

        driver.click(driver.find("#endpoint-input"))
        driver.press("Enter", control=True)
        driver.wait_for("return document.querySelector('#request-result').textContent.includes('pong');",
                        what="the answer")
        seen = server.requests()
        check("Ctrl+Enter sends", [(m, p) for m, p, _, _ in seen] == [("POST", "/users")], seen)

        driver.type_into(driver.find("#request-name-input"), " edited")
        driver.wait_for("return document.querySelector('rest-call-setup').getAttribute('dirty') === 'true';",
                        what="the edit marked unsaved")
        driver.click_on('button[onclick="showRequestPicker()"]')
        driver.wait_for("const d = document.querySelector('#unsaved-changes-dialog'); return d && !d.hidden;",
                        what="the unsaved-changes dialog")
        typed = driver.run("return document.querySelector('#request-name-input').value;")
        driver.press("Escape")
        time.sleep(0.5)
        check("Escape keeps the edits and the window", not visible(driver, "#unsaved-changes-dialog")
              and find_window("Tarnwick") is not None
              and driver.run("return document.querySelector('#request-name-input').value;") == typed
              and driver.run("return document.querySelector('rest-call-setup').getAttribute('dirty');") == "true")
        driver.click_on('button[onclick="showRequestPicker()"]')
        driver.click_on('button[onclick="keepEditing()"]')
        check("Keep editing stays in the editor", visible(driver, "#request-name-input")
              and not visible(driver, "#unsaved-changes-dialog"))
        driver.click_on('button[onclick="showRequestPicker()"]')
        driver.click_on('button[onclick="discardAndShowRequestPicker()"]')
        check("Discard still leaves without saving and the window stays",
              driver.wait_for("return document.querySelector('#request-filter');", what="the list")
              and find_window("Tarnwick") is not None and files(project)[0] == ["List users", "Create user", "Health"])

        driver.wait_for("return document.querySelectorAll('#request-list .request-card').length === 3;", what="the list")
        driver.click_on('#request-list .request-item[data-request-id="1"] button[onclick^="duplicateRequest"]')
        driver.wait_for("return document.querySelectorAll('#request-list .request-card').length === 4;", what="the copy")
        names, headers = files(project)
        check("Duplicate puts the copy beside its original, with its rows",
              names == ["List users", "List users (copy)", "Create user", "Health"]
              and headers.get("List users (copy)") == headers["List users"], (names, headers))

        driver.click_on('#request-list .request-item[data-request-id="3"] button[onclick^="askDeleteRequest"]')
        driver.wait_for("const d = document.querySelector('#delete-request-dialog'); return d && !d.hidden;",
                        what="the delete dialog")
        snapshot(driver, options.work, "delete-confirmation")
        check("the dialog names the request",
              driver.run("return document.querySelector('#delete-request-title').textContent;") == "Delete \u201cHealth\u201d?")
        driver.click_on('#delete-request-dialog button[onclick="deleteRequest()"]')
        driver.wait_for("return document.querySelectorAll('#request-list .request-card').length === 3;", what="deleted")
        names, headers = files(project)
        check("Delete removes the request and its rows", "Health" not in names and "Health" not in headers,
              (names, headers))
    finally:
        driver.quit()


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "at-hand")
    project = registered_project(home, env, "users-api")
    server = LoopbackServer(pages={"/users": b"pong"})
    try:
        origin = server.origin
        requests = [("1", "List users", "GET", "/users"), ("2", "Create user", "POST", "/users"),
                    ("3", "Health", "GET", "/ping")]
        with open(os.path.join(project, "requests.json"), "w") as out:
            json.dump([{"id": i, "name": n, "method": m, "domain": origin, "endpoint": e, "body": ""}
                       for i, n, m, e in requests], out, indent=2)
        with open(os.path.join(project, "headers.json"), "w") as out:
            json.dump({n: [{"key": "X-Name", "value": n, "enabled": True}] for _, n, _, _ in requests}, out, indent=2)
        run(options, env, project, server)
    except Exception as failure:  # noqa: BLE001 - any failure is a test failure
        check("the run finished", False, repr(failure))
    finally:
        server.stop()
    sys.exit(outcome())


if __name__ == "__main__":
    main()
