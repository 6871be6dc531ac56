// Reading responses back: status and phrase, fields grouped by name, lossy text, bodies
// returned exactly as received (decoded when the server encoded them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/http/response.h"
#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8, the character that takes the place of bytes that cannot be decoded.
const std::string replacement = "\xEF\xBF\xBD";

class ResponseTest : public SendTest {
 protected:
  // The next raw answer the server gives.
  std::string answer;
  // The handler reads answer on the server's thread. answer is declared first, so it is destroyed
  // only after the server has joined that thread, and tests change it only between requests.
  LoopbackServer server{[this](const ReceivedRequest&) { return answer; }};

  HttpResponse receive(std::string raw, std::string method = "GET") {
    answer = std::move(raw);
    auto result = send_request(request(method, server.origin(), "/r"));
    EXPECT_TRUE(result.ok()) << result.error();
    // After a failed send an empty response is returned, so the calling test goes on and reports
    // its own mismatches as well.
    return result.ok() ? result.value() : HttpResponse{};
  }
};

TEST_F(ResponseTest, EveryStatusIsAnAnswerWithOurOwnPhrase) {
  struct Case {
    int status;
    std::string phrase;
  };
  // Error statuses count as successful sends too. 299, 306, 509 and 599 have no entry in the table
  // and get the fallback phrase.
  const Case cases[] = {{200, "OK"},
                        {201, "Created"},
                        {203, "Non Authoritative Information"},
                        {299, "Unknown status"},
                        {306, "Unknown status"},
                        {404, "Not Found"},
                        {418, "I'm a teapot"},
                        {500, "Internal Server Error"},
                        {509, "Unknown status"},
                        {511, "Network Authentication Required"},
                        {599, "Unknown status"}};
  for (const Case& c : cases) {
    // The server's own phrase is never used.
    HttpResponse got = receive(http_response(c.status, "body " + std::to_string(c.status), {{"X-Kind", "k"}}, "Nope"));
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.status_text, c.phrase) << c.status;
    EXPECT_EQ(got.body, "body " + std::to_string(c.status));
    EXPECT_EQ(got.headers.front(), (ResponseHeader{"x-kind", "k"}));
    EXPECT_EQ(got.url, server.origin() + "/r");
    EXPECT_EQ(got.method, "GET");
  }
}

TEST_F(ResponseTest, PhraseTableHasExactlyItsSixtyTwoCodes) {
  int known = 0;
  for (int code = 0; code <= 999; ++code) {
    // The table is counted through its fallback text, so adding or losing a code changes the total
    // even if no other test names that code.
    if (reason_phrase(static_cast<std::uint16_t>(code)) != "Unknown status") ++known;
  }
  EXPECT_EQ(known, 62);
  EXPECT_EQ(reason_phrase(100), "Continue");
  EXPECT_EQ(reason_phrase(451), "Unavailable For Legal Reasons");
}

TEST_F(ResponseTest, FieldsAreGroupedByNameInOrderOfFirstOccurrence) {
  HttpResponse got = receive(
      "HTTP/1.1 200 OK\r\nX-B: 1\r\nSet-Cookie: a=1\r\nx-b:2\r\nSET-COOKIE:   b=2  \r\nX-Empty:\r\nX-B: 3\r\n"
      "Content-Length: 2\r\n\r\nhi");
  // All three x-b values come first because that name appeared first, although other fields stood
  // between them. Blanks around values are gone, and an empty value keeps its entry.
  const std::vector<ResponseHeader> expected{{"x-b", "1"},          {"x-b", "2"},         {"x-b", "3"},
                                             {"set-cookie", "a=1"}, {"set-cookie", "b=2"}, {"x-empty", ""},
                                             {"content-length", "2"}};
  EXPECT_EQ(got.headers, expected);
}

