// Sends under control: a cancel ends a send in whatever phase it is and closes its
// connection, a time limit ends it with a text naming the limit, and a failed send says
// why in plain words beside its unchanged failure text.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "host/http/failure.h"
#include "host/http/libcurl.h"
#include "loopback_server.h"
#include "send_fixture.h"
#include "tls_fixture.h"

namespace tarnwick::http::testing {
namespace {

using namespace std::chrono_literals;

struct Sent {
  Result<HttpResponse> response = error("");
  SendReport report;
};

// Starts the send on its own thread, as the window's workers do.
std::future<Sent> send_async(SendRequestArgs args, SendOptions options) {
  return std::async(std::launch::async, [args = std::move(args), options] {
    Sent sent;
    sent.response = send_request(args, options, &sent.report);
    return sent;
  });
}

Sent send_now(const SendRequestArgs& args, SendOptions options = {}) {
  Sent sent;
  sent.response = send_request(args, options, &sent.report);
  return sent;
}

class SendControlTest : public SendTest {
 protected:
  void TearDown() override { set_connect_timeout_for_tests(kConnectTimeout); }
};

// A body that is announced and never finished.
const std::string kHalfBody = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nthe first part";

TEST_F(SendControlTest, CancelEndsTheSendAtOnceInEveryPhase) {
  struct Phase {
    const char* name;
    const char* scheme;
    std::string after_head;
  };
  for (const Phase& phase : {Phase{"waiting for the head", "http", ""}, Phase{"TLS handshake", "https", ""},
                             Phase{"mid-body", "http", kHalfBody}}) {
    SCOPED_TRACE(phase.name);
    StallingServer server(phase.after_head);
    SendControl control;
    auto sending = send_async(request("GET", server.origin(phase.scheme), "/slow"), SendOptions{&control, {}});
    ASSERT_TRUE(server.wait_for_connection());
    std::this_thread::sleep_for(100ms);  // well into the phase
    ASSERT_EQ(sending.wait_for(0s), std::future_status::timeout) << "ended before the cancel";

    control.cancel();
    auto cancelled_at = std::chrono::steady_clock::now();
    ASSERT_EQ(sending.wait_for(5s), std::future_status::ready);
    Sent sent = sending.get();
    ASSERT_FALSE(sent.response.ok());
    EXPECT_EQ(sent.response.error(), "Request cancelled.");
    ASSERT_TRUE(sent.report.cause.has_value());
    EXPECT_EQ(sent.report.cause->kind, FailureKind::Cancelled);
    // The connection is closed, not left for the server to time out.
    ASSERT_TRUE(server.wait_for_close(5s));
    EXPECT_LT(*server.closed_at() - cancelled_at, 2s);
  }
}

TEST_F(SendControlTest, CancelWhileConnectingAndBeforeStarting) {
  SilentListener silent(0);
  silent.fill_accept_queue();  // the next connection is never made
  SendControl connecting;
  auto sending = send_async(request("GET", silent.origin()), SendOptions{&connecting, {}});
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(sending.wait_for(0s), std::future_status::timeout);
  connecting.cancel();
  ASSERT_EQ(sending.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(sending.get().response.error(), "Request cancelled.");

  // Cancelled before it starts: nothing goes out at all.
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200, "never"); }};
  SendControl early;
  early.cancel();
  Sent sent = send_now(request("POST", server.origin(), "/", "body"), SendOptions{&early, {}});
  EXPECT_EQ(sent.response.error(), "Request cancelled.");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SendControlTest, TimeLimitEndsASlowSendAndNamesTheLimit) {
  StallingServer dripping(kHalfBody);
  Sent sent = send_now(request("GET", dripping.origin()), SendOptions{nullptr, 300ms});
  ASSERT_FALSE(sent.response.ok());
  EXPECT_EQ(sent.response.error(), "The request took longer than its time limit of 0.3 s.");
  ASSERT_TRUE(sent.report.cause.has_value());
  EXPECT_EQ(sent.report.cause->kind, FailureKind::TimeLimit);
  EXPECT_TRUE(dripping.wait_for_close(5s));

  // The limit is for the whole send, redirects included: each hop is quick, all of them are not.
  LoopbackServer hops{[](const ReceivedRequest& received) {
    std::this_thread::sleep_for(60ms);
    int left = std::stoi(received.target.substr(1));
    if (left == 0) return http_response(200, "arrived");
    return http_response(302, "", {{"Location", "/" + std::to_string(left - 1)}});
  }};
  sent = send_now(request("GET", hops.origin(), "/8"), SendOptions{nullptr, 250ms});
  EXPECT_EQ(sent.response.error(), "The request took longer than its time limit of 0.25 s.");

  // Under the limit nothing changes.
  sent = send_now(request("GET", hops.origin(), "/1"), SendOptions{nullptr, 10s});
  ASSERT_TRUE(sent.response.ok()) << sent.response.error();
  EXPECT_EQ(sent.response->body, "arrived");
  EXPECT_EQ(time_limit_text(5s), "The request took longer than its time limit of 5 s.");
}

