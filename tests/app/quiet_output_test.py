"""The window says nothing on its error output while the user opens its own widgets from the
X keyboard and mouse: the find bar (Ctrl+F, typing, Escape) and the folder chooser (from the
page's "Choose folder" button, cancelled with Escape). GTK reports a misused widget there
(a key sent to a widget not yet on screen, say) as a warning or a critical message."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_client import Driver, app_test_options, check, end_session, fresh_session_folders, outcome  # noqa: E402

# What GLib prints for a warning or critical message of the program itself.
GTK_COMPLAINT = re.compile(r"\((?:tarnwick|tarnwick-under-test):\d+\): [\w-]+-(?:CRITICAL|WARNING) \*\*")

CHOOSER_TITLE = "Choose a project folder"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def focus_main_window():
    window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tarnwick$").split()[-1]
    xdotool("windowfocus", "--sync", window)
    return window


def chooser_shown():
    return bool(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{CHOOSER_TITLE}$"],
                               capture_output=True, text=True).stdout.strip())


def wait_until(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def open_and_close_find_bar(driver):
    focus_main_window()
    xdotool("key", "--clearmodifiers", "ctrl+f")
    xdotool("type", "--delay", "30", "projects")
    time.sleep(0.5)
    xdotool("key", "Escape")
    time.sleep(0.5)
    check("the page still answers after the find bar", driver.invoke("load_project_list") == {"ok": []})


def open_and_cancel_chooser(driver, how):
    driver.click_on('button[onclick="showProjectFolderDialog()"]')
    driver.wait_for("const b = document.querySelector('button[onclick=\"browseProjectFolder()\"]');"
                    "return Boolean(b) && b.getClientRects().length > 0;", what="the folder dialog")
    window = focus_main_window()
    if how == "mouse":
        x, y = driver.run("const b = document.querySelector('button[onclick=\"browseProjectFolder()\"]')"
                          ".getBoundingClientRect(); return [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];")
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
    else:
        driver.run("document.querySelector('button[onclick=\"browseProjectFolder()\"]').focus();")
        # Held until the chooser is up: its release goes to the chooser's window.
        xdotool("keydown", "Return")
        wait_until(chooser_shown)
        time.sleep(0.3)
        xdotool("keyup", "Return")
    check(f"the folder chooser opens ({how})", wait_until(chooser_shown))
    time.sleep(0.5)
    xdotool("key", "Escape")
    check(f"the folder chooser closes on Escape ({how})", wait_until(lambda: not chooser_shown()))
    # The page's own dialog may have closed on the same Escape.
    driver.run("hideProjectFolderDialog();")


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "quiet")
    log_path = os.path.join(options.work, "driver.log")
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, log_path)
        driver.wait_for("return document.body && document.body.innerText.includes('No projects yet.');",
                        what="the project list")
        open_and_close_find_bar(driver)
        open_and_cancel_chooser(driver, "mouse")
        open_and_cancel_chooser(driver, "keyboard")
        open_and_close_find_bar(driver)
    finally:
        end_session(driver, home)
    with open(log_path, errors="replace") as log:
        complaints = [line.strip() for line in log if GTK_COMPLAINT.search(line)]
    check("GTK printed no warning or critical message", not complaints, complaints)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
