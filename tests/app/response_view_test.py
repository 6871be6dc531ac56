"""A 10 MB JSON answer in the real window under Xvfb, driven through WebKit's WebDriver: sent
from an 800 x 600 window with a long form, the status line comes into view, the answer is
drawn without holding the page's thread and shown whole (pretty, keys in order) while only
what is near the viewport is laid out, a key typed meanwhile appears at once, Ctrl+F finds a
word near the end, and the dark scheme applies. Screenshots of the X screen (top, middle, find bar; light and dark) are kept in the
work folder."""

import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "browser", "thread_held.js"), encoding="utf-8") as script:
    THREAD_HELD = script.read()

sys.path.insert(0, HERE)
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import Driver, app_test_options, check, fresh_session_folders, outcome, snapshot  # noqa: E402


def large_json():
    """About 10 MB of records; the last one holds a word found nowhere else."""
    items, size, i = [], 0, 0
    while size < 10_000_000:
        item = {"id": i, "name": f"Item {i} \u00e9", "nested": {"ok": i % 2 == 0}, "price": i * 1.25 + 0.01,
                "tags": ["a", "b"]}
        items.append(item)
        size += len(json.dumps(item, separators=(",", ":"), ensure_ascii=False).encode()) + 1
        i += 1
    items.append({"id": -1, "name": "zebrafish"})
    body = json.dumps({"items": items}, separators=(",", ":"), ensure_ascii=False)
    pretty = json.dumps({"items": items}, indent=2, sort_keys=True, ensure_ascii=False)
    return body.encode(), pretty


