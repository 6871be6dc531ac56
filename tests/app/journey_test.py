"""The user's road through the real window under Xvfb, driven through WebKit's WebDriver:
add a project folder by its path (through the .gitignore warning), see it listed, open it,
write a new request with a header row, send it to a loopback server, read the status and the
pretty-printed answer, save it with Ctrl+S, leave through the unsaved-changes dialog and
reopen it with every field as saved. Each view is kept as a screenshot of the X screen in
the work folder."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, app_test_options, check, end_session, fresh_session_folders,  # noqa: E402
                              outcome, snapshot, visible, wait_visible)


def field(driver, selector):
    return driver.run("return document.querySelector(arguments[0]).value;", selector)


def status_line(driver):
    return driver.run("const s = document.querySelector('#request-status'); return [s.textContent, s.className];")


def write_send_save_and_reopen(driver, work, project):
    server = LoopbackServer()
    try:
        driver.click_on('button[onclick="newRequest()"]')
        wait_visible(driver, "#request-name-input")
        check("a new request starts blank as GET",
              driver.run("return document.querySelector('#request-title').innerText;") == "None"
              and field(driver, "#method-input") == "GET")
        snapshot(driver, work, "6-new-request")

        driver.type_into(driver.find("#request-name-input"), "List items")
        driver.click_on('#method-input option[value="POST"]')
        driver.type_into(driver.find("#domain-input"), server.origin)
        driver.type_into(driver.find("#endpoint-input"), "/json?page=2")
        driver.type_into(driver.find("#body-input"), '{"limit": 3}')
        driver.click_on('button[onclick="addHeader()"]')
        driver.type_into(driver.find("#header-key-input-0"), "X-Trace")
        driver.type_into(driver.find("#header-value-input-0"), "42")
        check("the URL line follows the typed fields",
              driver.run("return document.querySelector('#request-url').innerText;")
              == f"POST {server.origin}/json?page=2")

        driver.click_on('button[onclick="postRequest()"]')
        driver.wait_for("return !document.querySelector('#request-status').textContent.startsWith('Sending');",
                        what="the answer")
        status = status_line(driver)
        check("the status line shows the server's status in the success style",
              status == ["200 OK", "request-status request-status-success"], status)
        seen = server.requests()
        sent = seen[-1] if seen else None
        check("the loopback server received the request as written",
              sent is not None and sent[:3] == ("POST", "/json?page=2", b'{"limit": 3}')
              and {k.lower(): v for k, v in sent[3].items()}.get("x-trace") == "42", sent)
        result = driver.run("return document.querySelector('#request-result').textContent;")
        check("the JSON answer is shown pretty-printed",
              result == json.dumps({"greeting": "hello", "items": [1, 2, 3]}, indent=2), result)
        driver.click_on('button[onclick="toggleResponseHeaders()"]')
        headers = driver.run("return document.querySelector('#response-headers').textContent;")
        check("the response headers can be shown", "content-type: application/json" in headers.lower(), headers)
        driver.run("document.querySelector('#request-status').scrollIntoView({block: 'start'});")
        snapshot(driver, work, "7-response")

        driver.press_with_control("s")
        driver.wait_for("return document.querySelector('#request-status').textContent === 'Request saved.';",
                        what="the save to finish")
        saved = json.load(open(os.path.join(project, "requests.json")))
        rows = json.load(open(os.path.join(project, "headers.json")))
        check("Ctrl+S saved the request and its header row to the project's files",
              [(r["name"], r["method"], r["domain"], r["endpoint"], r["body"]) for r in saved]
              == [("List items", "POST", server.origin, "/json?page=2", '{"limit": 3}')]
              and rows == {"List items": [{"key": "X-Trace", "value": "42", "enabled": True}]},
              (saved, rows))
        snapshot(driver, work, "8-saved")

        driver.type_into(driver.find("#request-name-input"), " (draft)")
        driver.click_on('button[onclick="showRequestPicker()"]')
        check("leaving with unsaved edits asks first", wait_visible(driver, "#unsaved-changes-dialog"))
        snapshot(driver, work, "9-unsaved-changes")
        driver.click_on('button[onclick="discardAndShowRequestPicker()"]')
        card = driver.wait_for(
            "const c = document.querySelector('#request-list .request-card'); return c && c.innerText;",
            what="the saved request's card")
        check("discarding keeps the saved request as it was", "List items" in card and "draft" not in card, card)
        snapshot(driver, work, "10-saved-requests")

        driver.click_on("#request-list .request-card")
        wait_visible(driver, "#request-name-input")
        reopened = [field(driver, s) for s in ("#request-name-input", "#method-input", "#domain-input",
                                               "#endpoint-input", "#body-input", "#header-key-input-0",
                                               "#header-value-input-0")]
        check("reopening shows every field and header row as saved",
              reopened == ["List items", "POST", server.origin, "/json?page=2", '{"limit": 3}', "X-Trace", "42"],
              reopened)
        driver.click_on('button[onclick="showRequestPicker()"]')
        driver.wait_for("return document.querySelector('#request-list');", what="the saved-request list")
    finally:
        server.stop()


def main():
    options = app_test_options()

    home, env = fresh_session_folders(options.work, "journey")
    project = os.path.join(home, "projects", "billing api")
    os.makedirs(project)
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        snapshot(driver, options.work, "1-projects-empty")

        driver.click_on('button[onclick="showProjectFolderDialog()"]')
        wait_visible(driver, "#project-folder-dialog")
        driver.type_into(driver.find("#project-folder-input"), "  " + project + "  ")
        snapshot(driver, options.work, "2-folder-dialog")
        driver.click_on('#project-folder-dialog button[onclick="addProject()"]')

        check("a folder whose headers.json is not ignored brings the warning",
              wait_visible(driver, "#gitignore-warning-dialog") and not visible(driver, "#project-folder-dialog"))
        snapshot(driver, options.work, "3-gitignore-warning")
        driver.click_on('button[onclick="confirmAddProject()"]')

        card = driver.wait_for(
            "const c = document.querySelector('#project-list .request-card'); return c && c.innerText;",
            what="the project card")
        check("the added project is listed by its folder name", "billing api" in card, card)
        registry = os.path.join(env["XDG_CONFIG_HOME"], "com.orvalis.tarnwick", "projects.json")
        check("the project is stored in the registry", os.path.exists(registry) and project in open(registry).read())
        snapshot(driver, options.work, "4-projects-listed")

        driver.click_on("#project-list .request-card")
        heading = driver.wait_for(
            "return document.querySelector('#request-list') && document.querySelector('h1').innerText;",
            what="the saved-request list")
        check("opening the project shows its saved requests", heading == "billing api", heading)
        driver.wait_for("return !document.querySelector('#request-list').innerText.startsWith('Loading');",
                        what="the saved requests to load")
        snapshot(driver, options.work, "5-saved-requests")

        write_send_save_and_reopen(driver, options.work, project)

        driver.click_on('button[onclick="showProjectPicker()"]')
        again = driver.wait_for(
            "const c = document.querySelector('#project-list .request-card'); return c && c.dataset.projectPath;",
            what="the project list again")
        check("going back lists the project again", again == project, again)
    finally:
        end_session(driver, home)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
