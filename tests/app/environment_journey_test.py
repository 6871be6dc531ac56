"""Environments in the real window under Xvfb: a project folder with a shared and a private
environment file; the user picks "staging" in the saved-request picker, writes a request
with {{baseUrl}} and a {{token}} header, reads the resolved preview with the secret masked,
sends it to a loopback server that receives the values, adds a variable in the environment
editor, and after a restart finds "staging" still chosen. Each view is kept as a screenshot
of the X screen in the work folder."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, app_test_options, check, end_session, fresh_session_folders,  # noqa: E402
                              outcome, project_folder, snapshot)

SECRET = "tok-7f3a9c"
MASK = "\u2022" * 6


def text_of(driver, selector):
    return driver.run("const e = document.querySelector(arguments[0]); return e ? e.innerText : null;", selector)


def open_project(driver, project):
    driver.wait_for("return document.querySelector('#project-list .request-card');", what="the project card")
    driver.click_on("#project-list .request-card")
    driver.wait_for("return document.querySelector('#request-list') &&"
                    " !document.querySelector('#request-list').innerText.startsWith('Loading');",
                    what="the saved requests")
    driver.wait_for("return document.querySelector('#environment-select option[value=\"staging\"]');",
                    what="the environments")


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "environments")
    project = project_folder(home, "shop api", ignored=("headers.json", "http-client.private.env.json"))
    server = LoopbackServer()
    with open(os.path.join(project, "http-client.env.json"), "w") as file:
        json.dump({"local": {"baseUrl": "http://localhost:9"}, "staging": {"baseUrl": server.origin}}, file)
    with open(os.path.join(project, "http-client.private.env.json"), "w") as file:
        json.dump({"staging": {"token": SECRET}}, file)
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.querySelector('#project-list');", what="the project picker")
        check("the project is added", "ok" in driver.invoke("add_project", {"path": project}))
        driver.run("loadProjects();")
        open_project(driver, project)
        driver.click_on('#environment-select option[value="staging"]')
        driver.wait_for("return document.querySelector('#environment-select').value === 'staging';",
                        what="staging to be chosen")
        snapshot(driver, options.work, "1-picker")

        driver.click_on('button[onclick="newRequest()"]')
        driver.wait_for("return document.querySelector('#domain-input');", what="the editor")
        check("the editor's picker shows the same choice",
              driver.run("return document.querySelector('#environment-select').value;") == "staging")
        driver.type_into(driver.find("#request-name-input"), "Orders")
        driver.type_into(driver.find("#domain-input"), "{{baseUrl}}")
        driver.type_into(driver.find("#endpoint-input"), "/json?key={{token}}")
        driver.click_on('button[onclick="addHeader()"]')
        driver.type_into(driver.find("#header-key-input-0"), "Authorization")
        driver.type_into(driver.find("#header-value-input-0"), "Bearer {{token}}")
        preview = text_of(driver, "#request-url-resolved")
        check("the preview shows the values with the secret masked",
              preview == f"GET {server.origin}/json?key={MASK}", preview)
        check("the URL line keeps the text as typed",
              text_of(driver, "#request-url") == "GET {{baseUrl}}/json?key={{token}}")
        snapshot(driver, options.work, "2-resolved-preview")

        driver.click_on('button[onclick="postRequest()"]')
        driver.wait_for("return !document.querySelector('#request-status').textContent.startsWith('Sending');",
                        what="the answer")
        check("the answer arrives", text_of(driver, "#request-status") == "200 OK", text_of(driver, "#request-status"))
        seen = server.requests()
        sent = seen[-1] if seen else None
        check("the server received the values",
              sent is not None and sent[1] == f"/json?key={SECRET}"
              and {k.lower(): v for k, v in sent[3].items()}.get("authorization") == f"Bearer {SECRET}", sent)
        url_line = text_of(driver, "#request-url")
        check("the URL line after the send masks the secret", url_line == f"GET {server.origin}/json?key={MASK}",
              url_line)
        check("no secret anywhere on the page", SECRET not in driver.run("return document.body.innerText;"))
        snapshot(driver, options.work, "3-sent")

        driver.click_on('#environment-select option[data-edit="true"]')
        driver.wait_for("return document.querySelector('#environment-dialog:not([hidden]) .environment-tab');",
                        what="the environment editor")
        driver.click_on("#environment-panel-2 button[onclick='addVariable(2)']")
        driver.type_into(driver.find("#variable-name-input-2-2"), "version")
        driver.type_into(driver.find("#variable-value-input-2-2"), "v2")
        snapshot(driver, options.work, "4-environment-editor")
        driver.click_on('button[onclick="saveEnvironments()"]')
        driver.wait_for("return document.querySelector('#environment-dialog').hidden;", what="the save")
        shared = json.load(open(os.path.join(project, "http-client.env.json")))
        check("the editor saved the new value beside the others",
              shared == {"local": {"baseUrl": "http://localhost:9"},
                         "staging": {"baseUrl": server.origin, "version": "v2"}}, shared)
        check("the secret stays in the private file only",
              json.load(open(os.path.join(project, "http-client.private.env.json"))) == {"staging": {"token": SECRET}})
        driver.quit()

        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver-2.log"))
        open_project(driver, project)
        check("after a restart staging is still chosen",
              driver.run("return document.querySelector('#environment-select').value;") == "staging")
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
