"""Cancel in the real window: from the click on Cancel (the page's own clock, as epoch
milliseconds) to the moment a stalling loopback server sees the send's socket closed (the
same machine's epoch clock), RUNS times, under Xvfb through WebKit's WebDriver. The median
and the worst are printed."""

import argparse
import os
import shutil
import socket
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "app"))
from webdriver_client import Driver, add_project, fresh_session_folders, project_folder, wait_visible  # noqa: E402


class Stalling:
    """Accepts, reads and never answers; notes when each connection closes."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.closed = []
        self.lock = threading.Condition()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            threading.Thread(target=self.hold, args=(connection,), daemon=True).start()

    def hold(self, connection):
        while connection.recv(4096):
            pass
        closed_at = time.time() * 1000
        with self.lock:
            self.closed.append(closed_at)
            self.lock.notify_all()

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.listener.getsockname()[1]}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--runs", type=int, default=20)
    options = parser.parse_args()
    work = os.path.join(os.environ.get("TMPDIR", "/tmp"), "tarnwick-cancel-bench")
    home, env = fresh_session_folders(work, "cancel-bench")
    project = project_folder(home, "project")
    server = Stalling()
    driver = Driver(options.driver, options.app, env, os.path.join(work, "driver.log"))
    try:
        driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
        add_project(driver, project)
        driver.click_on("#project-list .request-card")
        driver.click_on('button[onclick="newRequest()"]')
        wait_visible(driver, "#request-name-input")
        driver.type_into(driver.find("#domain-input"), server.origin)
        times = []
        for _ in range(options.runs):
            before = len(server.closed)
            driver.click_on('button[onclick="postRequest()"]')
            wait_visible(driver, "#cancel-request-button")
            time.sleep(0.1)  # well into the wait for an answer
            clicked_at = driver.run("const t = performance.timeOrigin + performance.now();"
                                    "document.querySelector('#cancel-request-button').click(); return t;")
            with server.lock:
                server.lock.wait_for(lambda: len(server.closed) > before, timeout=10)
            times.append(server.closed[before] - clicked_at)
            driver.wait_for("return document.querySelector('#request-status').textContent === 'Request cancelled.';")
        times.sort()
        print(f"window: Cancel click to socket closed  median {statistics.median(times):.1f} ms   "
              f"worst {times[-1]:.1f} ms   ({len(times)} runs)")
    finally:
        driver.quit()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
