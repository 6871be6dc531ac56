// Redirects are followed by hand: method and body rules per status, the limit of ten in a
// row, and credentials kept from other origins.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

// /hops/N answers with a 302 to /hops/N-1; /hops/0 and every other path is the final
// answer. /status/S redirects with status S to /final.
std::string route(const ReceivedRequest& request) {
  const std::string& target = request.target;
  if (target.starts_with("/hops/")) {
    // "/hops/" is 6 characters long, so "/hops/2" gives 2 and redirects to "/hops/1".
    int left = std::stoi(target.substr(6));
    if (left > 0) return http_response(302, "", {{"Location", "/hops/" + std::to_string(left - 1)}});
  }
  if (target.starts_with("/status/")) {
    // The Location is relative on purpose: "../final" resolved against "/status/302" is "/final",
    // so these cases also cover reference resolution.
    return http_response(std::stoi(target.substr(8)), "redirect body", {{"Location", "../final"}});
  }
  return http_response(200, "final body of " + target, {{"X-Final", "yes"}});
}

class RedirectTest : public SendTest {
 protected:
  LoopbackServer server{route};
};

TEST_F(RedirectTest, FinalResponseIsReturnedUnderTheRequestedUrl) {
  // The paths /hops/10 down to /hops/1 each redirect, which is exactly ten, and /hops/0 answers.
  // That makes 11 requests, while the result still carries the URL first asked for.
  auto result = send_request(request("GET", server.origin(), "/hops/10"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->url, server.origin() + "/hops/10");
  EXPECT_EQ(result->body, "final body of /hops/0");
  EXPECT_EQ(result->headers.front(), (ResponseHeader{"x-final", "yes"}));
  EXPECT_EQ(server.requests().size(), 11u);
}

TEST_F(RedirectTest, EleventhRedirectInARowFails) {
  // The tenth redirect leads to /hops/1, whose own 302 is the eleventh and is refused. The error
  // names that URL, and /hops/0 is never requested, so the count is 11 again.
  auto result = send_request(request("GET", server.origin(), "/hops/11"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "HTTP request failed: error following redirect for url (" + server.origin() + "/hops/1)");
  EXPECT_EQ(server.requests().size(), 11u);
}

TEST_F(RedirectTest, MethodAndBodyAfterRedirect) {
  struct Case {
    int status;
    std::string method;
    std::string method_after;
    bool body_kept;
  };
  // After 301 and 302 only an exact "POST" turns into GET; "post" is a different method and keeps
  // its name and body. 303 turns everything here except HEAD into GET, even "get". 307 and 308
  // change nothing, and the GET row has no body to keep because none was sent.
  const Case cases[] = {
      {301, "POST", "GET", false},   {302, "POST", "GET", false},   {303, "POST", "GET", false},
      {303, "PUT", "GET", false},    {303, "DELETE", "GET", false}, {303, "HEAD", "HEAD", false},
      {303, "get", "GET", false},    {301, "PUT", "PUT", true},     {302, "post", "post", true},
      {302, "PATCH", "PATCH", true}, {307, "POST", "POST", true},   {308, "PUT", "PUT", true},
      {307, "GET", "GET", false},
  };
  for (const Case& c : cases) {
    // One server collects the requests of all cases, so each case counts from where the last one
    // ended: the original request plus the redirected one.
    std::size_t before = server.requests().size();
    auto result = send_request(request(c.method, server.origin(), "/status/" + std::to_string(c.status), "payload",
                                       {row("Content-Type", "text/plain"), row("X-Other", "kept")}));
    ASSERT_TRUE(result.ok()) << result.error();
    // The result reports the method the caller asked for, even where the second request used
    // another.
    EXPECT_EQ(result->method, c.method);
    ASSERT_EQ(server.requests().size(), before + 2);
    ReceivedRequest second = server.requests().back();
    std::string label = std::to_string(c.status) + " " + c.method;
    EXPECT_EQ(second.target, "/final") << label;
    EXPECT_EQ(second.method, c.method_after) << label;
    EXPECT_EQ(second.body, c.body_kept ? "payload" : "") << label;
    // The fields describing a dropped body go with it; the others stay.
    bool had_body = c.method != "GET" && c.method != "HEAD";
    // A 303 after PUT drops the body and its content-type. A 303 after HEAD had no body to drop,
    // so the field stays although body_kept is false.
    EXPECT_EQ(second.field("content-type").has_value(), !had_body || c.body_kept) << label;
    EXPECT_EQ(second.field("x-other"), "kept") << label;
  }
}

TEST_F(RedirectTest, RedirectsThatAreNotFollowedAreAnswers) {
  // No Location, an unusable Location, or a 3xx that is not a redirect to follow.
  auto result = send_request(request("GET", server.origin(), "/status/300"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->status, 300);
  EXPECT_EQ(result->body, "redirect body");

  LoopbackServer odd{[](const ReceivedRequest& request) {
    if (request.target == "/none") return http_response(302, "no location");
    // The bracket of the IPv6 address is never closed, so this Location cannot be parsed as a URL.
    return http_response(301, "bad location", {{"Location", "http://[::1"}});
  }};
  for (std::string path : {"/none", "/bad"}) {
    result = send_request(request("GET", odd.origin(), path));
    ASSERT_TRUE(result.ok()) << result.error();
    // The helper sends "Whatever" as its phrase, so these texts come from the client's own table.
    EXPECT_EQ(result->status_text, path == "/none" ? "Found" : "Moved Permanently");
  }
  EXPECT_EQ(odd.requests().size(), 2u);
}

TEST_F(RedirectTest, RedirectToAnotherSchemeFails) {
  LoopbackServer to_ftp{[](const ReceivedRequest&) { return http_response(302, "", {{"Location", "ftp://127.0.0.1/x"}}); }};
  auto result = send_request(request("GET", to_ftp.origin(), "/start"));
  ASSERT_FALSE(result.ok());
  // A Location that parses but leaves http and https is an error, unlike an unusable one. The
  // message names the URL that sent the redirect, not its target.
  EXPECT_EQ(result.error(), "HTTP request failed: error following redirect for url (" + to_ftp.origin() + "/start)");
}

TEST_F(RedirectTest, CredentialsStayWithTheirOrigin) {
  // Declared before origin because origin's handler refers to it; destruction runs in reverse, so
  // that handler's thread has stopped first. Both share a host and differ in port, which is enough
  // to make them different origins.
  LoopbackServer elsewhere{[](const ReceivedRequest&) { return http_response(200, "elsewhere"); }};
  LoopbackServer origin{[&elsewhere](const ReceivedRequest& request) {
    if (request.target == "/same") return http_response(307, "", {{"Location", "/landing"}});
    if (request.target == "/away") return http_response(307, "", {{"Location", elsewhere.origin() + "/landing"}});
    return http_response(200, "home");
  }};
  const std::vector<RequestHeader> rows{row("Authorization", "Bearer secret"), row("Cookie", "session=1"),
                                        row("Proxy-Authorization", "Basic cHJveHk="), row("X-Keep", "1")};

  auto result = send_request(request("GET", origin.origin(), "/same", "", rows));
  ASSERT_TRUE(result.ok()) << result.error();
  // Requests are recorded in order of arrival, so the last one is the redirected request to
  // /landing.
  ReceivedRequest landed = origin.requests().back();
  EXPECT_EQ(landed.field("authorization"), "Bearer secret");
  EXPECT_EQ(landed.field("cookie"), "session=1");
  EXPECT_EQ(landed.field("proxy-authorization"), "Basic cHJveHk=");

  result = send_request(request("GET", origin.origin(), "/away", "", rows));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->body, "elsewhere");
  // Also checks that the /same round never reached this server.
  landed = elsewhere.only_request();
  EXPECT_EQ(landed.field("authorization"), std::nullopt);
  EXPECT_EQ(landed.field("cookie"), std::nullopt);
  EXPECT_EQ(landed.field("proxy-authorization"), std::nullopt);
  EXPECT_EQ(landed.field("x-keep"), "1");

  // Credentials from the URL's user information are no different.
  std::string authority = "127.0.0.1:" + std::to_string(origin.port());
  result = send_request(request("GET", "http://user:pw@" + authority, "/away"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(origin.requests().back().field("authorization"), "Basic dXNlcjpwdw==");
  // This server now holds two requests, so the newest is read instead of using only_request().
  EXPECT_EQ(elsewhere.requests().back().field("authorization"), std::nullopt);
}

// Observed with curl -L: a custom Authorization field survives a same-origin redirect whose
// Location carries user information; credentials from the URL give way to the Location's.
TEST_F(RedirectTest, UserInformationInALocationDoesNotReplaceTheUsersAuthorization) {
  LoopbackServer origin{[](const ReceivedRequest& request) {
    if (request.target != "/same") return http_response(200, "landed");
    const std::string host = request.field("host").value_or("");
    return http_response(307, "", {{"Location", "http://other:secret@" + host + "/landing"}});
  }};
  const std::string authority = "127.0.0.1:" + std::to_string(origin.port());
  struct Case {
    std::string domain;
    std::vector<RequestHeader> rows;
    std::optional<std::string> landed_with;
  };
  const Case cases[] = {
      {"http://" + authority, {row("Authorization", "Bearer mine")}, "Bearer mine"},
      {"http://me:pw@" + authority, {row("Authorization", "Bearer mine")}, "Bearer mine"},
      {"http://me:pw@" + authority, {}, "Basic b3RoZXI6c2VjcmV0"},
      {"http://" + authority, {}, "Basic b3RoZXI6c2VjcmV0"},
      {"http://" + authority, {row("Authorization", "Bearer off", false)}, "Basic b3RoZXI6c2VjcmV0"},
  };
  for (const Case& c : cases) {
    auto result = send_request(request("GET", c.domain, "/same", "", c.rows));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->body, "landed");
    EXPECT_EQ(origin.requests().back().field("authorization"), c.landed_with) << c.domain;
  }
}

}  // namespace
}  // namespace tarnwick::http::testing
