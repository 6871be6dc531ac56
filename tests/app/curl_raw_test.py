"""curl in and out of the real window under Xvfb: a curl line pasted into "Paste cURL" is
saved and sent, "Copy as cURL" puts the line on the desktop clipboard (read back from X),
and that line, run by a shell and curl, reaches the loopback server as the window's send
did; "Raw" then shows the answer exactly as the server sent it. Screenshots of the dialog
and the raw view are kept in the work folder."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, app_test_options, check, end_session, fresh_session_folders,  # noqa: E402
                              outcome, project_folder, snapshot, wait_visible)


def status_becomes(driver, text):
    return driver.wait_for("return document.querySelector('#request-status').textContent === arguments[0];",
                           text, what=f"the status line to say {text!r}")


def as_sent(request):
    method, path, body, headers = request
    return method, path, body, sorted((name.lower(), value) for name, value in headers.items())


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "curl-raw")
    project = project_folder(home, "shop")
    server = LoopbackServer()
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        added = driver.invoke("add_project", {"path": project})
        check("the project is added through the window's channel", "ok" in added, added)
        driver.run("loadProjects();")
        driver.click_on("#project-list .request-card")
        driver.click_on('button[onclick="showCurlImportDialog()"]')
        wait_visible(driver, "#curl-import-dialog")
        pasted = f"curl -A 'probe/1.0' -H 'Accept: */*' -d 'name=shoe&size=42' '{server.origin}/json?page=2'"
        driver.type_into(driver.find("#curl-import-input"), pasted)
        wait_visible(driver, "#curl-import-summary")
        driver.type_into(driver.find("#curl-import-name"), "Add item")
        snapshot(driver, options.work, "1-paste-curl")
        driver.click_on('button[onclick="savePastedCurl()"]')
        wait_visible(driver, "#request-name-input")
        check("the saved request opens in the editor",
              driver.run("return [document.querySelector('#request-name-input').value,"
                         " document.querySelector('#method-input').value];") == ["Add item", "POST"])

        driver.click_on('button[onclick="postRequest()"]')
        status_becomes(driver, "200 OK")
        driver.click_on("#copy-curl-button")
        status_becomes(driver, "Copied the request as a curl command.")
        copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True,
                                timeout=20).stdout
        check("the desktop clipboard holds the curl line", copied.startswith("curl --disable "), copied)
        subprocess.run(["sh", "-c", copied + " > /dev/null"], check=True, timeout=30)
        seen = server.requests()
        check("the copied line sends what the window sent",
              len(seen) == 2 and as_sent(seen[0]) == as_sent(seen[1]), seen)
        check("a -d body goes out as a form, as curl sends it",
              seen and seen[0][2] == b"name=shoe&size=42"
              and {k.lower(): v for k, v in seen[0][3].items()}.get("content-type")
              == "application/x-www-form-urlencoded", seen)

        driver.click_on("#response-raw-toggle")
        wait_visible(driver, "#response-raw")
        texts = driver.run("return [document.querySelector('#response-raw').textContent,"
                           " document.querySelector('#request-result').textContent,"
                           " document.querySelector('#response-raw-toggle').getAttribute('aria-pressed')];")
        check("Raw shows the body as the server sent it and the pretty text stays",
              texts == ['{"greeting":"hello","items":[1,2,3]}',
                        '{\n  "greeting": "hello",\n  "items": [\n    1,\n    2,\n    3\n  ]\n}', "true"], texts)
        driver.run("document.querySelector('#request-status').scrollIntoView({block: 'start'});")
        snapshot(driver, options.work, "2-raw-view")
        preferences = os.path.join(env["XDG_STATE_HOME"], "com.orvalis.tarnwick", "preferences.json")
        kept = ""
        for _ in range(100):  # the choice is saved after the view switched
            kept = open(preferences).read() if os.path.exists(preferences) else ""
            if kept:
                break
            time.sleep(0.1)
        check("the choice is kept in the user's state folder", '"responseView": "raw"' in kept, kept)
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
