"""A loopback HTTP server for the window tests: records every request it sees and serves a
few fixed pages, plus endpoints that answer slowly or with a large body. Beside it, a
listener that only counts the connections made to it, for what must never connect at all."""

import http.server
import socket
import threading
import time


class _Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def _answer(self):
        server = self.server
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with server.lock:
            server.seen.append((self.command, self.path, body, dict(self.headers.items())))
        if self.path.startswith("/slow"):
            time.sleep(30)
        if self.path.startswith("/hop/"):
            # /hop/N redirects N times before the page /hop/0 answers.
            left = int(self.path.split("/")[2])
            if left > 0:
                self.send_response(302 if left % 2 == 0 else 301)
                self.send_header("Location", f"/hop/{left - 1}")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        if self.path.startswith("/big"):
            size = 10 * 1024 * 1024  # text in lines of 100 bytes, like a large log or listing
            payload = ((b"x" * 99 + b"\n") * (size // 100 + 1))[:size]
            content_type = "text/plain"
        elif self.path.startswith("/json"):
            payload = b'{"greeting":"hello","items":[1,2,3]}'
            content_type = "application/json"
        else:
            payload = server.pages.get(self.path.split("?")[0], b"<!doctype html><title>loopback</title>")
            content_type = "text/html; charset=utf-8"
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = _answer


class LoopbackServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, pages=None):
        super().__init__(("127.0.0.1", 0), _Handler)
        self.pages = pages or {}
        self.seen = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.server_address[1]}"

    def requests(self):
        with self.lock:
            return list(self.seen)

    def stop(self):
        self.shutdown()
        self.server_close()


class ConnectionListener:
    """Accepts TCP connections on a loopback port and counts them, reading nothing: a
    speculative connection that never sends a request still shows here."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        self.count = 0
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.socket.getsockname()[1]}"

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:  # closed by stop()
                return
            with self.lock:
                self.count += 1
            connection.close()

    def connections(self):
        with self.lock:
            return self.count

    def stop(self):
        self.socket.close()
