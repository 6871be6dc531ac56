"""tarnwick-cli run (100 saved GETs) against a shell loop of 100 curl commands: wall time
and peak resident memory of each whole process tree, taking turns so that both meet the
same machine load. Prints medians and the ratio."""

import os
import statistics
import subprocess
import sys
import time


def measure(peak_rss, argv):
    """(wall milliseconds, peak RSS in KiB of the process and its children)."""
    started = time.perf_counter()
    finished = subprocess.run([peak_rss, *argv], stdout=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - started
    if finished.returncode != 0:
        sys.exit(f"{argv[0]} exited with {finished.returncode}")
    return elapsed * 1000, int(finished.stdout)


def main():
    peak_rss, cli, project, origin = sys.argv[1:5]
    rounds = int(sys.argv[5])
    curl_loop = (
        'for i in $(seq -w 1 100); do '
        f'curl -s -o /dev/null "{origin}/small?request=$i" || exit 1; done'
    )
    sides = {
        "tarnwick-cli run": [cli, "run", project],
        "sh loop of 100 curl": ["sh", "-c", curl_loop],
    }
    results = {name: [] for name in sides}
    for name, argv in sides.items():  # one warm-up each
        measure(peak_rss, argv)
    for _ in range(rounds):
        for name, argv in sides.items():
            results[name].append(measure(peak_rss, argv))

    print(f"100 GET requests on loopback, {rounds} rounds taking turns, load average "
          f"{' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    medians = {}
    for name, runs in results.items():
        ms = statistics.median(r[0] for r in runs)
        kib = statistics.median(r[1] for r in runs)
        medians[name] = ms
        print(f"  {name:22} median {ms:8.1f} ms  (min {min(r[0] for r in runs):.1f})  peak RSS {kib / 1024:.1f} MiB (median)")
    cli_ms = medians["tarnwick-cli run"]
    curl_ms = medians["sh loop of 100 curl"]
    print(f"  tarnwick-cli takes {cli_ms / curl_ms:.2f}x the time of the curl loop")


if __name__ == "__main__":
    main()
