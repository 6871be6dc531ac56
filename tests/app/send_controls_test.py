"""Sending under control in the real window under Xvfb, driven through WebKit's WebDriver: a
send to a server that never answers shows Cancel beside the status line, Cancel ends it with
"Request cancelled." in the neutral style while the last response stays, a redirected answer
lists its hops above the headers, and a self-signed certificate is described and can be
trusted from its failure. Screenshots are kept in the work folder."""

import http.server
import os
import ssl
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from journey_test import status_line  # noqa: E402
from loopback_server import LoopbackServer  # noqa: E402
from webdriver_client import (Driver, add_project, app_test_options, check, end_session,  # noqa: E402
                              fresh_session_folders, outcome, project_folder, snapshot, visible, wait_visible)


def open_new_request(driver, project):
    driver.wait_for("return document.body.innerText.includes('No projects yet.');", what="the project list")
    add_project(driver, project)
    driver.click_on("#project-list .request-card")
    driver.wait_for("return document.querySelector('#request-list');", what="the saved-request list")
    driver.click_on('button[onclick="newRequest()"]')
    wait_visible(driver, "#request-name-input")


class TlsServer(http.server.ThreadingHTTPServer):
    """Answers "over tls" with a self-signed certificate made for the run."""
    daemon_threads = True

    def __init__(self, folder):
        key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=local-dev", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                       check=True, capture_output=True)

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Length", "8")
                self.end_headers()
                self.wfile.write(b"over tls")

        super().__init__(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.socket = context.wrap_socket(self.socket, server_side=True)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def origin(self):
        return f"https://127.0.0.1:{self.server_address[1]}"


def send(driver):
    driver.click_on('button[onclick="postRequest()"]')


def main():
    options = app_test_options()
    home, env = fresh_session_folders(options.work, "send-controls")
    project = project_folder(home, "project")
    server = LoopbackServer()
    driver = None
    try:
        driver = Driver(options.driver, options.app, env, os.path.join(options.work, "driver.log"))
        open_new_request(driver, project)
        driver.type_into(driver.find("#domain-input"), server.origin)
        driver.type_into(driver.find("#endpoint-input"), "/hop/3")
        send(driver)
        wait_visible(driver, "#response-redirects")
        hops = driver.run("return [...document.querySelectorAll('#response-redirects li')].map(li => li.textContent);")
        check("a redirected answer lists every hop with its status",
              hops == [f"301 {server.origin}/hop/3", f"302 {server.origin}/hop/2", f"301 {server.origin}/hop/1",
                       f"200 {server.origin}/hop/0"], hops)
        url_line = driver.run("return document.querySelector('#request-url').textContent;")
        check("the URL line keeps the requested URL", url_line == f"GET {server.origin}/hop/3", url_line)
        driver.run("document.querySelector('#request-status').scrollIntoView();")
        snapshot(driver, options.work, "1-redirect-chain")

        driver.run("document.querySelector('#endpoint-input').value = '';")
        driver.type_into(driver.find("#endpoint-input"), "/slow")
        send(driver)
        wait_visible(driver, "#cancel-request-button")
        check("Cancel shows while the send is pending", status_line(driver)[0].startswith("Sending GET request"),
              status_line(driver))
        snapshot(driver, options.work, "2-send-pending")
        driver.click_on("#cancel-request-button")
        driver.wait_for("return document.querySelector('#request-status').textContent === 'Request cancelled.';",
                        what="the cancelled send")
        check("a cancelled send is said in the neutral style",
              status_line(driver) == ["Request cancelled.", "request-status"], status_line(driver))
        check("Cancel goes once nothing is pending", not visible(driver, "#cancel-request-button"))
        check("the last response stays on view", visible(driver, "#response-redirects") and
              "loopback" in driver.run("return document.querySelector('#request-result').textContent;"))
        driver.run("document.querySelector('#request-status').scrollIntoView();")
        snapshot(driver, options.work, "3-send-cancelled")

        tls = TlsServer(home)
        driver.run("document.querySelector('#domain-input').value = '';"
                   "document.querySelector('#endpoint-input').value = '';")
        driver.type_into(driver.find("#domain-input"), tls.origin)
        send(driver)
        wait_visible(driver, "#trust-certificate-button")
        detail = driver.run("return document.querySelector('#request-error-detail').textContent;")
        check("a refused certificate is named with its subject and fingerprint",
              detail.startswith("The server's certificate is self-signed") and "SHA-256: " in detail, detail)
        driver.run("document.querySelector('#request-status').scrollIntoView();")
        snapshot(driver, options.work, "4-certificate-failure")
        driver.click_on("#trust-certificate-button")
        wait_visible(driver, "#trust-certificate-dialog")
        snapshot(driver, options.work, "5-trust-dialog")
        driver.click_on('button[onclick="confirmTrustCertificate()"]')
        driver.wait_for("return document.querySelector('#request-status').textContent.startsWith('Certificate trusted');",
                        what="the trusted certificate")
        send(driver)
        driver.wait_for("return document.querySelector('#request-status').textContent === '200 OK';",
                        what="the send over the trusted certificate")
        check("a trusted certificate lets its server answer",
              driver.run("return document.querySelector('#request-result').textContent;") == "over tls")
        driver.click_on('button[onclick="showTrustedCertificates()"]')
        listed = driver.wait_for(
            "const l = document.querySelector('#trusted-certificate-list li'); return l && l.textContent;",
            what="the trusted certificates")
        check("the trusted certificate is listed with its host and port", tls.origin[len("https://"):] in listed, listed)
        snapshot(driver, options.work, "6-trusted-certificates")
        driver.click_on('button[onclick="hideTrustedCertificates()"]')
        tls.shutdown()
    finally:
        end_session(driver, home, server)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