TEST_F(SendControlTest, EachFailureNamesItsCauseAndKeepsItsText) {
  SilentListener silent(0);
  silent.fill_accept_queue();
  SelfSignedCertificate tls;
  ASSERT_TRUE(tls.made());
  TlsServer self_signed(tls.certificate(), tls.key());
  ASSERT_TRUE(self_signed.valid());
  LoopbackServer plain{[](const ReceivedRequest& received) {
    if (received.target == "/loop") return http_response(302, "", {{"Location", "/loop"}});
    if (received.target == "/ftp") return http_response(302, "", {{"Location", "ftp://127.0.0.1/"}});
    return std::string();  // closes without a word
  }};
  StallingServer speaks_plain_http("HTTP/1.1 400 Bad Request\r\n\r\n", /*at_first_bytes=*/true);
  const std::string plain_tls = speaks_plain_http.origin("https");

  struct Case {
    std::string url;
    FailureKind kind;
    std::string text_part;
    std::string error;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1", FailureKind::ConnectionRefused, "Connection refused: nothing accepts connections on 127.0.0.1 port 1.",
       "HTTP request failed: error sending request for url (http://127.0.0.1:1/)"},
      {silent.origin(), FailureKind::TimedOut, "Timed out: no connection to 127.0.0.1 port",
       "HTTP request failed: error sending request for url (" + silent.origin() + "/)"},
      {self_signed.origin(), FailureKind::Certificate, "self-signed",
       "HTTP request failed: error sending request for url (" + self_signed.origin() + "/)"},
      {plain_tls, FailureKind::TlsHandshake, "TLS handshake failed with 127.0.0.1 port",
       "HTTP request failed: error sending request for url (" + plain_tls + "/)"},
      {plain.origin() + "/loop", FailureKind::TooManyRedirects, "Too many redirects: more than 10 in a row.",
       "HTTP request failed: error following redirect for url (" + plain.origin() + "/loop)"},
      {plain.origin() + "/ftp", FailureKind::Connection, "not http or https",
       "HTTP request failed: error following redirect for url (" + plain.origin() + "/ftp)"},
      {plain.origin() + "/quiet", FailureKind::Connection, "closed the connection without answering",
       "HTTP request failed: error sending request for url (" + plain.origin() + "/quiet)"},
  };
  set_connect_timeout_for_tests(300ms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Sent sent = send_now(request("GET", c.url));
    ASSERT_FALSE(sent.response.ok());
    EXPECT_EQ(sent.response.error(), c.error);
    ASSERT_TRUE(sent.report.cause.has_value());
    EXPECT_EQ(sent.report.cause->kind, c.kind) << sent.report.cause->text;
    EXPECT_NE(sent.report.cause->text.find(c.text_part), std::string::npos) << sent.report.cause->text;
  }
}

TEST_F(SendControlTest, CausesFromTheLibrarysWords) {
  // What loopback cannot show: a name that does not resolve, and a certificate's other problems.
  TransferFailure unresolved{CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nowhere.test", 0, "nowhere.test", 443};
  FailureCause cause = failure_cause(unresolved);
  EXPECT_EQ(cause.kind, FailureKind::HostNotFound);
  EXPECT_EQ(cause.text, "Host not found: the name nowhere.test could not be resolved.");

  const std::pair<const char*, const char*> words[] = {
      {"SSL certificate problem: certificate has expired", "expired"},
      {"SSL certificate problem: self-signed certificate", "self-signed"},
      {"SSL certificate problem: self signed certificate in certificate chain", "self-signed"},
      {"SSL: no alternative certificate subject name matches target host name 'a.test'", "wrong-host"},
      {"SSL certificate problem: unable to get local issuer certificate", "unknown-issuer"},
      {"SSL certificate problem: certificate rejected", "untrusted"},
  };
  for (const auto& [message, problem] : words) EXPECT_EQ(certificate_problem(message), problem) << message;
}

TEST_F(SendControlTest, RedirectsFollowedAreReportedHopByHop) {
  LoopbackServer server{[](const ReceivedRequest& received) {
    if (received.target == "/old") return http_response(301, "", {{"Location", "/moved"}});
    if (received.target == "/moved") return http_response(307, "", {{"Location", "/new?x=1"}});
    return http_response(200, "here");
  }};
  Sent sent = send_now(request("GET", server.origin(), "/old"));
  ASSERT_TRUE(sent.response.ok()) << sent.response.error();
  EXPECT_EQ(sent.response->url, server.origin() + "/old");  // still the URL that was asked for
  ASSERT_EQ(sent.report.hops.size(), 3u);
  EXPECT_EQ(sent.report.hops[0].status, 301);
  EXPECT_EQ(sent.report.hops[0].url, server.origin() + "/old");
  EXPECT_EQ(sent.report.hops[1].status, 307);
  EXPECT_EQ(sent.report.hops[1].url, server.origin() + "/moved");
  EXPECT_EQ(sent.report.hops[2].status, 200);
  EXPECT_EQ(sent.report.hops[2].url, server.origin() + "/new?x=1");
  EXPECT_FALSE(sent.report.cause.has_value());
}

}  // namespace
}  // namespace tarnwick::http::testing
