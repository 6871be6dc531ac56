"""tarnwick-cli against a shell loop of curl commands sending the same requests: wall time
and peak resident memory of each whole process tree, taking turns so that both meet the
same machine load. Two projects: 100 saved GETs, and 1,000 saved POSTs with 10 KB bodies
(with `list` of it beside). Prints medians and the ratios."""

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


def compare(peak_rss, title, sides, rounds):
    """Runs every side `rounds` times in turn; prints and returns the median milliseconds."""
    results = {name: [] for name in sides}
    for name, argv in sides.items():  # one warm-up each
        measure(peak_rss, argv)
    for _ in range(rounds):
        for name, argv in sides.items():
            results[name].append(measure(peak_rss, argv))

    print(f"{title}, {rounds} rounds taking turns, load average "
          f"{' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    medians = {}
    for name, runs in results.items():
        ms = statistics.median(r[0] for r in runs)
        kib = statistics.median(r[1] for r in runs)
        medians[name] = ms
        print(f"  {name:26} median {ms:8.1f} ms  (min {min(r[0] for r in runs):.1f})  peak RSS {kib / 1024:.1f} MiB (median)")
    return medians


def main():
    peak_rss, cli, origin = sys.argv[1:4]
    rounds = int(sys.argv[4])
    gets, posts, body = sys.argv[5:8]

    get_loop = ('for i in $(seq -w 1 100); do '
                f'curl -s -o /dev/null "{origin}/small?request=$i" || exit 1; done')
    medians = compare(peak_rss, "100 GET requests on loopback", {
        "tarnwick-cli run": [cli, "run", gets],
        "sh loop of 100 curl": ["sh", "-c", get_loop],
    }, rounds)
    print(f"  tarnwick-cli takes {medians['tarnwick-cli run'] / medians['sh loop of 100 curl']:.2f}x "
          "the time of the curl loop")

    post_loop = ('for i in $(seq 1 1000); do '
                 f'curl -s -o /dev/null -H "Content-Type: text/plain" --data-binary "@{body}" "{origin}/small" '
                 '|| exit 1; done')
    medians = compare(peak_rss, "1,000 POST requests with 10 KB bodies on loopback", {
        "tarnwick-cli run": [cli, "run", posts],
        "tarnwick-cli list": [cli, "list", posts],
        "sh loop of 1000 curl": ["sh", "-c", post_loop],
    }, max(3, rounds // 5))
    print(f"  tarnwick-cli run takes {medians['tarnwick-cli run'] / medians['sh loop of 1000 curl']:.2f}x "
          "the time of the curl loop")


if __name__ == "__main__":
    main()
