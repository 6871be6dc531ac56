"""Resolving a large body in the real window (run under Xvfb by resolve.sh): a 10 MB POST
body holding 10,000 references to 1,000 variables of the selected environment, sent with
"Send request". The handler reads the form, resolves it and builds the host call before it
returns, so the time of one postRequest() call is measured, with the environment and with
"No environment" (the same form sent as typed); their difference is what resolving costs.
Medians of the runs, in one launch."""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app"))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import Driver, isolated_environment  # noqa: E402

VARIABLES = 1_000
REFERENCES = 10_000
BODY_BYTES = 10_000_000


def body_text():
    filler = "x" * (BODY_BYTES // REFERENCES - len("{{variable_0000}}") - 1)
    return "".join(f"{{{{variable_{i % VARIABLES:04d}}}}}{filler}\n" for i in range(REFERENCES))


def timed_post(driver):
    """Milliseconds of one postRequest() call, then waits for the answer."""
    elapsed = driver.run("const t = performance.now(); postRequest(); return performance.now() - t;")
    driver.wait_for("return !document.querySelector('#request-status').textContent.startsWith('Sending');",
                    timeout=120, what="the answer")
    status = driver.run("return document.querySelector('#request-status').textContent;")
    if status != "200 OK":
        raise RuntimeError(f"send failed: {status}")
    return elapsed


def choose(driver, name):
    driver.run("const s = document.querySelector('#environment-select'); s.value = arguments[0];"
               "s.dispatchEvent(new Event('change'));", name)
    driver.wait_for("return document.querySelector('#environment-select').value === arguments[0];", name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="the window built for automation (tarnwick-under-test)")
    parser.add_argument("--driver", required=True, help="WebKitWebDriver")
    parser.add_argument("--runs", type=int, default=7)
    options = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tarnwick-resolve-bench-")
    server = LoopbackServer()
    driver = None
    try:
        project = os.path.join(home, "project")
        os.makedirs(project)
        values = {f"variable_{i:04d}": f"value-{i:04d}-resolved" for i in range(VARIABLES)}
        with open(os.path.join(project, "http-client.env.json"), "w") as file:
            json.dump({"bench": values}, file)
        driver = Driver(options.driver, options.app, isolated_environment(home), os.path.join(home, "driver.log"))
        driver.wait_for("return document.querySelector('#project-list');", what="the project picker")
        added = driver.invoke("add_project", {"path": project})
        if "ok" not in added:
            raise RuntimeError(f"add_project: {added}")
        driver.run("openProject(arguments[0], 'project');", project)
        driver.wait_for("return document.querySelector('#environment-select option[value=\"bench\"]');",
                        what="the environment")
        driver.run("newRequest();")
        driver.wait_for("return document.querySelector('#body-input');", what="the editor")
        driver.run("document.querySelector('#method-input').value = 'POST';"
                   "document.querySelector('#domain-input').value = arguments[0];"
                   "document.querySelector('#endpoint-input').value = '/sink';"
                   "document.querySelector('#body-input').value = arguments[1]; updateRequest();",
                   server.origin, body_text())

        figures = {}
        for label, environment in (("with the environment", "bench"), ("with No environment", "")):
            choose(driver, environment)
            timed_post(driver)  # the first send warms the page's code and the connection
            figures[label] = [timed_post(driver) for _ in range(options.runs)]
        sent = server.requests()[-2 - options.runs][2]
        if b"{{variable_" in sent or sent.count(b"-resolved") != REFERENCES:
            raise RuntimeError("the body was not resolved")

        print(f"10 MB body, {REFERENCES:,} references to {VARIABLES:,} variables; median of {options.runs}:")
        for label, times in figures.items():
            print(f"  postRequest() {label}: {statistics.median(times):.1f} ms "
                  f"(min {min(times):.1f}, max {max(times):.1f})")
        resolving = statistics.median(figures["with the environment"]) - statistics.median(figures["with No environment"])
        print(f"  resolving: {resolving:.1f} ms (goal: at most 50 ms)")
    finally:
        if driver:
            driver.quit()
        server.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
