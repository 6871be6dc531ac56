"""The history of sends in the real window under Xvfb, driven through WebKit's WebDriver:
two sends from the editor are listed in the project's History panel newest first, the older
one opens again as a new unsaved request with its answer and its credential masked, what
was kept lives in the user's state folder only, and Clear history empties the list."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, add_project, app_test_options, check, end_session,  # noqa: E402
                              fresh_session_folders, outcome, project_folder, snapshot)

MASK = "\u2022" * 6


def text_of(driver, selector):
    return driver.run("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", selector)


def send_new_request(driver, origin, endpoint, authorization=None):
    driver.click_on('button[onclick="newRequest()"]')
    driver.wait_for("return document.querySelector('#domain-input');", what="the editor")
    driver.type_into(driver.find("#domain-input"), origin)
    driver.type_into(driver.find("#endpoint-input"), endpoint)
    if authorization:
        driver.click_on('button[onclick="addHeader()"]')
        driver.type_into(driver.find("#header-key-input-0"), "Authorization")
        driver.type_into(driver.find("#header-value-input-0"), authorization)
    driver.click_on('button[onclick="postRequest()"]')
    driver.wait_for("return !document.querySelector('#request-status').textContent.startsWith('Sending');",
                    what="the answer")


def back_to_requests(driver):
    driver.click_on('button[onclick="showRequestPicker()"]')
    driver.wait_for("const d = document.querySelector('#unsaved-changes-dialog');"
                    "return (d && !d.hidden) || document.querySelector('#history-button');",
                    what="the dialog or the list")
    if driver.run("const d = document.querySelector('#unsaved-changes-dialog'); return Boolean(d && !d.hidden);"):
        driver.click_on('button[onclick="discardAndShowRequestPicker()"]')
    driver.wait_for("return document.querySelector('#history-button');", what="the saved-request list")


def files_below(folder):
    for root, _, names in os.walk(folder):
        for name in names:
            yield os.path.join(root, name)


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "history")
    project = project_folder(home, "orders")
    server = LoopbackServer()
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        add_project(driver, project)
        driver.wait_for("return document.querySelector('#project-list .request-card');", what="the project card")
        driver.click_on("#project-list .request-card")
        driver.wait_for("return document.querySelector('#history-button');", what="the saved-request list")

        send_new_request(driver, server.origin, "/json?first=1", authorization="Bearer window-secret")
        back_to_requests(driver)
        send_new_request(driver, server.origin, "/json?second=2")
        back_to_requests(driver)

        driver.click_on("#history-button")
        driver.wait_for("return document.querySelectorAll('#history-list .history-entry').length === 2;",
                        what="two sends in the history")
        lines = driver.run("return [...document.querySelectorAll('#history-list .history-entry-request')]"
                           ".map((e) => e.textContent);")
        check("the panel lists both sends, newest first",
              lines == [f"GET {server.origin}/json?second=2", f"GET {server.origin}/json?first=1"], lines)
        snapshot(driver, options.work, "1-history-panel")

        driver.click_on("#history-list li:nth-child(2) .history-entry")
        driver.wait_for("return document.querySelector('#request-result') &&"
                        " document.querySelector('#request-result').textContent.includes('greeting');",
                        what="the reopened answer")
        reopened = driver.run("return [document.querySelector('#request-id-input').value,"
                              " document.querySelector('#endpoint-input').value,"
                              " document.querySelector('#header-value-input-0').value,"
                              " document.querySelector('rest-call-setup').getAttribute('dirty')];")
        check("the older send opens as a new unsaved request with its credential masked",
              reopened == ["", "/json?first=1", MASK, "true"], reopened)
        check("its answer is shown again", text_of(driver, "#request-status") == "200 OK",
              text_of(driver, "#request-status"))
        snapshot(driver, options.work, "2-reopened")

        kept = "".join(open(path, encoding="utf-8").read() for path in files_below(env["XDG_STATE_HOME"]))
        check("the state folder keeps the send without the credential",
              "/json?first=1" in kept and "window-secret" not in kept)
        check("nothing of it is in the project folder", sorted(os.listdir(project)) == [".gitignore"],
              os.listdir(project))

        back_to_requests(driver)
        driver.click_on("#history-button")
        driver.wait_for("return document.querySelector('#history-list .history-entry');", what="the history")
        driver.click_on("#history-clear-button")
        driver.wait_for("return document.querySelector('#history-list').textContent === 'No sends yet.';",
                        what="the emptied history")
        snapshot(driver, options.work, "3-cleared")
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