def find_in_window(driver, text):
    """Ctrl+F and `text` typed on the X keyboard (the find bar is the window's own, and
    WebDriver's keys go to the page only); the seconds until the page scrolled to the match
    near the end, or None. The page is asked with a long wait, against a loaded machine."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tarnwick$"], check=True,
                           capture_output=True, text=True)
    window = found.stdout.split()[-1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+f"], check=True)
    time.sleep(0.5)
    started = time.monotonic()
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    while time.monotonic() - started < 300:
        scrolled = driver._session("POST", "/execute/sync", {
            "script": "return scrollY > document.documentElement.scrollHeight * 0.9;", "args": []}, timeout=300)
        if scrolled:
            return time.monotonic() - started
        time.sleep(0.2)
    return None


STATUS_IN_VIEW = ("const b = document.querySelector('#request-status').getBoundingClientRect();"
                  "return b.height > 0 && b.top >= 0 && b.bottom <= innerHeight;")


def open_editor_and_send(driver, server, project, header_rows):
    added = driver.invoke("add_project", {"path": project})
    assert "ok" in added, added
    driver.run("openProject(arguments[0], 'big answers');", project)
    driver.wait_for("return document.querySelector('#request-list') && "
                    "!document.querySelector('#request-list').innerText.startsWith('Loading');", what="the list")
    driver.run("newRequest();")
    driver.wait_for("return document.querySelector('#domain-input');", what="the editor")
    driver.type_into(driver.find("#domain-input"), server.origin)
    driver.type_into(driver.find("#endpoint-input"), "/large.json")
    for row in range(header_rows):
        driver.click(driver.find('button[onclick="addHeader()"]'))
        driver.type_into(driver.find(f"#header-key-input-{row}"), f"X-Row-{row}")
        driver.type_into(driver.find(f"#header-value-input-{row}"), str(row))
    driver.run("scrollTo(0, 0);")
    # The browser says which chunks it skips (lays out no further than their estimated size).
    driver.run("window.skipped = new Set(); document.addEventListener('contentvisibilityautostatechange',"
               "(e) => e.skipped ? window.skipped.add(e.target) : window.skipped.delete(e.target), true);")
    driver.run(THREAD_HELD)
    driver.run("threadHeld.start({ fromStart: true }); document.querySelector('button[onclick=\"postRequest()\"]').click();")
    driver.wait_for("return document.querySelector('#request-status').textContent === '200 OK';",
                    timeout=120, what="the answer")


def wait_until_drawn(driver):
    """Until the whole body is in the result block (it is busy while chunks come in)."""
    driver.wait_for("return !document.querySelector('#request-result').hasAttribute('aria-busy');",
                    timeout=120, what="the whole body")


def start_window(options, body, home, env, scheme):
    """The loopback server with the answer, the program in an 800 x 600 window, and a
    project folder: (server, driver, folder)."""
    server = LoopbackServer(pages={"/large.json": body})
    driver = Driver(options.driver, options.app, env, os.path.join(options.work, f"driver-{scheme}.log"))
    driver.set_window_rect(800, 600)
    driver.wait_for("return document.querySelector('#project-list .request-card') || "
                    "document.body.innerText.includes('No projects yet.');", what="the project list")
    project = os.path.join(home, scheme)
    os.makedirs(project)
    return server, driver, project


def show_top(driver, work, name):
    driver.run("document.querySelector('#request-status').scrollIntoView({ block: 'start' });")
    snapshot(driver, work, name)


def light_window(options, body, pretty, home, env):
    server, driver, project = start_window(options, body, home, env, "light")
    try:
        # A long form: the status line starts below the fold.
        open_editor_and_send(driver, server, project, header_rows=5)
        check("the status line is in view after Send", driver.run(STATUS_IN_VIEW))

        # A key typed into the name field while the answer is drawn appears within 100 ms.
        driver.run("window.typed = null; const input = document.querySelector('#request-name-input');"
                   "input.addEventListener('input', (event) => requestAnimationFrame(() => {"
                   "  window.typed = performance.now() - event.timeStamp; }), { once: true });")
        driver.type_into(driver.find("#request-name-input"), "k")
        typed = driver.wait_for("return window.typed;", what="the typed key")
        check("a typed key appears within 100 ms while the answer is shown", typed < 100, f"{typed:.0f} ms")
        wait_until_drawn(driver)
        # Counted from Send, the bridge's reading of the answer included. Printing and drawing
        # in one task held the window about 900 ms, reading the answer on the page's thread
        # 170-240 ms more; now the longest hold is 70-135 ms on a quiet machine. Generous for
        # a loaded one.
        held = driver.run_async("threadHeld.stop().then(arguments[0]);")
        check("the page's thread is never held 300 ms from Send to the whole text", 0 <= held < 300,
              f"{held:.0f} ms: {driver.run('return threadHeld.holds;')}")
        timing = driver.run("return document.querySelector('#response-timing').textContent;")
        check("the time-and-size line names the body's size", timing.endswith(f"\u00b7 {len(body) / 1e6:.1f} MB"),
              timing)

        shown = driver.run(
            "const t = document.querySelector('#request-result').textContent;"
            "return [t.length, t.slice(0, 3000), t.slice(t.length / 2, t.length / 2 + 3000), t.slice(-3000)];")
        half = len(pretty) // 2
        check("the whole pretty text is the result's text content",
              shown == [len(pretty), pretty[:3000], pretty[half:half + 3000], pretty[-3000:]],
              f"{shown[0]} chars against {len(pretty)}")
        lazy = driver.run_async(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(["
            "  [...document.querySelectorAll('#request-result > .response-section')].length,"
            "  [...window.skipped].filter((e) => e.classList.contains('response-section')).length])));")
        check("only the sections of chunks near the viewport are laid out", lazy[0] > 10 and lazy[1] >= lazy[0] - 3,
              lazy)
        show_top(driver, options.work, "1-top-light")

        driver.run("scrollTo(0, document.documentElement.scrollHeight / 2);")
        middle = driver.run_async(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => {"
            "  const at = document.elementFromPoint(400, 300);"
            "  done(Boolean(at) && at.classList.contains('response-chunk') && at.innerText.length > 0); }));")
        check("the middle of the answer is drawn once scrolled to", middle)
        snapshot(driver, options.work, "2-middle-light")

        seconds = find_in_window(driver, "zebrafish")
        check("Ctrl+F finds a word that occurs only near the end", seconds is not None)
        print(f"     found after {seconds:.1f} s" if seconds is not None else "     not found")
        snapshot(driver, options.work, "3-find-bar-light")
    finally:
        driver.quit()
        server.stop()


def dark_window(options, body, home, env):
    server, driver, project = start_window(options, body, home, dict(env, GTK_THEME="Adwaita:dark"), "dark")
    try:
        open_editor_and_send(driver, server, project, header_rows=0)
        wait_until_drawn(driver)
        check("the dark scheme applies to the response",
              driver.run("return matchMedia('(prefers-color-scheme: dark)').matches && "
                         "getComputedStyle(document.querySelector('#request-result')).backgroundColor "
                         "=== 'rgb(17, 24, 39)';"))
        show_top(driver, options.work, "4-top-dark")
        driver.run("scrollTo(0, document.documentElement.scrollHeight / 2);")
        snapshot(driver, options.work, "5-middle-dark")
        find_in_window(driver, "zebrafish")
        snapshot(driver, options.work, "6-find-bar-dark")
    finally:
        driver.quit()
        server.stop()


def main():
    options = app_test_options()

    home, env = fresh_session_folders(options.work, "response")
    body, pretty = large_json()
    try:
        light_window(options, body, pretty, home, env)
        dark_window(options, body, home, env)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
