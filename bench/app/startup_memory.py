"""Cold start to the drawn project list, and memory (PSS of the program plus its WebKit
processes), for Tarnwick and for a bare WebKitGTK window loading an empty page, launched
alternately under the same X server. Prints medians and the ratios to the floor."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app"))
from loopback_server import LoopbackServer  # noqa: E402


def children_of(pid):
    """pid and every process descended from it."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                parents.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                continue
    found, pending = [], [pid]
    while pending:
        current = pending.pop()
        found.append(current)
        pending.extend(parents.get(current, []))
    return found


def pss_kib(pid):
    total = 0
    for process in children_of(pid):
        try:
            with open(f"/proc/{process}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def launch(program, env, port=None, settle=2.0):
    started = time.monotonic()
    process = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline().strip()
    drawn = time.monotonic() - started
    if line != "drawn":
        process.kill()
        raise RuntimeError(f"{program} did not draw (said {line!r})")
    time.sleep(settle)
    at_start = pss_kib(process.pid)
    after_send = None
    if port is not None:
        process.stdin.write(f"send {port}\n")
        process.stdin.flush()
        answer = process.stdout.readline().strip()
        if not answer.startswith("sent ") or int(answer.split()[1]) != 10 * 1024 * 1024:
            process.kill()
            raise RuntimeError(f"send failed: {answer!r}")
        time.sleep(settle)
        after_send = pss_kib(process.pid)
    process.stdin.write("quit\n")
    process.stdin.flush()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
    time.sleep(0.5)  # let the WebKit processes go before the next launch
    return drawn, at_start, after_send


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tarnwick-bench-")
    env = dict(os.environ)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env[name] = os.path.join(home, name.lower())
        os.makedirs(env[name])
    env["GSETTINGS_BACKEND"] = "memory"
    server = LoopbackServer()
    port = server.server_address[1]
    app, floor = [], []
    try:
        launch(options.app, env)  # warm the file cache once for each, as a second launch would be
        launch(options.floor, env)
        for run in range(options.runs):
            app.append(launch(options.app, env, port))
            floor.append(launch(options.floor, env))
            print(f"run {run + 1}: tarnwick {app[-1][0]*1000:.0f} ms {app[-1][1]/1024:.1f} MiB "
                  f"(after 10 MB: {app[-1][2]/1024:.1f} MiB); bare {floor[-1][0]*1000:.0f} ms {floor[-1][1]/1024:.1f} MiB",
                  flush=True)
    finally:
        server.stop()
        shutil.rmtree(home, ignore_errors=True)

    def median(rows, column):
        return statistics.median(row[column] for row in rows)

    app_start, floor_start = median(app, 0) * 1000, median(floor, 0) * 1000
    app_mem, floor_mem = median(app, 1) / 1024, median(floor, 1) / 1024
    app_sent = median(app, 2) / 1024
    print()
    print(f"{'median of ' + str(options.runs):<28}{'tarnwick':>12}{'bare WebKitGTK':>16}{'ratio':>8}")
    print(f"{'start to drawn (ms)':<28}{app_start:>12.0f}{floor_start:>16.0f}{app_start / floor_start:>8.2f}")
    print(f"{'PSS after start (MiB)':<28}{app_mem:>12.1f}{floor_mem:>16.1f}{app_mem / floor_mem:>8.2f}")
    print(f"{'PSS after 10 MB reply (MiB)':<28}{app_sent:>12.1f}{'':>16}{app_sent / floor_mem:>8.2f}")


if __name__ == "__main__":
    main()
