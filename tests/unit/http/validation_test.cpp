// Input checks of send_request: methods, domains, endpoints and header rows. Every refused
// call must leave the server untouched; every accepted one must reach it as typed.

#include <gtest/gtest.h>

#include <string>

#include "host/http/request.h"
#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

struct Refusal {
  SendRequestArgs args;
  std::string text;
};

class ValidationTest : public SendTest {
 protected:
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200); }};

  void expect_refused(const Refusal& refusal) {
    auto result = send_request(refusal.args);
    ASSERT_FALSE(result.ok()) << "method [" << refusal.args.method << "] domain [" << refusal.args.domain << "]";
    EXPECT_EQ(result.error(), refusal.text) << "method [" << refusal.args.method << "] domain ["
                                            << refusal.args.domain << "] endpoint [" << refusal.args.endpoint << "]";
  }
};

TEST_F(ValidationTest, MethodsThatAreNotTokensAreRefused) {
  const std::string bad = "Invalid HTTP method: invalid HTTP method";
  for (std::string method : {"", " GET", "GET ", "GE T", "G\tET", "GET\n", "G\xC3\x89T", "(GET)", "GET/", "A\x01"}) {
    expect_refused({request(method, server.origin()), bad});
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ValidationTest, TokenMethodsAreSentVerbatim) {
  for (std::string method : {"GET", "get", "PATCH", "Options", "M-SEARCH", "X!#$%&'*+-.^_`|~9"}) {
    auto result = send_request(request(method, server.origin(), "/"));
    ASSERT_TRUE(result.ok()) << method << ": " << result.error();
    EXPECT_EQ(result->method, method);
    EXPECT_EQ(server.requests().back().method, method);
  }
}

TEST_F(ValidationTest, DomainsAreCheckedInOrder) {
  const std::string required = "Domain is required.";
  const std::string no_scheme = "Domain must start with https:// or http://.";
  const std::string not_http = "Domain must be an absolute http or https URL.";
  const Refusal cases[] = {
      {request("GET", ""), required},
      {request("GET", "   "), required},
      {request("GET", "\n\t\u3000\u00A0"), required},
      {request("GET", "example"), no_scheme},
      {request("GET", "/api"), no_scheme},
      {request("GET", "http://"), no_scheme},
      {request("GET", "http://exa mple.com"), no_scheme},
      {request("GET", "ftp://example.com"), not_http},
      {request("GET", "localhost:8080"), not_http},
      {request("GET", "mailto:someone@example.com"), not_http},
      {request("GET", "file:///tmp"), not_http},
  };
  for (const Refusal& refusal : cases) expect_refused(refusal);
}

TEST_F(ValidationTest, EndpointsThatDoNotResolveNameTheParserFailure) {
  const Refusal cases[] = {
      {request("GET", server.origin(), "http://[::1"), "Invalid endpoint: invalid IPv6 address"},
      {request("GET", server.origin(), "//127.0.0.1:99999/"), "Invalid endpoint: invalid port number"},
      {request("GET", server.origin(), "http://exa<mple/"), "Invalid endpoint: invalid domain character"},
      {request("GET", server.origin(), "http://user@/"), "Invalid endpoint: empty host"},
  };
  for (const Refusal& refusal : cases) expect_refused(refusal);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ValidationTest, EnabledHeaderRowsAreChecked) {
  const std::string bad_name = "Invalid header name: invalid HTTP header name";
  const Refusal cases[] = {
      {request("GET", server.origin(), "", "", {row("", "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row(" X-A", "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row("X A", "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row("X:A", "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row("Gr\xC3\xBC\xC3\x9F", "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row(std::string(65536, 'x'), "x")}), bad_name},
      {request("GET", server.origin(), "", "", {row("X-Line", "a\r\nInjected: 1")}),
       "Invalid value for header x-line: failed to parse header value"},
      {request("GET", server.origin(), "", "", {row("X-Nul", std::string("a\0b", 3))}),
       "Invalid value for header x-nul: failed to parse header value"},
      {request("GET", server.origin(), "", "", {row("X-Del", "a\x7F")}),
       "Invalid value for header x-del: failed to parse header value"},
      // The first bad row is the one reported.
      {request("GET", server.origin(), "", "", {row("Ok", "1"), row("BAD-Value", "\x1B"), row("", "")}),
       "Invalid value for header bad-value: failed to parse header value"},
  };
  for (const Refusal& refusal : cases) expect_refused(refusal);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ValidationTest, DisabledRowsAreNotExamined) {
  auto result = send_request(request("GET", server.origin(), "", "",
                                     {row("", "", false), row("X Bad", "a\nb", false), row("X-Ok", "1")}));
  ASSERT_TRUE(result.ok()) << result.error();
  ReceivedRequest sent = server.only_request();
  EXPECT_EQ(sent.field("x-ok"), "1");
  EXPECT_EQ(sent.field("x bad"), std::nullopt);
}

TEST_F(ValidationTest, LongestFieldNameIsAccepted) {
  std::string name(65535, 'n');
  auto result = send_request(request("GET", server.origin(), "", "", {row(name, "v")}));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(server.only_request().field(name), "v");
}

TEST_F(ValidationTest, HeaderTooLargeToSendIsNamedAndNothingGoesOut) {
  // The fields may fill what libcurl's head buffer leaves after the request line and the
  // reserve; exactly that much is sent whole, one byte more is refused.
  const std::string url = server.origin() + "/";
  const std::size_t room = kMaxRequestHeadBytes - kRequestHeadReserve - 3 - 2 * url.size();
  const std::string fits(room - std::string_view("x-big: \r\n").size(), 'v');
  auto sent = send_request(request("GET", server.origin(), "", "", {row("X-Big", fits)}));
  ASSERT_TRUE(sent.ok()) << sent.error();
  EXPECT_EQ(server.only_request().field("x-big")->size(), fits.size());

  const std::string too_large = "Header x-big is too large to send: it takes " + std::to_string(room + 1) +
                                " bytes, and this request's header fields may take " + std::to_string(room) +
                                " bytes together.";
  expect_refused({request("GET", server.origin(), "", "", {row("X-Big", fits + "v")}), too_large});
  // Together too large: the largest field is the one named.
  const std::string half(room / 2, 'v');
  auto together = send_request(request("GET", server.origin(), "", "", {row("a", half), row("X-Big", half + "vv")}));
  ASSERT_FALSE(together.ok());
  EXPECT_TRUE(together.error().starts_with("Header x-big is too large to send: ")) << together.error();
  expect_refused({request("GET", server.origin(), "", "", {row("X-Big", std::string(1 << 20, 'v'))}),
                  "Header x-big is too large to send: it takes " + std::to_string((1 << 20) + 9) +
                      " bytes, and this request's header fields may take " + std::to_string(room) +
                      " bytes together."});
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ValidationTest, LongUrlsAreMeasuredWithTheFields) {
  // A long target that fits goes out whole, with or without header rows.
  const std::string long_path = "/" + std::string(600 * 1024, 'p');
  for (const auto& rows : {std::vector<RequestHeader>{}, std::vector<RequestHeader>{row("X-A", "1")}}) {
    auto sent = send_request(request("GET", server.origin(), long_path, "", rows));
    ASSERT_TRUE(sent.ok()) << sent.error().substr(0, 200);
  }
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests().back().target, long_path);
  EXPECT_EQ(server.requests().back().field("x-a"), "1");

  // One that cannot is named, whatever else the request holds, and nothing goes out.
  const std::size_t room = kMaxRequestHeadBytes - kRequestHeadReserve - 3;
  const std::string host_line = "host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  for (std::size_t path_size : {std::size_t{1100} * 1024}) {
    const std::string path = "/" + std::string(path_size, 'p');
    const std::size_t url_bytes = server.origin().size() + path.size() + host_line.size();
    const std::string too_large = "URL is too large to send: it takes " + std::to_string(url_bytes) +
                                  " bytes, and this request's URL and header fields may take " + std::to_string(room) +
                                  " bytes together.";
    expect_refused({request("GET", server.origin(), path), too_large});
    expect_refused({request("GET", server.origin(), path, "", {row("X-A", "1")}), too_large});
  }
  // User information travels as an authorization field, which counts too.
  const std::string user(800 * 1024, 'u');
  auto with_user = send_request(request("GET", "http://" + user + "@127.0.0.1:" + std::to_string(server.port())));
  ASSERT_FALSE(with_user.ok());
  EXPECT_TRUE(with_user.error().starts_with("URL is too large to send: ")) << with_user.error().substr(0, 200);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ValidationTest, FirstFailingStepWins) {
  const Refusal cases[] = {
      {request("BAD METHOD", "", "http://[", "", {row("", "")}), "Invalid HTTP method: invalid HTTP method"},
      {request("GET", "example", "http://[", "", {row("", "")}), "Domain must start with https:// or http://."},
      {request("GET", server.origin(), "http://[", "", {row("", "")}), "Invalid endpoint: invalid IPv6 address"},
  };
  for (const Refusal& refusal : cases) expect_refused(refusal);
}

}  // namespace
}  // namespace tarnwick::http::testing
