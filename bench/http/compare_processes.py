#!/usr/bin/env python3
"""Whole-process comparisons against the curl command line, in one run:
small GETs (time per run) and one 100 MB body (time and peak memory).
usage: compare_processes.py TARNWICK_INVOKE ORIGIN RUNS"""
import json
import os
import subprocess
import sys
import time

BIG_BYTES = 100_000_000


def run_once(command):
    """Runs command with stdout discarded; returns (seconds, peak RSS in bytes)."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}: {child.stderr.read().decode()}")
    return seconds, usage.ru_maxrss * 1024


def send_args(origin, endpoint):
    return json.dumps({"method": "GET", "domain": origin, "endpoint": endpoint, "body": "", "headers": []})


def main():
    invoke, origin, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    ours = [invoke, "send_request", send_args(origin, "/small")]
    theirs = ["curl", "-s", "-o", "/dev/null", origin + "/small"]
    run_once(ours), run_once(theirs)  # warm the page cache for both binaries
    totals = {"ours": 0.0, "theirs": 0.0}
    for _ in range(runs):  # alternate so drift in machine load hits both alike
        totals["ours"] += run_once(ours)[0]
        totals["theirs"] += run_once(theirs)[0]
    print(f"== whole processes, {runs} small GETs each")
    print(f"  tarnwick-invoke    {totals['ours'] / runs * 1000:8.2f} ms/run")
    print(f"  curl command       {totals['theirs'] / runs * 1000:8.2f} ms/run")
    print(f"  ratio              {totals['ours'] / totals['theirs']:8.2f}x  (goal <= 1.1x)")

    ours = [invoke, "send_request", send_args(origin, "/big")]
    theirs = ["curl", "-s", "-o", "/dev/null", origin + "/big"]
    rounds = 3
    best = {"ours": (1e9, 0), "theirs": (1e9, 0)}
    for _ in range(rounds):
        for name, command in (("ours", ours), ("theirs", theirs)):
            seconds, peak = run_once(command)
            best[name] = (min(best[name][0], seconds), max(best[name][1], peak))
    print(f"== 100 MB body, best time of {rounds}, highest peak")
    print(f"  curl -o /dev/null  {best['theirs'][0]:6.2f} s  peak {best['theirs'][1] / 1e6:7.1f} MB")
    print(f"  tarnwick-invoke    {best['ours'][0]:6.2f} s  peak {best['ours'][1] / 1e6:7.1f} MB")
    print(f"  time ratio         {best['ours'][0] / best['theirs'][0]:6.2f}x  (goal <= 1.5x)")
    print(f"  peak / body        {best['ours'][1] / BIG_BYTES:6.2f}x  (goal <= 3x)")


if __name__ == "__main__":
    main()
