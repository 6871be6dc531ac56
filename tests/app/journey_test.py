"""The user's road through the real window under Xvfb, driven through WebKit's WebDriver:
add a project folder by its path (through the .gitignore warning), see it listed, open it
and reach its saved-request list. Each view is kept as a screenshot of the X screen in the
work folder."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_client import Driver, isolated_environment  # noqa: E402

failures = []


def check(name, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else f": {detail}"), flush=True)
    if not condition:
        failures.append(name)


def visible(driver, selector):
    return driver.run(
        "const e = document.querySelector(arguments[0]);"
        "return Boolean(e) && !e.closest('[hidden]') && e.getClientRects().length > 0;", selector)


def wait_visible(driver, selector):
    return driver.wait_for(
        "const e = document.querySelector(arguments[0]);"
        "return Boolean(e) && !e.closest('[hidden]') && e.getClientRects().length > 0;",
        selector, what=selector)


def snapshot(driver, work, name):
    driver.run_async("requestAnimationFrame(() => requestAnimationFrame(arguments[0]));")
    time.sleep(0.3)
    path = os.path.join(work, f"{name}.png")
    subprocess.run(["import", "-window", "root", "-crop", "800x600+0+0", path], check=True)
    print(f"     view {name}: {path}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()

    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.work)
    home = tempfile.mkdtemp(prefix="tarnwick-journey-")
    env = isolated_environment(home)
    env["GSETTINGS_BACKEND"] = "memory"
    project = os.path.join(home, "projects", "billing api")
    os.makedirs(project)
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        snapshot(driver, options.work, "1-projects-empty")

        driver.click(driver.find('button[onclick="showProjectFolderDialog()"]'))
        wait_visible(driver, "#project-folder-dialog")
        driver.type_into(driver.find("#project-folder-input"), "  " + project + "  ")
        snapshot(driver, options.work, "2-folder-dialog")
        driver.click(driver.find('#project-folder-dialog button[onclick="addProject()"]'))

        check("a folder whose headers.json is not ignored brings the warning",
              wait_visible(driver, "#gitignore-warning-dialog") and not visible(driver, "#project-folder-dialog"))
        snapshot(driver, options.work, "3-gitignore-warning")
        driver.click(driver.find('button[onclick="confirmAddProject()"]'))

        card = driver.wait_for(
            "const c = document.querySelector('#project-list .request-card'); return c && c.innerText;",
            what="the project card")
        check("the added project is listed by its folder name", "billing api" in card, card)
        registry = os.path.join(env["XDG_CONFIG_HOME"], "com.orvalis.tarnwick", "projects.json")
        check("the project is stored in the registry", os.path.exists(registry) and project in open(registry).read())
        snapshot(driver, options.work, "4-projects-listed")

        driver.click(driver.find("#project-list .request-card"))
        heading = driver.wait_for(
            "return document.querySelector('#request-list') && document.querySelector('h1').innerText;",
            what="the saved-request list")
        check("opening the project shows its saved requests", heading == "billing api", heading)
        driver.wait_for("return !document.querySelector('#request-list').innerText.startsWith('Loading');",
                        what="the saved requests to load")
        snapshot(driver, options.work, "5-saved-requests")

        driver.click(driver.find('button[onclick="showProjectPicker()"]'))
        again = driver.wait_for(
            "const c = document.querySelector('#project-list .request-card'); return c && c.dataset.projectPath;",
            what="the project list again")
        check("going back lists the project again", again == project, again)
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(home, ignore_errors=True)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
