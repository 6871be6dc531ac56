"""Large answers in the real window (run under Xvfb by draw.sh): for 1, 10 and 50 MB of JSON
and 10 MB of plain text, the time from the host's answer to the status line and first screen
drawn and to the whole body being in the view, beside the page's own
JSON.stringify(JSON.parse(body), null, 2) of the same body in the same run; the longest task
on the page's thread during and after drawing; and the window's memory (PSS of the program
and its WebKit processes) after a small answer, after a 10 MB JSON answer, and after a small
answer replaced it (twice: WebKit gives memory back at its next look), in a launch of its
own, beside a bare WebKitGTK window made to hold as many characters the same way and then a
short text. Medians of the launches."""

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


def answer_line(process, command, answer):
    """Runs a probe command and answers the number it prints after `answer`."""
    process.stdin.write(command + "\n")
    process.stdin.flush()
    line = process.stdout.readline().strip()
    if not line.startswith(answer + " ") or not line[len(answer) + 1:].isdigit():
        raise RuntimeError(f"{command} failed: {line!r}")
    return int(line[len(answer) + 1:])


def send(process, port, path, folder):
    """The characters the response view shows once the answer is in."""
    return answer_line(process, f"send {port} {path} {folder}", "sent")


def started(command, env):
    process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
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
# JSON round trip would leave tens of megabytes of garbage behind. A small answer comes
# first, so that what a window loads for its first answer of any size (the HTTP stack, the
# response view, the printer's worker waiting) is not counted as the large answer's.
# Answers the memory at launch, after the small answer, after the 10 MB answer, after a
# small one replaced it and again `release_wait` seconds later (WebKit looks at its memory
# every 30 s and releases what it no longer needs then), and the characters shown for the
# 10 MB answer.
def memory_launch(app, env, port, folder, settle, release_wait):
    process = started(app, env)
    try:
        time.sleep(settle)
        memory = [pss_kib(process.pid)]
        shown = []
        for path in ("/json", "/data10", "/json"):
            shown.append(send(process, port, path, folder))
            time.sleep(settle)
            memory.append(pss_kib(process.pid))
        time.sleep(release_wait)
        memory.append(pss_kib(process.pid))
        return memory, shown[1]
    finally:
        quit_and_wait(process)


# The floor beside it: a bare WebKitGTK window made to hold a short text, as many
# characters the same way, then a short text again, read at the same times. It runs with
# the settings Tarnwick gives WebKit for drawing (no compositing, whole-heap collections),
# so that only the text differs, but with WebKit's own memory release: it shows what WebKit
# keeps of a text left to itself.
def bare_memory_launch(bare, env, characters, settle, release_wait):
    bare_env = dict(env, JSC_useGenerationalGC="0")
    process = started([bare, "--no-compositing"], bare_env)
    try:
        time.sleep(settle)
        memory = [pss_kib(process.pid)]
        for held in (0, characters, 0):
            answer_line(process, f"hold {held}", "held")
            time.sleep(settle)
            memory.append(pss_kib(process.pid))
        time.sleep(release_wait)
        memory.append(pss_kib(process.pid))
        return memory
    finally:
        quit_and_wait(process)


def memory_steps(memory):
    return " -> ".join(f"{kib / 1024:.0f}" for kib in memory) + " MiB"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--floor", required=True, help="the bare WebKitGTK window (bare_webview)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--release-wait", type=float, default=31.0,
                        help="seconds more before memory is read again once the large answer was replaced")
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
            timings = timing_launch([options.app], env, port, folder, options.settle)
            memory, shown = memory_launch([options.app], env, port, folder, options.settle, options.release_wait)
            bare = bare_memory_launch(options.floor, env, shown, options.settle, options.release_wait)
            runs.append((timings, memory, bare))
            print(f"run {run + 1}: " + "; ".join(
                f"{name} {t['drawn']:.0f} ms, whole {t['complete']:.0f} ms (floor {t['floor']:.0f}, "
                f"longest task {t['longest']:.0f}, gaps over 50 ms [after answer, length] {t['gaps']})"
                for name, t in timings.items()) +
                f"; PSS {memory_steps(memory)} (bare WebKitGTK holding {shown} characters: {memory_steps(bare)})",
                flush=True)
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
    for name, index in (("Tarnwick", 1), ("bare WebKitGTK, same text", 2)):
        launch, small, large, replaced, later = (
            statistics.median(r[index][i] for r in runs) / 1024 for i in range(5))
        print(f"PSS, {name}: {launch:.0f} MiB at launch, {small:.0f} after a small answer; "
              f"{large:.0f} after 10 MB JSON (+{large - small:.0f}; +{large - launch:.0f} over launch); "
              f"once a small answer replaced it {replaced:.0f} (+{replaced - small:.0f}), "
              f"{options.release_wait:.0f} s later {later:.0f} "
              f"(+{later - small:.0f}; +{later - launch:.0f} over launch)")


if __name__ == "__main__":
    main()
