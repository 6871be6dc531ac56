"""Processor time of an idle window: Tarnwick showing its project list and a bare WebKitGTK
window showing an empty page, both open under one X server and measured over the same
seconds, so that the machine's load falls on both alike. The launch order alternates from
round to round. Time is each program's and its WebKit processes' time on a processor, read
from the scheduler's per-thread figures (nanoseconds, not ticks). Prints each round, the
medians as per cent of one core and the ratios to the bare window."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "app"))
from startup_memory import children_of, quit_and_wait  # noqa: E402
from webdriver_client import isolated_environment  # noqa: E402


def thread_times(pid):
    """{thread id: nanoseconds on a processor} of every thread of pid and its descendants."""
    times = {}
    for process in children_of(pid):
        try:
            tasks = os.listdir(f"/proc/{process}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{process}/task/{task}/schedstat") as schedstat:
                    times[int(task)] = int(schedstat.read().split()[0])
            except (OSError, ValueError, IndexError):
                continue
    return times


class RunningTime:
    """Processor time a program family spends from now on. Threads come and go (WebKit ends
    idle helper threads), so each thread is sampled often and counted up to its last sample:
    a thread's time is lost only between its last sample and its end."""

    def __init__(self, pid):
        self.pid = pid
        self.first = thread_times(pid)
        self.last = dict(self.first)

    def sample(self):
        self.last.update(thread_times(self.pid))

    def seconds(self):
        return sum(ns - self.first.get(thread, 0) for thread, ns in self.last.items()) / 1e9


def start(program, env):
    process = subprocess.Popen(program, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline().strip()
    if line != "drawn":
        process.kill()
        raise RuntimeError(f"{program} did not draw (said {line!r})")
    return process


def idle_round(programs, env, settle, seconds):
    """Per cent of one core each program used over the same `seconds`, after `settle`."""
    processes = {name: start(program, env) for name, program in programs}
    try:
        time.sleep(settle)
        counters = {name: RunningTime(process.pid) for name, process in processes.items()}
        began = time.monotonic()
        while time.monotonic() - began < seconds:
            time.sleep(0.25)
            for counter in counters.values():
                counter.sample()
        elapsed = time.monotonic() - began
    finally:
        for process in processes.values():
            quit_and_wait(process)
    return {name: 100 * counter.seconds() / elapsed for name, counter in counters.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--settle", type=float, default=5)
    options = parser.parse_args()

    env = isolated_environment(tempfile.mkdtemp(prefix="tarnwick-idle-"))
    programs = [("tarnwick", [options.app]), ("bare", [options.floor]),
                ("bare, no compositing", [options.floor, "--no-compositing"])]
    rows = []
    for round_number in range(options.rounds):
        order = programs if round_number % 2 == 0 else programs[::-1]
        rows.append(idle_round(order, env, options.settle, options.seconds))
        print(f"round {round_number + 1}: " + "; ".join(f"{name} {rows[-1][name]:.3f} %" for name, _ in programs),
              flush=True)

    medians = {name: statistics.median(row[name] for row in rows) for name, _ in programs}
    print()
    print(f"median of {options.rounds} rounds of {options.seconds:.0f} s, per cent of one core")
    print(f"  {'tarnwick':<22}{medians['tarnwick']:>7.3f} %")
    for name, _ in programs[1:]:
        print(f"  {name:<22}{medians[name]:>7.3f} %   tarnwick / {name}: {medians['tarnwick'] / medians[name]:.2f}")


if __name__ == "__main__":
    main()
