"""Cold start to the drawn project list, and memory (PSS of the program plus its WebKit
processes) after start and after a 10 MB answer sent and shown through the editor, for Tarnwick and for a bare WebKitGTK window loading an empty page, launched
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
from webdriver_client import isolated_environment  # noqa: E402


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


def quit_and_wait(process):
    """Asks the probe to quit and waits for it and its WebKit processes to be gone."""
    family = children_of(process.pid)
    process.stdin.write("quit\n")
    process.stdin.flush()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
    # Shared pages are split between every process mapping them: the next launch is only
    # measured fairly once all of this one's WebKit processes are gone.
    deadline = time.monotonic() + 15
    while any(os.path.exists(f"/proc/{pid}") for pid in family) and time.monotonic() < deadline:
        time.sleep(0.1)


def launch(program, env, port=None, folder=None, settle=2.0):
    started = time.monotonic()
    process = subprocess.Popen(program, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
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
        process.stdin.write(f"send {port} /big {folder}\n")
        process.stdin.flush()
        answer = process.stdout.readline().strip()
        if not answer.startswith("sent ") or int(answer.split()[1]) != 10 * 1024 * 1024:
            process.kill()
            raise RuntimeError(f"send failed: {answer!r}")
        time.sleep(settle)
        after_send = pss_kib(process.pid)
    quit_and_wait(process)
    return drawn, at_start, after_send


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tarnwick-bench-")
    env = isolated_environment(home)
    folder = os.path.join(home, "project")
    os.makedirs(folder)
    server = LoopbackServer()
    port = server.server_address[1]
    app, floor, plain_floor = [], [], []
    tarnwick, bare, bare_plain = [options.app], [options.floor], [options.floor, "--no-compositing"]
    try:
        for program in (tarnwick, bare, bare_plain):
            launch(program, env)  # warm the file cache once for each, as a second launch would be
        for run in range(options.runs):
            app.append(launch(tarnwick, env, port, folder))
            floor.append(launch(bare, env))
            plain_floor.append(launch(bare_plain, env))
            print(f"run {run + 1}: tarnwick {app[-1][0]*1000:.0f} ms {app[-1][1]/1024:.1f} MiB "
                  f"(after 10 MB: {app[-1][2]/1024:.1f} MiB); bare {floor[-1][0]*1000:.0f} ms "
                  f"{floor[-1][1]/1024:.1f} MiB; bare without compositing {plain_floor[-1][0]*1000:.0f} ms "
                  f"{plain_floor[-1][1]/1024:.1f} MiB", flush=True)
    finally:
        server.stop()
        shutil.rmtree(home, ignore_errors=True)

    def median(rows, column):
        return statistics.median(row[column] for row in rows)

    app_start, floor_start = median(app, 0) * 1000, median(floor, 0) * 1000
    app_mem, floor_mem = median(app, 1) / 1024, median(floor, 1) / 1024
    app_sent = median(app, 2) / 1024
    plain_start, plain_mem = median(plain_floor, 0) * 1000, median(plain_floor, 1) / 1024
    print()
    print(f"{'median of ' + str(options.runs):<28}{'tarnwick':>10}{'bare':>10}{'ratio':>7}"
          f"{'bare, no compositing':>22}{'ratio':>7}")
    print(f"{'start to drawn (ms)':<28}{app_start:>10.0f}{floor_start:>10.0f}{app_start / floor_start:>7.2f}"
          f"{plain_start:>22.0f}{app_start / plain_start:>7.2f}")
    print(f"{'PSS after start (MiB)':<28}{app_mem:>10.1f}{floor_mem:>10.1f}{app_mem / floor_mem:>7.2f}"
          f"{plain_mem:>22.1f}{app_mem / plain_mem:>7.2f}")
    print(f"{'PSS after 10 MB reply (MiB)':<28}{app_sent:>10.1f}{'':>10}{app_sent / floor_mem:>7.2f}"
          f"{'':>22}{app_sent / plain_mem:>7.2f}")


if __name__ == "__main__":
    main()
