"""Times the saved-request list of a 10,000-request project in the real window. Every figure
is taken inside the page, from the action to the frame after it is painted: opening the
project, each keystroke of typing a filter and of deleting it again, and Duplicate and
Delete of a card to the redrawn list (with the host command alone beside them)."""

import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app"))
from webdriver_client import Driver, app_test_options, fresh_session_folders  # noqa: E402

REQUESTS = 10000
RUNS = 7

# Waits for the frame after the next paint.
FRAME = "const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));"


def write_project(folder):
    requests, headers = [], {}
    for i in range(REQUESTS):
        name = f"Request number {i}"
        requests.append({"id": f"request-{i}", "name": name, "method": "POST" if i % 3 else "GET",
                         "domain": "https://api.example.com", "endpoint": f"/v1/users/{i}?expand=true", "body": "{}"})
        headers[name] = [{"key": "Authorization", "value": f"Bearer token-{i}", "enabled": True}]
    os.makedirs(folder)
    with open(os.path.join(folder, "requests.json"), "w") as out:
        json.dump(requests, out, indent=2)
    with open(os.path.join(folder, "headers.json"), "w") as out:
        json.dump(dict(sorted(headers.items())), out, indent=2)
    with open(os.path.join(folder, ".gitignore"), "w") as out:
        out.write("headers.json\n")


def summary(label, times):
    print(f"{label}: median {statistics.median(times):.1f} ms, max {max(times):.1f} ms ({len(times)} runs)")


def open_times(driver, project):
    times = []
    for _ in range(RUNS):
        times.append(driver.run_async(FRAME + """
            const done = arguments[arguments.length - 1];
            (async () => {
              setView("projects");
              await frame();
              const start = performance.now();
              openProject(arguments[0], "large");
              while (!document.querySelector("#request-list .request-card")) await frame();
              done(performance.now() - start);
            })();""".replace("setView(\"projects\")", "document.querySelector('app-root').setAttribute('view', 'projects')"),
            project, timeout=120))
    return times


def keystroke_times(driver, typed):
    return driver.run_async(FRAME + """
        const done = arguments[arguments.length - 1];
        const typed = arguments[0];
        const input = document.querySelector("#request-filter");
        (async () => {
          const times = [];
          const steps = [];
          for (let n = 1; n <= typed.length; ++n) steps.push(typed.slice(0, n));
          for (let n = typed.length - 1; n >= 0; --n) steps.push(typed.slice(0, n));
          for (const text of steps) {
            await frame();
            const start = performance.now();
            input.value = text;
            input.dispatchEvent(new Event("input", { bubbles: true }));
            await frame();
            times.push([text, document.querySelectorAll("#request-list .request-card").length, performance.now() - start]);
          }
          done(times);
        })();""", typed, timeout=120)


def action_times(driver):
    """Duplicate of the sixth card, then Delete of the copy, each to the redrawn list."""
    return driver.run_async(FRAME + """
        const done = arguments[arguments.length - 1];
        const project = document.querySelector("app-root").getAttribute("project_path");
        const cards = () => document.querySelectorAll("#request-list .request-card").length;
        const copyId = () => document.querySelector('#request-list [aria-current="true"]')?.dataset.requestId;
        (async () => {
          const out = { duplicate: [], delete: [], duplicateCommand: [], deleteCommand: [] };
          for (let run = 0; run < arguments[0]; ++run) {
            await frame();
            let start = performance.now();
            duplicateRequest("request-5");
            while (!copyId()) await frame();
            out.duplicate.push(performance.now() - start);
            const id = copyId();
            await frame();
            start = performance.now();
            askDeleteRequest(id);
            deleteRequest();
            while (document.querySelector(`#request-list [data-request-id="${id}"]`)) await frame();
            out.delete.push(performance.now() - start);

            start = performance.now();
            const copy = await window.tarnwickHost.invoke("duplicate_request", { projectPath: project, id: "request-5" }, {});
            out.duplicateCommand.push(performance.now() - start);
            start = performance.now();
            await window.tarnwickHost.invoke("delete_request", { projectPath: project, id: copy.id }, {});
            out.deleteCommand.push(performance.now() - start);
          }
          done(out);
        })();""", RUNS, timeout=300)


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "list-bench")
    project = os.path.join(home, "large")
    write_project(project)
    config = os.path.join(env["XDG_CONFIG_HOME"], "com.orvalis.tarnwick")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "projects.json"), "w") as out:
        json.dump([{"path": project}], out)

    driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
    try:
        driver.wait_for("return document.querySelector('#project-list .request-card');", what="the project card")
        summary("open the project to its list drawn", open_times(driver, project))
        for typed in ("request number 9999", "post users/42"):
            times = keystroke_times(driver, typed)
            summary(f"keystroke to the narrowed list drawn, typing and deleting {typed!r}", [t for _, _, t in times])
            slowest = max(times, key=lambda t: t[2])
            print(f"  slowest: filter {slowest[0]!r} ({slowest[1]} cards drawn) {slowest[2]:.1f} ms")
        actions = action_times(driver)
        summary("Duplicate to the redrawn list", actions["duplicate"])
        summary("Delete (confirmed) to the redrawn list", actions["delete"])
        summary("duplicate_request command through the page's bridge", actions["duplicateCommand"])
        summary("delete_request command through the page's bridge", actions["deleteCommand"])
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
