"""Closing the real window under Xvfb, driven through WebKit's WebDriver and asked to close
the way a window manager asks: with a clean editor it closes at once; with unsaved edits it
shows the unsaved-changes dialog and stays, then closes after Discard (nothing saved) or
after Save (the request is in the project's files)."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_client import (Driver, app_test_options, check, fresh_session_folders, outcome,  # noqa: E402
                              registered_project, screenshot)
from x_close_request import find_window, request_close  # noqa: E402


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def window_gone(seconds=15):
    return wait_until(lambda: find_window("Tarnwick") is None, seconds)


def dialog_shown(driver):
    return driver.run("const d = document.querySelector('#unsaved-changes-dialog');"
                      "return Boolean(d) && !d.hidden && d.getClientRects().length > 0;")


def open_new_request(options, env, label):
    """Starts the app on the project and opens a new request in the editor."""
    driver = Driver(options.driver, options.app, env, os.path.join(options.work, f"driver-{label}.log"))
    driver.wait_for("return document.querySelector('#project-list .request-card');", what="the project card")
    driver.click_on("#project-list .request-card")
    driver.wait_for("return document.querySelector('button[onclick=\"newRequest()\"]');", what="the request list")
    driver.click_on('button[onclick="newRequest()"]')
    driver.wait_for("return document.querySelector('#request-name-input');", what="the editor")
    check(f"{label}: the window is up", wait_until(lambda: find_window("Tarnwick") is not None, 15))
    return driver


def ask_to_close():
    window = find_window("Tarnwick")
    if window is not None:
        request_close(window)


def saved_names(project):
    path = os.path.join(project, "requests.json")
    if not os.path.exists(path):
        return []
    return [request["name"] for request in json.load(open(path))]


def run(options, env, project):
    driver = open_new_request(options, env, "clean")
    try:
        ask_to_close()
        check("a clean editor closes at once", window_gone())
    finally:
        driver.quit()

    for choice, name in (("discard", "Draft to drop"), ("save", "Draft to keep")):
        driver = open_new_request(options, env, choice)
        try:
            driver.type_into(driver.find("#request-name-input"), name)
            ask_to_close()
            check(f"{choice}: unsaved edits bring the dialog", driver.wait_for(
                "const d = document.querySelector('#unsaved-changes-dialog');"
                "return Boolean(d) && !d.hidden && d.getClientRects().length > 0;", what="the dialog"))
            time.sleep(0.5)
            check(f"{choice}: the window stays open while the dialog asks", find_window("Tarnwick") is not None)
            screenshot(options.work, f"close-{choice}-dialog")
            ask_to_close()  # asking again while the dialog is up changes nothing
            time.sleep(0.3)
            check(f"{choice}: a second close request keeps the dialog", dialog_shown(driver)
                  and find_window("Tarnwick") is not None)
            button = "saveAndShowRequestPicker" if choice == "save" else "discardAndShowRequestPicker"
            driver.click_on(f'button[onclick="{button}()"]')
            check(f"{choice}: the window closes after the choice", window_gone())
        finally:
            driver.quit()

    names = saved_names(project)
    check("Discard saved nothing and Save saved the request", names == ["Draft to keep"], names)


def main():
    options = app_test_options()

    home, env = fresh_session_folders(options.work, "close")
    project = registered_project(home, env, "orders")
    try:
        run(options, env, project)
    except Exception as failure:  # noqa: BLE001 - any failure is a test failure
        check("the close guard run finished", False, repr(failure))
    sys.exit(outcome())


if __name__ == "__main__":
    main()
