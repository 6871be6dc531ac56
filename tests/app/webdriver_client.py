"""A small WebDriver client for WebKitWebDriver, enough to drive the Tarnwick window."""

import argparse
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"

def app_test_options():
    """The options every window test is run with: --driver, --app and --work."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--work", required=True)
    return parser.parse_args()


# The names of the checks that failed in this run, in order.
failures = []


def check(name, condition, detail=""):
    """Prints one check's outcome; a failed one is also kept in `failures`."""
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else f": {detail}"), flush=True)
    if not condition:
        failures.append(name)


class WebDriverError(Exception):
    pass


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class Driver:
    """Starts WebKitWebDriver and one session whose browser is `app`."""

    def __init__(self, driver_path, app_path, env, log_path):
        self.port = free_port()
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            [driver_path, f"--port={self.port}"], env=env, stdout=self.log, stderr=subprocess.STDOUT
        )
        self.base = f"http://127.0.0.1:{self.port}"
        self._wait_until_listening()
        capabilities = {
            "capabilities": {
                "alwaysMatch": {"webkitgtk:browserOptions": {"binary": app_path, "args": ["--automation"]}}
            }
        }
        self.session = self._call("POST", "/session", capabilities)["sessionId"]

    def _wait_until_listening(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start listening")

    def _call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            detail = failure.read().decode(errors="replace")
            raise WebDriverError(f"{method} {path}: {failure.code} {detail}") from None

    def _session(self, method, path, body=None, timeout=60):
        return self._call(method, f"/session/{self.session}{path}", body, timeout)

    # ---- navigation and document ----
    def url(self):
        return self._session("GET", "/url")

    def navigate(self, url, timeout=60):
        return self._session("POST", "/url", {"url": url}, timeout)

    def title(self):
        return self._session("GET", "/title")

    def run(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args, timeout=60):
        """`script` calls arguments[arguments.length - 1] with its result."""
        return self._session("POST", "/execute/async", {"script": script, "args": list(args)}, timeout)

    def invoke(self, command, args=None):
        """One command through the page's own bridge: {"ok": value} or {"error": text}."""
        return self.run_async(
            "const done = arguments[arguments.length - 1];"
            "window.tarnwickHost.invoke(arguments[0], arguments[1], {})"
            "  .then((value) => done({ ok: value }), (failure) => done({ error: failure }));",
            command,
            {} if args is None else args,
        )

    def wait_for(self, script, *args, timeout=30, what="condition"):
        """Polls `script` (an expression body returning a value) until it is truthy."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            last = self.run(script, *args)
            if last:
                return last
            time.sleep(0.1)
        raise WebDriverError(f"timed out waiting for {what} (last value {last!r})")

    # ---- elements ----
    def find(self, selector):
        return self._session("POST", "/element", {"using": "css selector", "value": selector})[ELEMENT_KEY]

    def click(self, element):
        self._session("POST", f"/element/{element}/click", {})

    # Refusals that come before a click is made: the page was still redrawing the element.
    NOT_CLICKED_YET = ("stale element reference", "element not interactable", "element click intercepted",
                       "no such element")

    def click_on(self, selector, timeout=15):
        """Clicks the element `selector` finds, finding it again while the page is still
        replacing or laying it out (on a loaded machine a list can be redrawn between the
        find and the click)."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                return self.click(self.find(selector))
            except WebDriverError as failure:
                if time.monotonic() > deadline or not any(why in str(failure) for why in self.NOT_CLICKED_YET):
                    raise
                time.sleep(0.1)

    def type_into(self, element, text):
        self._session("POST", f"/element/{element}/value", {"text": text})

    def press_with_control(self, key):
        """Presses Control+`key` on the keyboard, as a user saving with the shortcut."""
        control = "\uE009"
        keys = [("keyDown", control), ("keyDown", key), ("keyUp", key), ("keyUp", control)]
        actions = [{"type": kind, "value": value} for kind, value in keys]
        self._session("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self._session("DELETE", "/actions")

    # WebDriver's codes of the keys the tests press.
    KEYS = {"Escape": "\uE00C", "Enter": "\uE007", "Tab": "\uE004", "ArrowDown": "\uE015", "ArrowUp": "\uE013"}

    def press(self, key, control=False):
        """Presses one key (a name of KEYS or a character), with Control held when asked."""
        key = self.KEYS.get(key, key)
        keys = [("keyDown", key), ("keyUp", key)]
        if control:
            keys = [("keyDown", "\uE009")] + keys + [("keyUp", "\uE009")]
        actions = [{"type": kind, "value": value} for kind, value in keys]
        self._session("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self._session("DELETE", "/actions")

    def text(self, element):
        return self._session("GET", f"/element/{element}/text")

    # ---- window ----
    def window_rect(self):
        return self._session("GET", "/window/rect")

    def set_window_rect(self, width, height):
        return self._session("POST", "/window/rect", {"width": width, "height": height})

    def quit(self):
        try:
            self._call("DELETE", f"/session/{self.session}", timeout=20)
        except Exception:  # the window may already be gone
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


def fresh_session_folders(work, label):
    """Empties the `work` folder (screenshots, driver log) and makes a temporary home whose
    per-user folders the program gets: (home, environment)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    home = tempfile.mkdtemp(prefix=f"tarnwick-{label}-")
    return home, isolated_environment(home)


def visible(driver, selector):
    """Whether the element is on the page and drawn (neither it nor a parent hidden)."""
    return driver.run(
        "const e = document.querySelector(arguments[0]);"
        "return Boolean(e) && !e.closest('[hidden]') && e.getClientRects().length > 0;", selector)


def wait_visible(driver, selector):
    """Waits until the element is on the page and drawn."""
    return driver.wait_for(
        "const e = document.querySelector(arguments[0]);"
        "return Boolean(e) && !e.closest('[hidden]') && e.getClientRects().length > 0;",
        selector, what=selector)


def add_project(driver, project):
    """Adds the folder `project` as a user does: the folder dialog, its path typed in, Add."""
    driver.click_on('button[onclick="showProjectFolderDialog()"]')
    wait_visible(driver, "#project-folder-dialog")
    driver.type_into(driver.find("#project-folder-input"), project)
    driver.click_on('#project-folder-dialog button[onclick="addProject()"]')


def project_folder(home, name, ignored=("headers.json",)):
    """A new project folder `name` under `home` whose .gitignore names `ignored`, so that
    adding it raises no warning about files git would take."""
    project = os.path.join(home, "projects", name)
    os.makedirs(project)
    with open(os.path.join(project, ".gitignore"), "w", encoding="utf-8") as ignore:
        ignore.write("".join(f"{entry}\n" for entry in ignored))
    return project


def registered_project(home, env, name):
    """A new, empty project folder `name` under `home`, already on the list of projects the
    window opens with."""
    project = os.path.join(home, "projects", name)
    os.makedirs(project)
    config = os.path.join(env["XDG_CONFIG_HOME"], "com.orvalis.tarnwick")
    os.makedirs(config)
    with open(os.path.join(config, "projects.json"), "w") as registry:
        json.dump([{"path": project}], registry, indent=2)
    return project


def end_session(driver, home, *servers):
    """Ends a window test's session: the window and its driver (when it was started), the
    test's `servers`, and the temporary home."""
    if driver:
        driver.quit()
    for server in servers:
        server.stop()
    shutil.rmtree(home, ignore_errors=True)


def outcome():
    """Prints how the run went and answers the test's exit status."""
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


def isolated_environment(root):
    """An environment whose per-user folders all live under `root`, with settings kept in
    memory so that nothing of the machine's own desktop leaks in or out."""
    env = dict(os.environ)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        path = os.path.join(root, name.lower())
        os.makedirs(path, exist_ok=True)
        env[name] = path
    env.pop("WAYLAND_DISPLAY", None)
    env["GSETTINGS_BACKEND"] = "memory"
    return env


def screenshot(work, name):
    """The window's 800 x 600 corner of the X screen, as `work`/`name`.png."""
    path = os.path.join(work, f"{name}.png")
    subprocess.run(["import", "-window", "root", "-crop", "800x600+0+0", path], check=True)
    print(f"     view {name}: {path}")


def snapshot(driver, work, name):
    """A screenshot once the page has drawn two more frames."""
    driver.run_async("requestAnimationFrame(() => requestAnimationFrame(arguments[0]));")
    time.sleep(0.3)
    screenshot(work, name)
