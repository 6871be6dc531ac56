// Connections: refused ports, certificates that are not trusted, and proxies taken from
// the environment.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "loopback_server.h"
#include "send_fixture.h"
#include "tls_fixture.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

class TransportTest : public SendTest {};

TEST_F(TransportTest, UnreachableServerIsASendingFailure) {
  auto result = send_request(request("GET", "http://127.0.0.1:1", ""));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "HTTP request failed: error sending request for url (http://127.0.0.1:1/)");

  // The password never shows up in the message.
  result = send_request(request("POST", "http://me:hunter2@127.0.0.1:1/x", "y#z"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "HTTP request failed: error sending request for url (http://127.0.0.1:1/y#z)");
}

TEST_F(TransportTest, SelfSignedCertificateIsRejected) {
  SelfSignedCertificate tls;
  ASSERT_TRUE(tls.made()) << "openssl could not make a certificate";
  httplib::SSLServer server(tls.certificate().c_str(), tls.key().c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("tls", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&server] { server.listen_after_bind(); });

  // The server itself works for a client that skips verification ...
  httplib::SSLClient lenient("127.0.0.1", port);
  lenient.enable_server_certificate_verification(false);
  auto plain = lenient.Get("/");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->body, "tls");

  // ... but our client verifies and refuses it.
  std::string origin = "https://127.0.0.1:" + std::to_string(port);
  auto result = send_request(request("GET", origin, ""));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "HTTP request failed: error sending request for url (" + origin + "/)");

  server.stop();
  serving.join();
}

class ProxyTest : public SendTest {
 protected:
  // Answers in the proxy's name, so it is plain which way the request went.
  LoopbackServer proxy{[](const ReceivedRequest&) { return http_response(200, "via proxy"); }};
  LoopbackServer direct{[](const ReceivedRequest&) { return http_response(200, "direct"); }};

  std::string proxy_url() const { return "http://127.0.0.1:" + std::to_string(proxy.port()); }
};

TEST_F(ProxyTest, HttpRequestsUseTheProxyFromAnyConventionalVariable) {
  for (const char* variable : {"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) {
    SetUp();
    setenv(variable, proxy_url().c_str(), 1);
    std::size_t before = proxy.requests().size();
    auto result = send_request(request("GET", "http://service.tarnwick.test/api", "items?page=2"));
    ASSERT_TRUE(result.ok()) << variable << ": " << result.error();
    EXPECT_EQ(result->body, "via proxy") << variable;
    ASSERT_EQ(proxy.requests().size(), before + 1) << variable;
    EXPECT_EQ(proxy.requests().back().target, "http://service.tarnwick.test/items?page=2") << variable;
  }
}

TEST_F(ProxyTest, HttpsRequestsTunnelThroughTheHttpsProxy) {
  setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);  // must not be the one used
  setenv("HTTPS_PROXY", proxy_url().c_str(), 1);
  auto result = send_request(request("GET", "https://secure.tarnwick.test", "/"));
  // The stand-in proxy cannot really tunnel; what matters is that it was asked to.
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(proxy.only_request().method, "CONNECT");
  EXPECT_EQ(proxy.only_request().target, "secure.tarnwick.test:443");
}

TEST_F(ProxyTest, NoProxyHostsGoDirect) {
  for (const char* variable : {"NO_PROXY", "no_proxy"}) {
    SetUp();
    setenv("HTTP_PROXY", proxy_url().c_str(), 1);
    setenv(variable, "localhost,127.0.0.1", 1);
    auto result = send_request(request("GET", direct.origin(), "/"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->body, "direct") << variable;
  }
  EXPECT_TRUE(proxy.requests().empty());
}

}  // namespace
}  // namespace tarnwick::http::testing
