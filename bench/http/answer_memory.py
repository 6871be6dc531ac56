#!/usr/bin/env python3
"""Peak memory of the answer path: one send_request whose response body is 100 MiB of
ASCII text, of UTF-8 text, or of control bytes, in tarnwick-invoke and in the window's main
process (the real window under Xvfb, driven through WebKit's WebDriver). Each run is a fresh
process; its peak resident size is set against the goal: the body plus twice the answer's
JSON text.
usage: answer_memory.py --invoke TARNWICK_INVOKE [--app TARNWICK_UNDER_TEST --driver WEBKITWEBDRIVER]
                        [--bodies ascii,utf8,control] [--mib 100]"""

import argparse
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "app"))

MiB = 1 << 20
BLOCKS = {
    "ascii": b"The quick brown fox jumps over the lazy dog 0123456789. " * 16,
    "utf8": "Grüße aus Zürich, 東京と대한민국. ".encode() * 16,
    "control": bytes([1]) * 1024,
}


def body_size(kind):
    """Whole blocks only, so that no UTF-8 sequence is cut at the end."""
    block = BLOCKS[kind]
    return Bodies.body_bytes // len(block) * len(block)


def json_text_size(kind):
    """Bytes of the body's JSON string in the answer, escapes included."""
    block = BLOCKS[kind]
    # Python writes \u0001 like the host does; the other control escapes do not occur here.
    quoted = json.dumps(block.decode(), ensure_ascii=False)[1:-1]
    return body_size(kind) // len(block) * len(quoted.encode())


def body_chars(kind):
    """The body's length in UTF-16 code units, as the page's string reports it."""
    block = BLOCKS[kind]
    return body_size(kind) // len(block) * (len(block.decode().encode("utf-16-le")) // 2)


class Bodies(http.server.BaseHTTPRequestHandler):
    body_bytes = 100 * MiB

    def do_GET(self):  # noqa: N802 - the server's own name
        kind = self.path.strip("/")
        block = BLOCKS[kind]
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(body_size(kind)))
        self.end_headers()
        left = body_size(kind)
        chunk = block * max(1, (256 * 1024) // len(block))
        while left > 0:
            piece = chunk[: min(len(chunk), left)]
            self.wfile.write(piece)
            left -= len(piece)

    def log_message(self, *args):
        pass


def send_args(origin, kind):
    return {"method": "GET", "domain": origin, "endpoint": "/" + kind, "body": "", "headers": []}


def process_peak(command):
    """Peak resident size of `command` run with its output discarded, or (None, its stderr)."""
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        return None, child.stderr.read().decode()
    return usage.ru_maxrss * 1024, ""


def status_bytes(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0


def child_named(parent, name):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == parent and os.path.basename(os.readlink(f"/proc/{entry}/exe")) == name:
                return int(entry)
        except OSError:
            continue
    return None


def window_peak(app, driver_path, origin, kind):
    from webdriver_client import Driver, isolated_environment  # noqa: E402
    home = tempfile.mkdtemp(prefix="tarnwick-answer-memory-")
    env = isolated_environment(home)
    driver = Driver(driver_path, app, env, os.path.join(home, "driver.log"))
    try:
        driver.wait_for("return document.querySelector('app-root') && document.body.innerText.length > 0;")
        driver._session("POST", "/timeouts", {"script": 900_000})
        pid = child_named(driver.process.pid, os.path.basename(app))
        before = status_bytes(pid, "VmRSS")
        # Only the body's length comes back through WebDriver, so the driver adds no copy.
        outcome = driver.run_async(
            "const done = arguments[arguments.length - 1];"
            "window.tarnwickHost.invoke('send_request', arguments[0], {})"
            "  .then((answer) => done(answer.body.length), (failure) => done(String(failure)));",
            send_args(origin, kind), timeout=900)
        return status_bytes(pid, "VmHWM"), before, outcome
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--invoke", required=True)
    parser.add_argument("--app")
    parser.add_argument("--driver")
    parser.add_argument("--bodies", default="ascii,utf8,control")
    parser.add_argument("--mib", type=int, default=100)
    options = parser.parse_args()
    for variable in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                     "no_proxy", "NO_PROXY"):
        os.environ.pop(variable, None)

    Bodies.body_bytes = options.mib * MiB
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Bodies)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{server.server_address[1]}"
    load = os.getloadavg()[0]
    print(f"== answer path peak memory, {options.mib} MiB bodies (load average {load:.1f})")
    print("  The window's peak is also shown less its idle size before the send (WebKit's own,")
    print("  whatever the body); the goal is set against the whole peak of each process.")
    print(f"  {'body':8} {'process':17} {'peak MiB':>9} {'idle MiB':>9} {'growth':>7} {'goal MiB':>9} {'JSON MiB':>9}  verdict")
    for kind in options.bodies.split(","):
        body = body_size(kind)
        json_bytes = json_text_size(kind)
        goal = body + 2 * json_bytes
        rows = []
        # The peer: curl holding nothing, for scale.
        peak, problem = process_peak(["curl", "-s", "-o", "/dev/null", f"{origin}/{kind}"])
        rows.append(("curl -o /dev/null", peak, 0, problem))
        peak, problem = process_peak([options.invoke, "send_request", json.dumps(send_args(origin, kind))])
        rows.append(("tarnwick-invoke", peak, 0, problem))
        if options.app:
            peak, idle, outcome = window_peak(options.app, options.driver, origin, kind)
            problem = "" if outcome == body_chars(kind) else f"answer: {outcome!r}"
            rows.append(("window", peak, idle, problem))
        for name, peak, idle, problem in rows:
            if peak is None:
                print(f"  {kind:8} {name:17} failed: {problem}")
                continue
            growth = peak - idle
            verdict = "-" if name.startswith("curl") else "ok" if peak <= goal else "over"
            print(f"  {kind:8} {name:17} {peak / MiB:9.0f} {idle / MiB:9.0f} {growth / MiB:7.0f} {goal / MiB:9.0f}"
                  f" {json_bytes / MiB:9.0f}  {verdict}" + (f" ({problem})" if problem else ""), flush=True)
    server.shutdown()


if __name__ == "__main__":
    main()
