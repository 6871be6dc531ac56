"""Typing beside the editor's helpers in the real window (run under Xvfb by helpers.sh): an
endpoint of 200 query parameters and a 1 MB JSON body. Each keystroke inserts one character
where the caret is and fires the input event, as typing does; what is measured is the time
from the keystroke to the end of the frame it falls in (16.7 ms when nothing is late), and
the input handler's own share of it. The same keystrokes in the name field, which no helper follows, are the floor the
helpers' cases are set beside. Medians of the runs; a frame over 16 ms misses 60 Hz."""

import argparse
import json
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app"))
from webdriver_client import Driver, isolated_environment  # noqa: E402

KEYSTROKES = 60

# Types into `selector` KEYSTROKES times (or into a bare copy of that text area, outside the
# editor, that nothing listens to); answers each keystroke's frame time and handler time.
TYPE_SCRIPT = """
const [selector, count, bareCopy] = [arguments[0], arguments[1], arguments[2]];
const done = arguments[arguments.length - 1];
let field = document.querySelector(selector);
if (bareCopy) {
  const copy = document.createElement("textarea");
  copy.dataset.benchCopy = "";
  copy.style.cssText = getComputedStyle(field).cssText;
  copy.className = field.className;
  copy.spellcheck = false;
  copy.value = field.value;
  field.after(copy);
  field = copy;
}
field.focus();
const frames = [], handlers = [];
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
const end = field.value.length;
(async () => {
  for (let i = 0; i < count; i += 1) {
    // A keystroke right after a frame: the next frame comes 16.7 ms later unless the
    // keystroke's work (the handler, then style, layout and paint) makes it late.
    const frameStart = await nextFrame();
    const started = performance.now();
    field.setRangeText(i % 2 ? "b" : "a", end + i, end + i, "end");
    field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "a" }));
    handlers.push(performance.now() - started);
    frames.push((await nextFrame()) - frameStart);
  }
  if (bareCopy) field.remove();
  done({ frames, handlers });
})();
"""


def big_json(megabytes):
    items, size, i = [], 0, 0
    while size < megabytes * 1_000_000:
        item = json.dumps({"id": i, "name": f"Item {i}", "tags": ["a", "b"], "nested": {"ok": True}})
        items.append(item)
        size += len(item) + 2
        i += 1
    return '{"items": [\n' + ",\n".join(items) + "\n]}"


def summary(values):
    ordered = sorted(values)
    return {"median": statistics.median(ordered), "p95": ordered[int(len(ordered) * 0.95) - 1], "max": ordered[-1]}


def run_once(options, work):
    env = isolated_environment(work)
    project = os.path.join(work, "project")
    os.makedirs(project)
    driver = Driver(options.driver, options.app, env, os.path.join(work, "driver.log"))
    try:
        driver.wait_for("return document.querySelector('app-root') !== null;", what="the page")
        driver._session("POST", "/timeouts", {"script": 300_000})
        driver.invoke("add_project", {"path": project})
        query = "&".join(f"param{i}=value%20{i}" for i in range(200))
        for name, endpoint, body, headers in [
            ("Many parameters", "/search?" + query, "", []),
            ("Large JSON", "/items", big_json(1), [{"key": "Content-Type", "value": "application/json", "enabled": True}]),
        ]:
            saved = driver.invoke("save_request", {"projectPath": project, "id": "", "name": name, "method": "POST",
                                                   "domain": "http://127.0.0.1:9", "endpoint": endpoint, "body": body,
                                                   "headers": headers})
            if "ok" not in saved:
                raise RuntimeError(f"save_request: {saved}")
        driver.run("location.reload();")
        driver.wait_for("return document.querySelector('.request-card') !== null;", what="the project list")
        results = {}
        for name, cases in [
            ("Many parameters", [("name field (floor)", "#request-name-input"),
                                 ("endpoint, 200 parameters", "#endpoint-input"),
                                 ("parameter value, 200 rows", "#query-value-input-100")]),
            ("Large JSON", [("name field, 1 MB body (floor)", "#request-name-input"),
                            ("bare text area, 1 MB (floor)", "#body-input"),
                            ("JSON body, 1 MB", "#body-input")]),
        ]:
            driver.click_on(".request-card")
            driver.wait_for("return document.querySelector('#request-list .request-card') !== null;", what="requests")
            driver.run("[...document.querySelectorAll('#request-list .request-card')]"
                       ".find((card) => card.textContent.includes(arguments[0])).click();", name)
            driver.wait_for("return document.querySelector('#request-name-input') !== null;", what="the editor")
            for label, selector in cases:
                results[label] = driver.run_async(TYPE_SCRIPT, selector, KEYSTROKES, label.startswith("bare"),
                                                  timeout=300)
                print(f"  {label}: max {max(results[label]['frames']):.1f} ms", file=sys.stderr, flush=True)
            driver.run("document.querySelector('rest-call-setup').removeAttribute('dirty'); showRequestPicker();")
            driver.wait_for("return document.querySelector('#request-name-input') === null;", what="the list")
            driver.run("showProjectPicker();")
        return results
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    runs = []
    for _ in range(options.runs):
        with tempfile.TemporaryDirectory(prefix="tarnwick-helper-typing-") as work:
            runs.append(run_once(options, work))
    print(f"frame with a keystroke, ms ({KEYSTROKES} keystrokes a case, medians of {options.runs} runs)")
    print(f"{'case':34} {'median':>7} {'p95':>7} {'max':>7} {'handler max':>12} {'late frames':>11}")
    for label in runs[0]:
        frames = [summary(run[label]["frames"]) for run in runs]
        handler_max = statistics.median(max(run[label]["handlers"]) for run in runs)
        over = statistics.median(sum(1 for f in run[label]["frames"] if f > 20) for run in runs)
        print(f"{label:34} {statistics.median(f['median'] for f in frames):7.1f} "
              f"{statistics.median(f['p95'] for f in frames):7.1f} {statistics.median(f['max'] for f in frames):7.1f} "
              f"{handler_max:12.1f} {over:11.0f}")


if __name__ == "__main__":
    main()
