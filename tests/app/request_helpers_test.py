"""The editor's helpers in the real window under Xvfb: the query table and the endpoint
follow each other, Basic credentials become the Authorization row (masked), and a multipart
form is sent with the file read from the project folder."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, app_test_options, check, end_session, fresh_session_folders,  # noqa: E402
                              outcome, project_folder, snapshot)


def value(driver, selector):
    return driver.run("return document.querySelector(arguments[0]).value;", selector)


def header_rows(driver):
    return driver.run("return [...document.querySelectorAll('#header-list .header-row')].map((row) =>"
                      " [...row.querySelectorAll('input')].slice(1).map((input) => input.value));")


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "helpers")
    project = project_folder(home, "uploads")
    os.makedirs(os.path.join(project, "files"))
    with open(os.path.join(project, "files", "note.txt"), "w") as note:
        note.write("from the project")
    server = LoopbackServer()
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        driver.invoke("add_project", {"path": project})
        saved = driver.invoke("save_request", {"projectPath": project, "id": "", "name": "Upload", "method": "POST",
                                               "domain": server.origin, "endpoint": "/json?a=1&who=Ana%20Lima",
                                               "body": "", "headers": []})
        check("the request is saved through the window's channel", "ok" in saved, saved)
        driver.run("loadProjects();")
        driver.click_on("#project-list .request-card")
        driver.click_on("#request-list .request-card")
        driver.wait_for("return document.querySelector('#query-value-input-1') !== null;", what="the query table")
        check("the table shows the endpoint's parameters decoded",
              [value(driver, "#query-key-input-1"), value(driver, "#query-value-input-1")] == ["who", "Ana Lima"])

        # The caret at the end of the value, where a click after the text puts it.
        driver.run("const f = document.querySelector('#query-value-input-1');"
                   " f.focus(); f.setSelectionRange(f.value.length, f.value.length);")
        driver.type_into(driver.find("#query-value-input-1"), " Lee")
        check("typing in the table rewrites the endpoint",
              value(driver, "#endpoint-input") == "/json?a=1&who=Ana%20Lima%20Lee", value(driver, "#endpoint-input"))
        driver.type_into(driver.find("#endpoint-input"), "&z=9")
        check("typing in the endpoint adds the row",
              value(driver, "#query-key-input-2") == "z" and value(driver, "#query-value-input-2") == "9")

        driver.click_on('#auth-type option[value="basic"]')
        driver.wait_for("return document.querySelector('#auth-user-input') !== null;", what="the Basic fields")
        driver.type_into(driver.find("#auth-user-input"), "Aladdin")
        driver.type_into(driver.find("#auth-password-input"), "open sesame")
        check("Basic writes the Authorization row", header_rows(driver) == [["Authorization",
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="]], header_rows(driver))
        check("the password and the row's value are masked",
              driver.run("return [document.querySelector('#auth-password-input').type,"
                         " document.querySelector('#header-value-input-0').type];") == ["password", "password"])

        driver.click_on('#body-type option[value="multipart"]')
        driver.click_on("button[onclick=\"addPair('part')\"]")
        driver.type_into(driver.find("#part-key-input-0"), "note")
        driver.click_on('#part-kind-input-0 option[value="file"]')
        driver.type_into(driver.find("#part-value-input-0"), "files/note.txt")
        check("the part is written into the body", value(driver, "#body-input") == "note=@files/note.txt",
              value(driver, "#body-input"))
        snapshot(driver, options.work, "1-helpers")

        driver.click_on('button[onclick="postRequest()"]')
        driver.wait_for("return document.querySelector('#request-status').textContent.startsWith('200');",
                        what="the answer")
        seen = server.requests()
        sent = seen[-1] if seen else ("", "", b"", {})
        fields = {k.lower(): v for k, v in sent[3].items()}
        check("the form goes out with a boundary and the file's bytes",
              fields.get("content-type", "").startswith("multipart/form-data; boundary=")
              and b'filename="note.txt"' in sent[2] and b"\r\n\r\nfrom the project\r\n" in sent[2], sent)
        check("with the query and the credentials the helpers wrote",
              sent[1] == "/json?a=1&who=Ana%20Lima%20Lee&z=9"
              and fields.get("authorization") == "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", sent[:2])
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