TEST_F(ResponseTest, InvalidUtf8IsReplacedInFieldValuesAndBody) {
  // \xC3 lacks its second byte, so it becomes one replacement and the "(" survives. \xFF is never
  // valid and gives another, and the unfinished pair \xE2\x82 gives a single one. The literal is
  // split after \xFF because "cd" would otherwise be read as more hex digits.
  HttpResponse got = receive(http_response(200, "ok\xC3(\xFF\xE2\x82", {{"X-Bytes", "ab\xFF" "cd\xC3\xA9"}}));
  EXPECT_EQ(got.headers.front(), (ResponseHeader{"x-bytes", "ab" + replacement + "cd\xC3\xA9"}));
  EXPECT_EQ(got.body, "ok" + replacement + "(" + replacement + replacement);
}

TEST_F(ResponseTest, CompressedBodyIsDecodedForTheViewThoughNoneIsAskedFor) {
  const std::string gzip_of_hello =
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x57\x48\xaf\xca\x2c\x00\x00\x19\x6a\xd2\xdf\x0a\x00\x00\x00"s;
  HttpResponse got = receive(http_response(200, gzip_of_hello, {{"Content-Encoding", "gzip"}}));
  EXPECT_EQ(got.body, "hello gzip");
  EXPECT_EQ(server.only_request().field("accept-encoding"), std::nullopt);
}

TEST_F(ResponseTest, ChunkedBodyWithTrailersAndInterimResponse) {
  HttpResponse got = receive(
      "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Trailer\r\n\r\n"
      "5\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: late\r\n\r\n");
  // The chunks of 5 and 6 bytes are joined into 11, with no trace of the size lines.
  EXPECT_EQ(got.body, "hello world");
  // Only the final head's fields: not the interim response's, not the trailer.
  const std::vector<ResponseHeader> expected{{"transfer-encoding", "chunked"}, {"trailer", "X-Trailer"}};
  EXPECT_EQ(got.headers, expected);
}

TEST_F(ResponseTest, BodyWithoutLengthIsReadToTheEnd) {
  // With neither a length nor chunks, only the server closing the connection after its answer
  // marks the end of the body.
  HttpResponse got = receive("HTTP/1.1 200 OK\r\nX-A: 1\r\n\r\nuntil the connection closes");
  EXPECT_EQ(got.body, "until the connection closes");
}

TEST_F(ResponseTest, HeadAnswerHasNoBody) {
  // The announced 1234 bytes never come. A client that waited for them would report a body cut
  // short instead of a success.
  HttpResponse got = receive("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n", "HEAD");
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "");
  EXPECT_EQ(got.headers.front(), (ResponseHeader{"content-length", "1234"}));
}

TEST_F(ResponseTest, BodyCutShortIsAReadFailure) {
  // 13 of the 100 announced bytes are sent. receive() expects success, so this test sends the
  // request itself.
  answer = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a little";
  auto result = send_request(request("GET", server.origin(), "/cut"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "Could not read response body: request or response body error for url (" + server.origin() + "/cut)");
}

// A field whose name starts with "HTTP/" is a field, wherever it stands; curl -D shows these
// heads the same way (fields kept in order, the trailer after the head).
TEST_F(ResponseTest, FieldNamedLikeAStatusLineIsAField) {
  HttpResponse chunked = receive(
      "HTTP/1.1 100 Continue\r\nHTTP/x: interim\r\n\r\n"
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nHTTP/x: y\r\nHTTP/1.1: 404 No\r\nX-After: 2\r\n"
      "Transfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-Trailer: t\r\n\r\n");
  EXPECT_EQ(chunked.status, 200);
  EXPECT_EQ(chunked.body, "hi");
  const std::vector<ResponseHeader> expected{{"set-cookie", "a=1"},
                                             {"http/x", "y"},
                                             {"http/1.1", "404 No"},
                                             {"x-after", "2"},
                                             {"transfer-encoding", "chunked"}};
  EXPECT_EQ(chunked.headers, expected);

  answer = "HTTP/1.1 200 OK\r\nHTTP/x: y\r\nContent-Length: 100\r\n\r\nonly a little";
  auto cut = send_request(request("GET", server.origin(), "/cut"));
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error(),
            "Could not read response body: request or response body error for url (" + server.origin() + "/cut)");
}

}  // namespace
}  // namespace tarnwick::http::testing
