"""`tarnwick-cli run --env local` of 100 saved requests whose URL and header hold
references, against `run` of the same requests with the values written in (the same bytes
go out), taking turns in one run. Prints medians and the ratio (goal: at most 1.05x)."""

import sys

from compare import compare


def main():
    peak_rss, cli, rounds, plain, env = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
    medians = compare(peak_rss, "100 GET requests on loopback, with and without an environment", {
        "run --env local": [cli, "run", "--env", "local", env],
        "run (no environment)": [cli, "run", plain],
    }, rounds)
    print(f"  run --env takes {medians['run --env local'] / medians['run (no environment)']:.3f}x "
          "the time of the run without an environment")


if __name__ == "__main__":
    main()
