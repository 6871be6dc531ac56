"""The real Tarnwick program in a real window under Xvfb, driven through WebKit's WebDriver.

Checks the window (title, size, resizing), that the page comes from the files built into
the program, that commands make the round trip through the real channel, that nothing of
another origin gets into the window or reaches the host, and that the window draws
something. Screenshots are kept in the work folder.
"""

import argparse
import hashlib
import os
import re
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_server import ConnectionListener, LoopbackServer  # noqa: E402
from webdriver_client import Driver, check, end_session, fresh_session_folders, outcome  # noqa: E402


APP_PAGE = "tarnwick://localhost/index.html"
EMPTY_PROJECTS_TEXT = "No projects yet. Add a folder to get started."

def x_windows_named(title):
    """(width, height, mapped) of every X window with this exact title."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    found = []
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+', line)
        if match and match.group(2) == title:
            info = subprocess.run(["xwininfo", "-id", match.group(1)], capture_output=True, text=True).stdout
            found.append((int(match.group(3)), int(match.group(4)), "IsViewable" in info))
    return found


def main_window_size():
    mapped = [(w, h) for (w, h, viewable) in x_windows_named("Tarnwick") if viewable]
    return mapped[0] if len(mapped) == 1 else mapped


def distinct_colours(png_path, crop=None):
    command = ["convert", png_path]
    if crop:
        command += ["-crop", crop]
    command += ["-format", "%k", "info:"]
    result = subprocess.run(command, capture_output=True, text=True)
    return int(result.stdout.strip() or 0)


def fetch_script():
    return (
        "const [path, done] = arguments;"
        "fetch(path).then(async (r) => {"
        "  const bytes = new Uint8Array(await r.arrayBuffer());"
        "  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));"
        "  done({ status: r.status, type: r.headers.get('content-type'),"
        "         sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') });"
        "}, (e) => done({ failed: String(e) }));"
    )


EXPECTED_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}


def check_page_files(driver, page_root):
    with open(os.path.join(page_root, "files.txt")) as listing:
        names = [line.strip() for line in listing if line.strip()]
    for name in names:
        with open(os.path.join(page_root, name), "rb") as source:
            expected = hashlib.sha256(source.read()).hexdigest()
        got = driver.run_async(fetch_script(), "/" + name)
        check(f"page file /{name} is served byte for byte", got.get("sha256") == expected and got["status"] == 200, got)
        wanted_type = EXPECTED_TYPES.get(os.path.splitext(name)[1])
        if wanted_type:
            check(f"page file /{name} has type {wanted_type}", got.get("type") == wanted_type, got.get("type"))
    for path in ("/missing.js", "/assets/", "/index.html/", "/files.txt"):
        got = driver.run_async(fetch_script(), path)
        check(f"unknown path {path} is not found", got.get("status") == 404, got)


def check_channel(driver, real_page):
    check("load_project_list answers an empty list", driver.invoke("load_project_list") == {"ok": []},
          driver.invoke("load_project_list"))
    got = driver.invoke("load_requests")
    check("an unknown command is answered 'Command … not found'", got == {"error": "Command load_requests not found"}, got)
    got = driver.invoke("add_project", {})
    check("an argument error comes back as text",
          got == {"error": "invalid args `path` for command `add_project`: command add_project missing required key path"},
          got)
    got = driver.invoke("send_request", {"method": "GET"})
    check("a task command answers from its worker",
          got == {"error": "invalid args `domain` for command `send_request`: command send_request missing required key domain"},
          got)
    if real_page:
        text = driver.wait_for(
            "return document.body && document.body.innerText.includes(arguments[0]) && document.body.innerText;",
            EMPTY_PROJECTS_TEXT, what="the empty project list")
        check("the page's project list shows the empty-list text", EMPTY_PROJECTS_TEXT in text, text)


def check_foreign_origins(driver, server):
    # The server itself answers: silence below means the window never asked.
    with urllib.request.urlopen(server.origin + "/alive", timeout=5) as reply:
        check("the loopback server answers", reply.status == 200)
    before = len(server.requests())
    try:
        driver.navigate(server.origin + "/foreign.html", timeout=5)
    except Exception as refused:  # a refused navigation may be reported as an error
        print(f"     (navigation reported: {str(refused)[:120]})")
    time.sleep(1)
    check("navigation to another origin is refused", driver.url().startswith(APP_PAGE), driver.url())
    for script in (
        "const f = document.createElement('iframe'); f.src = arguments[0] + '/framed.html'; document.body.append(f);",
        "fetch(arguments[0] + '/fetched').catch(() => {});",
        "const i = new Image(); i.src = arguments[0] + '/image.png'; document.body.append(i);",
        "location.href = arguments[0] + '/assigned.html';",
        "window.open(arguments[0] + '/opened.html');",
    ):
        driver.run(script, server.origin)
    time.sleep(2)
    check("nothing of another origin was requested from the window", len(server.requests()) == before,
          server.requests()[before:])
    check("the app page is still shown", driver.url().startswith(APP_PAGE), driver.url())
    check("no second window was opened", len(x_windows_named("Tarnwick")) <= 2, x_windows_named("Tarnwick"))
    check("the channel still answers after the attempts", driver.invoke("load_project_list") == {"ok": []})


def check_no_foreign_connections(driver):
    # Markup that makes a browser connect ahead of any request: a link opening a new window,
    # a plain link clicked, and a preconnect hint. Each gets a listener of its own, and each
    # must see no connection at all (not even one that never sends a request).
    listeners = {what: ConnectionListener() for what in ("new-window link", "plain link", "preconnect hint")}
    try:
        driver.run(
            "const [blank, plain, hint] = arguments;"
            "const link = (id, href, target) => { const a = document.createElement('a'); a.id = id;"
            "  a.href = href; a.textContent = id; if (target) a.target = target;"
            "  a.style.cssText = 'position:fixed;left:10px;z-index:99999;background:#fff;font-size:24px';"
            "  a.style.top = id === 'blank-link' ? '10px' : '60px'; document.body.append(a); };"
            "link('blank-link', blank + '/opened.html', '_blank');"
            "link('plain-link', plain + '/followed.html');"
            "const l = document.createElement('link'); l.rel = 'preconnect'; l.href = hint; document.head.append(l);",
            listeners["new-window link"].origin, listeners["plain link"].origin, listeners["preconnect hint"].origin)
        driver.click(driver.find("#blank-link"))
        driver.click(driver.find("#plain-link"))
        time.sleep(2)
        for what, listener in listeners.items():
            check(f"a {what} in the page opens no connection", listener.connections() == 0,
                  f"{listener.connections()} connections")
        check("the app page is still shown after the links", driver.url().startswith(APP_PAGE), driver.url())
        check("no window was opened for the link", len(x_windows_named("Tarnwick")) <= 2, x_windows_named("Tarnwick"))
        driver.run("document.getElementById('blank-link').remove(); document.getElementById('plain-link').remove();")
    finally:
        for listener in listeners.values():
            listener.stop()


def check_window(driver):
    check("one window titled 'Tarnwick' of 800 x 600", main_window_size() == (800, 600), main_window_size())
    inner = driver.run("return [window.innerWidth, window.innerHeight, window.devicePixelRatio];")
    check("the page has 800 x 600 logical pixels", inner[:2] == [800, 600], inner)
    for width, height in ((320, 200), (1100, 760), (800, 600)):
        driver.set_window_rect(width, height)
        time.sleep(0.5)
        check(f"the window resizes to {width} x {height}", main_window_size() == (width, height), main_window_size())


def check_screenshots(driver, work):
    # What the X server shows is what a user would see. Painting trails the document on a
    # loaded machine: give the window a while to draw.
    screen = os.path.join(work, "screen.png")
    deadline = time.monotonic() + 30
    while True:
        driver.run_async("requestAnimationFrame(() => requestAnimationFrame(arguments[0]));")
        subprocess.run(["import", "-window", "root", screen], check=True)
        colours = distinct_colours(screen, "800x600+0+0")
        if colours >= 8 or time.monotonic() > deadline:
            break
        time.sleep(0.5)
    check("the window on the X screen is not blank", colours >= 8, colours)
    print(f"     screenshot: {screen}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--page-root", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()

    home, env = fresh_session_folders(options.work, "app-test")
    server = LoopbackServer({"/foreign.html": b"<!doctype html><script>fetch('/ran')</script>"})
    driver = None
    try:
        started = time.monotonic()
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        check("the window shows the app's own page", driver.url() == APP_PAGE, driver.url())
        driver.wait_for("return document.readyState === 'complete';", what="the page to load")
        print(f"     started in {time.monotonic() - started:.2f} s")
        real_page = driver.run("return document.querySelector('app-root') !== null;")
        check("the page document is the app's", driver.title() == "REST Call", driver.title())
        check("the bridge is published", driver.run("return typeof window.tarnwickHost.invoke;") == "function")
        check_channel(driver, real_page)
        check_screenshots(driver, options.work)
        check_window(driver)
        check_page_files(driver, options.page_root)
        check_foreign_origins(driver, server)
        check_no_foreign_connections(driver)
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
