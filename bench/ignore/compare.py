#!/usr/bin/env python3
"""Whole-process comparison of the headers ignore check against git, in one run.

Builds a folder 20 levels deep with a 1,000-line .gitignore at every level (a git
repository at its top), then alternates
  tarnwick-invoke check_headers_gitignore '{"path": DEEPEST}'
  git check-ignore --no-index headers.json          (run in DEEPEST)
and reports the time per run of each and their ratio. Two more lines show where our time
goes: tarnwick-invoke answering an unknown command (its start alone), and ignore_bench
making one check in a process that loads only what the check needs.
usage: compare.py TARNWICK_INVOKE IGNORE_BENCH [RUNS]"""
import json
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


def run_once(command, cwd):
    """Runs command; returns (wall seconds, CPU seconds, (exit code, stdout))."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.stdout.close()
    return wall, usage.ru_utime + usage.ru_stime, (os.waitstatus_to_exitcode(status), out)


def median(values):
    return sorted(values)[len(values) // 2] * 1000


def compare(invoke, lean, runs, decided_by_project):
    with tempfile.TemporaryDirectory() as root:
        # Only the ignore files of the tree may speak for git as well.
        os.environ.update(HOME=root, XDG_CONFIG_HOME=root, GIT_CONFIG_NOSYSTEM="1")
        subprocess.run(["git", "init", "-q", root], check=True)
        deepest = build_tree(root, decided_by_project)
        ours = [invoke, "check_headers_gitignore", json.dumps({"path": deepest})]
        theirs = ["git", "check-ignore", "--no-index", "headers.json"]
        # The same tool starting and answering at once: what the check itself adds is the rest.
        startup = [invoke, "no_such_command", "{}"]
        lean_check = [lean, deepest, "1"]

        expected = {"ours": (0, b"ok true\n") if decided_by_project else (0, b"ok false\n"),
                    "theirs": (0, b"headers.json\n") if decided_by_project else (1, b"")}
        for name, command in (("ours", ours), ("theirs", theirs)):
            answer = run_once(command, deepest)[2]
            if answer != expected[name]:
                sys.exit(f"{' '.join(command)} answered {answer!r}")

        commands = {"ours": ours, "theirs": theirs, "startup": startup, "lean": lean_check}
        wall = {name: [] for name in commands}
        cpu = {name: [] for name in commands}
        for _ in range(runs):  # alternate so drift in machine load hits all alike
            for name, command in commands.items():
                seconds, cpu_seconds, _ = run_once(command, deepest)
                wall[name].append(seconds)
                cpu[name].append(cpu_seconds)

    verdict = "the project's own file decides (true)" if decided_by_project else "no line matches (false)"
    print(f"== {verdict}; {LEVELS} levels, {LINES_PER_FILE}-line .gitignore at each, {runs} runs each")
    print("                                            wall (median)   CPU (median)")
    for name, label in (("ours", "tarnwick-invoke check_headers_gitignore"),
                        ("theirs", "git check-ignore --no-index"),
                        ("startup", "tarnwick-invoke, unknown command"),
                        ("lean", "ignore_bench, one check in a lean process")):
        print(f"  {label:41s} {median(wall[name]):7.2f} ms      {median(cpu[name]):7.2f} ms")
    print(f"  ratio ours / git                          {median(wall['ours']) / median(wall['theirs']):7.2f}x"
          f"        {median(cpu['ours']) / median(cpu['theirs']):7.2f}x   (goal <= 1.0x)")
    print(f"  ratio lean process / git                  {median(wall['lean']) / median(wall['theirs']):7.2f}x"
          f"        {median(cpu['lean']) / median(cpu['theirs']):7.2f}x")


def main():
    invoke, lean = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    compare(invoke, lean, runs, decided_by_project=True)
    compare(invoke, lean, runs, decided_by_project=False)


if __name__ == "__main__":
    main()
