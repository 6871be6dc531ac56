"""Large answers in the real window (run under Xvfb by draw.sh): for 1, 10 and 50 MB of JSON
and 10 MB of plain text, the time from the host's answer to the status line and first screen
drawn and to the whole body being in the view, beside the page's own JSON.stringify(JSON.parse(body), null, 2) of the same body in
the same run; the longest task on the page's thread during and after drawing; and the
window's memory (PSS of the program and its WebKit processes) before a 10 MB JSON answer,
after it, and after a small answer replaced it, in a launch of its own. Medians of the
launches."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app"))
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import isolated_environment  # noqa: E402
from startup_memory import pss_kib, quit_and_wait  # noqa: E402


def json_body(megabytes):
    items, size, i = [], 0, 0
    while size < megabytes * 1_000_000:
        item = json.dumps({"id": i, "name": f"Item {i}", "price": i * 1.25 + 0.01, "tags": ["a", "b"],
                           "nested": {"ok": True}}, separators=(",", ":"))
        items.append(item)
        size += len(item) + 1
        i += 1
    return ('{"items":[' + ",".join(items) + "]}").encode()


CASES = [("10 MB JSON", "/data10"), ("1 MB JSON", "/data1"), ("50 MB JSON", "/data50"), ("10 MiB text", "/big")]


def draw(process, port, path, folder):
    process.stdin.write(f"draw {port} {path} {folder}\n")
    process.stdin.flush()
    line = process.stdout.readline().strip()
    if not line.startswith("drew {"):
        raise RuntimeError(f"draw {path} failed: {line!r}")
    return json.loads(line[5:])


def send(process, port, path, folder):
    process.stdin.write(f"send {port} {path} {folder}\n")
    process.stdin.flush()
    line = process.stdout.readline().strip()
    if not line.startswith("sent ") or not line[5:].isdigit():
        raise RuntimeError(f"send {path} failed: {line!r}")


def started(app, env):
    process = subprocess.Popen([app], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if process.stdout.readline().strip() != "drawn":
        quit_and_wait(process)
        raise RuntimeError("the window did not draw")
    return process


def timing_launch(app, env, port, folder, settle):
    process = started(app, env)
    try:
        time.sleep(settle)
        return {name: draw(process, port, path, folder) for name, path in CASES}
    finally:
        quit_and_wait(process)


# A launch of its own, where nothing but the answers runs in the page: the floor's own
# JSON round trip would leave tens of megabytes of garbage behind.
def memory_launch(app, env, port, folder, settle):
    process = started(app, env)
    try:
        time.sleep(settle)
        memory = [pss_kib(process.pid)]
        for path in ("/data10", "/json"):
            send(process, port, path, folder)
            time.sleep(settle)
            memory.append(pss_kib(process.pid))
        return memory
    finally:
        quit_and_wait(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3.0)
    options = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tarnwick-draw-bench-")
    env = isolated_environment(home)
    folder = os.path.join(home, "project")
    os.makedirs(folder)
    server = LoopbackServer(pages={"/data1": json_body(1), "/data10": json_body(10), "/data50": json_body(50)})
    port = server.server_address[1]
    runs = []
    try:
        for run in range(options.runs):
            runs.append((timing_launch(options.app, env, port, folder, options.settle),
                         memory_launch(options.app, env, port, folder, options.settle)))
            timings, memory = runs[-1]
            print(f"run {run + 1}: " + "; ".join(
                f"{name} {t['drawn']:.0f} ms, whole {t['complete']:.0f} ms (floor {t['floor']:.0f}, "
                f"longest task {t['longest']:.0f}, gaps over 50 ms [after answer, length] {t['gaps']})"
                for name, t in timings.items()) +
                f"; PSS {memory[0] / 1024:.0f} -> {memory[1] / 1024:.0f} -> {memory[2] / 1024:.0f} MiB", flush=True)
    finally:
        server.stop()
        shutil.rmtree(home, ignore_errors=True)

    print(f"\nmedian of {options.runs} launches")
    print(f"{'answer':<14}{'drawn ms':>10}{'whole ms':>10}{'floor ms':>10}{'ratio':>8}{'longest task ms':>17}"
          f"{'chars shown':>13}")
    floor_10 = statistics.median(r[0]["10 MB JSON"]["floor"] for r in runs)
    for name, _ in CASES:
        drawn = statistics.median(r[0][name]["drawn"] for r in runs)
        whole = statistics.median(r[0][name]["complete"] for r in runs)
        floor = statistics.median(r[0][name]["floor"] for r in runs)
        longest = statistics.median(r[0][name]["longest"] for r in runs)
        # Plain text has no JSON floor of its own: the 10 MB JSON one stands beside it.
        scale = floor if floor > 0 else floor_10
        print(f"{name:<14}{drawn:>10.0f}{whole:>10.0f}{floor:>10.0f}{drawn / scale:>8.2f}{longest:>17.0f}"
              f"{runs[0][0][name]['length']:>13}")
    before, after, replaced = (statistics.median(r[1][i] for r in runs) / 1024 for i in range(3))
    print(f"PSS: {before:.0f} MiB before, {after:.0f} MiB after 10 MB JSON (+{after - before:.0f}), "
          f"{replaced:.0f} MiB once a small answer replaced it (+{replaced - before:.0f})")


if __name__ == "__main__":
    main()
