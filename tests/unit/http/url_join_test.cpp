// Domain × endpoint → the URL that is requested. The response's `url` must be the joined
// URL, and the server must see its path and query as the request target.

#include <gtest/gtest.h>

#include <string>

#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

class UrlJoinTest : public SendTest {
 protected:
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200); }};
};

struct Join {
  std::string domain;    // appended to the server's origin unless it starts with a blank
  std::string endpoint;
  std::string expected;  // appended to the server's origin
};

TEST_F(UrlJoinTest, EndpointIsResolvedAgainstDomain) {
  const Join cases[] = {
      {"/api", "/users", "/users"},
      {"/api", "users", "/users"},
      {"/api/", "users", "/api/users"},
      {"/api/", "/users", "/users"},
      {"", "users", "/users"},
      {"", "/users", "/users"},
      {"", "", "/"},
      {"/api?x=1#top", "", "/api?x=1"},
      {"/api?x=1", "?y=2", "/api?y=2"},
      {"/a/b/c", "../d", "/a/d"},
      {"/a/b", "./%2e/c", "/a/c"},
      {"/api", "/a b/\xC3\xA9?q=a b", "/a%20b/%C3%A9?q=a%20b"},
      {"/api", "users#part", "/users#part"},
      {"/api", " \n\t/trimmed\u3000 ", "/trimmed"},
  };
  for (const Join& join : cases) {
    auto result = send_request(request("GET", server.origin() + join.domain, join.endpoint));
    ASSERT_TRUE(result.ok()) << join.domain << " + " << join.endpoint << ": " << result.error();
    EXPECT_EQ(result->url, server.origin() + join.expected) << join.domain << " + " << join.endpoint;
    std::string target = join.expected.substr(0, join.expected.find('#'));
    EXPECT_EQ(server.requests().back().target, target) << join.domain << " + " << join.endpoint;
  }
}

TEST_F(UrlJoinTest, DomainIsTrimmedAndNormalised) {
  std::string port = std::to_string(server.port());
  auto result = send_request(request("GET", " \r\n HTTP://127.0.0.1:" + port + "\u00A0", "x"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->url, server.origin() + "/x");

  // An IPv4 address in another notation is serialised in its usual form.
  result = send_request(request("GET", "http://0x7f.1:" + port + "/", ""));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->url, server.origin() + "/");
}

TEST_F(UrlJoinTest, AbsoluteOrSchemeRelativeEndpointReplacesDomain) {
  LoopbackServer other{[](const ReceivedRequest&) { return http_response(200); }};
  std::string other_authority = "127.0.0.1:" + std::to_string(other.port());
  for (std::string endpoint : {"http://" + other_authority + "/abs", "//" + other_authority + "/abs"}) {
    auto result = send_request(request("GET", server.origin() + "/api/", endpoint));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->url, "http://" + other_authority + "/abs");
  }
  EXPECT_EQ(other.requests().size(), 2u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UrlJoinTest, EndpointWithAnotherSchemeFailsWhenSent) {
  auto result = send_request(request("GET", server.origin(), "ftp://127.0.0.1/file"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "HTTP request failed: builder error for url (ftp://127.0.0.1/file)");
}

}  // namespace
}  // namespace tarnwick::http::testing
