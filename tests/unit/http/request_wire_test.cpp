// What actually goes on the wire: fields, defaults, bodies and credentials, as the
// loopback server received them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

class RequestWireTest : public SendTest {
 protected:
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200); }};

  // Sends and returns the newest request the server recorded. An empty request is returned if none
  // arrived, so the checks fail normally instead of calling back() on an empty list.
  ReceivedRequest sent(const SendRequestArgs& args) {
    auto result = send_request(args);
    EXPECT_TRUE(result.ok()) << result.error();
    return server.requests().empty() ? ReceivedRequest{} : server.requests().back();
  }
};

TEST_F(RequestWireTest, PlainGetCarriesOnlyHostAndTheTwoDefaults) {
  ReceivedRequest got = sent(request("GET", server.origin(), "/plain"));
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.target, "/plain");
  // Nothing else: no accept-encoding, cookie, expect, content-type or connection field.
  EXPECT_EQ(got.field_names(), (std::vector<std::string>{"Host", "accept", "user-agent"}));
  // The port belongs in Host because it is not the default one for http.
  EXPECT_EQ(got.field("host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(got.field("accept"), "*/*");
  EXPECT_EQ(got.field("user-agent"), "tarnwick");
}

TEST_F(RequestWireTest, RowsReplaceDefaultsAndLastEnabledRowOfANameWins) {
  // The row with X-A "3" is switched off, so "2" wins although it is not the last of that name.
  ReceivedRequest got = sent(request("GET", server.origin(), "", "",
                                     {row("ACCEPT", "text/plain"), row("User-Agent", "mine/1.0"), row("X-A", "1"),
                                      row("x-a", "2"), row("X-A", "3", false), row("X-Empty", ""),
                                      row("X-Text", " caf\xC3\xA9\tbar ")}));
  EXPECT_EQ(got.field("accept"), "text/plain");
  EXPECT_EQ(got.field("user-agent"), "mine/1.0");
  EXPECT_EQ(got.field("x-a"), "2");
  EXPECT_EQ(got.field("x-empty"), "");
  // The server strips only leading blanks, so the missing trailing space shows that the client
  // trimmed the value. The inner tab and the non-ASCII bytes pass through untouched.
  EXPECT_EQ(got.field("x-text"), "caf\xC3\xA9\tbar ");
  // Names go out in lower case, each once.
  EXPECT_EQ(got.field_names(),
            (std::vector<std::string>{"Host", "accept", "user-agent", "x-a", "x-empty", "x-text"}));
}

TEST_F(RequestWireTest, BodyIsSentForEveryMethodButGetAndHead) {
  struct Case {
    std::string method;
    std::string body;
    bool body_sent;
  };
  // Methods are compared by case: "get" is not GET and does send its body. POST and OPTIONS with
  // an empty body still announce a length of 0, whereas GET and HEAD drop even a body that was
  // given.
  const Case cases[] = {
      {"POST", "{\"a\":1}", true}, {"PUT", "text", true},   {"PATCH", "p", true},
      {"DELETE", "d", true},        {"get", "lower", true}, {"POST", "", true},
      {"OPTIONS", "", true},        {"GET", "ignored", false}, {"HEAD", "ignored", false},
  };
  for (const Case& c : cases) {
    ReceivedRequest got = sent(request(c.method, server.origin(), "/", c.body));
    EXPECT_EQ(got.method, c.method);
    if (c.body_sent) {
      EXPECT_EQ(got.field("content-length"), std::to_string(c.body.size())) << c.method;
      EXPECT_EQ(got.body, c.body) << c.method;
    } else {
      EXPECT_EQ(got.field("content-length"), std::nullopt) << c.method;
      EXPECT_EQ(got.field("transfer-encoding"), std::nullopt) << c.method;
      EXPECT_EQ(got.body, "") << c.method;
    }
    // A body never brings fields of its own.
    EXPECT_EQ(got.field("content-type"), std::nullopt) << c.method;
    EXPECT_EQ(got.field("expect"), std::nullopt) << c.method;
  }
}

TEST_F(RequestWireTest, LargeBodyGoesOutWithoutExpectAndByteExact) {
  // libcurl by default adds Expect: 100-continue to large HTTP/1.1 uploads, and 3 MiB is large
  // enough to show that this is suppressed. The NUL at offset 17 would cut the body short wherever
  // it was handled as a C string.
  std::string body(3 * 1024 * 1024, 'b');
  body[17] = '\0';
  ReceivedRequest got = sent(request("PUT", server.origin(), "/", body, {row("Content-Type", "application/octet-stream")}));
  EXPECT_EQ(got.field("expect"), std::nullopt);
  EXPECT_EQ(got.field("content-type"), "application/octet-stream");
  EXPECT_EQ(got.body.size(), body.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of 3 MiB.
  EXPECT_TRUE(got.body == body);
}

TEST_F(RequestWireTest, UserInformationBecomesBasicAuthorization) {
  std::string authority = "127.0.0.1:" + std::to_string(server.port());
  // The first colon ends the user name, so the password is "p%40ss:w". The returned URL writes its
  // colon as %3A, while the credentials are built from the decoded text. The endpoint "secret"
  // resolves against "/in" and replaces it.
  auto result = send_request(request("GET", "http://us%20er:p%40ss:w@" + authority + "/in", "secret"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->url, "http://us%20er:p%40ss%3Aw@" + authority + "/secret");
  ReceivedRequest got = server.only_request();
  EXPECT_EQ(got.target, "/secret");
  // base64("us er:p@ss:w")
  EXPECT_EQ(got.field("authorization"), "Basic dXMgZXI6cEBzczp3");

  // A user name alone still counts; an Authorization row is the user's explicit choice.
  got = sent(request("GET", "http://alice@" + authority, ""));
  // With no password the encoded text is still "alice:", colon included.
  EXPECT_EQ(got.field("authorization"), "Basic YWxpY2U6");
  got = sent(request("GET", "http://alice:pw@" + authority, "", "", {row("Authorization", "Bearer t")}));
  EXPECT_EQ(got.field("authorization"), "Bearer t");
}

}  // namespace
}  // namespace tarnwick::http::testing
