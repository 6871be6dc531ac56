#!/usr/bin/env python3
"""The headers ignore check against libgit2's, in one process, on a deep tree.

Builds a folder 20 levels deep with a 1,000-line .gitignore at every level (a git
repository at its top), confirms with git check-ignore what the tree decides, then runs
ignore_bench, which alternates check_headers_gitignore and libgit2's check in one process
and reports the time per check of each and their ratio; git check-ignore's whole-process
time is shown beside them for scale.
usage: compare.py IGNORE_BENCH [RUNS]"""
import os
import subprocess
import sys
import tempfile
import time

LEVELS = 20
LINES_PER_FILE = 1000


def ignore_line(level, i):
    """Lines of the usual kinds; none touches the level folders or headers.json."""
    n = f"{level}x{i}"
    kinds = [
        f"notes{n}.txt",
        f"*.ext{n}",
        f"build{n}/",
        f"/dist{n}",
        f"src{n}/**/gen",
        f"**/cache{n}",
        f"!keep{n}.txt",
        f"tmp{n}[0-9]*",
        f"# comment {n}",
        f"docs{n}/*.md",
    ]
    return kinds[i % len(kinds)]


def build_tree(root, decided_by_project):
    """decided_by_project: the deepest file's last line names headers.json; otherwise no
    line anywhere matches and every file is compiled and consulted."""
    folder = root
    for level in range(1, LEVELS + 1):
        folder = os.path.join(folder, f"level{level:02d}")
        os.mkdir(folder)
        lines = [ignore_line(level, i) for i in range(LINES_PER_FILE - 1)]
        lines.append("headers.json" if level == LEVELS and decided_by_project else f"last{level}.bak")
        with open(os.path.join(folder, ".gitignore"), "w") as out:
            out.write("\n".join(lines) + "\n")
    open(os.path.join(folder, "headers.json"), "w").close()
    return folder


def compare(bench, runs, decided_by_project):
    with tempfile.TemporaryDirectory() as root:
        # Only the ignore files of the tree may speak, for git and libgit2 alike.
        os.environ.update(HOME=root, XDG_CONFIG_HOME=root, GIT_CONFIG_NOSYSTEM="1")
        subprocess.run(["git", "init", "-q", root], check=True)
        deepest = build_tree(root, decided_by_project)
        git = subprocess.run(["git", "check-ignore", "--no-index", "headers.json"], cwd=deepest,
                             capture_output=True)
        if git.returncode != (0 if decided_by_project else 1):
            sys.exit(f"git check-ignore answered {git.returncode}: {git.stdout!r}")
        verdict = "the project's own file decides (true)" if decided_by_project else "no line matches (false)"
        print(f"== {verdict}; {LEVELS} levels, {LINES_PER_FILE}-line .gitignore at each (load average "
              f"{os.getloadavg()[0]:.1f})", flush=True)
        subprocess.run([bench, deepest, str(runs)], check=True)
        # For scale only: git's own command, a whole process each time.
        times = []
        for _ in range(min(runs, 50)):
            start = time.perf_counter()
            subprocess.run(["git", "check-ignore", "--no-index", "headers.json"], cwd=deepest, capture_output=True)
            times.append(time.perf_counter() - start)
        print(f"  (git check-ignore, whole process {sorted(times)[len(times) // 2] * 1000:8.3f} ms/run, for scale)")


def main():
    bench = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    compare(bench, runs, decided_by_project=True)
    compare(bench, runs, decided_by_project=False)


if __name__ == "__main__":
    main()
