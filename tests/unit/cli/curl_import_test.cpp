// Curl command lines as browsers and API documentation write them become the request they
// send; a flag that would change what is sent and is not understood is refused by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/curl/curl_import.h"

namespace tarnwick::cli {
namespace {

using curl::request_from_curl_line;

struct Imported {
  const char* label;
  std::string pasted;
  RequestData request;  // id and name stay empty
  std::vector<RequestHeader> headers;
};

void PrintTo(const Imported& c, std::ostream* out) { *out << c.label; }

class CurlImportTest : public ::testing::TestWithParam<Imported> {};

TEST_P(CurlImportTest, ReadsTheRequestTheLineSends) {
  auto imported = request_from_curl_line(GetParam().pasted);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(imported->request, GetParam().request);
  EXPECT_EQ(imported->headers, GetParam().headers);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CurlImportTest,
    ::testing::Values(
        Imported{"browser_copy_as_curl",
                 "curl 'https://api.example.com/v1/items?page=2' \\\n"
                 "  -H 'accept: application/json' \\\n"
                 "  -H 'content-type: application/json' \\\n"
                 "  -b 'session=abc; theme=dark' \\\n"
                 "  --data-raw $'{\"name\":\"caf\\xe9 \\'x\\'\"}' \\\n"
                 "  --compressed",
                 {"", "", "POST", "https://api.example.com", "/v1/items?page=2", "{\"name\":\"caf\xC3\xA9 'x'\"}"},
                 {{"accept", "application/json", true},
                  {"content-type", "application/json", true},
                  {"cookie", "session=abc; theme=dark", true},
                  {"accept-encoding", "deflate, gzip, br, zstd", false}}},
        Imported{"docs_with_user_and_form_data",
                 "curl https://api.stripe.test/v1/charges \\\n  -u sk_test_123: \\\n  -d amount=2000 \\\n  -d currency=usd",
                 {"", "", "POST", "https://api.stripe.test", "/v1/charges", "amount=2000&currency=usd"},
                 {{"authorization", "Basic c2tfdGVzdF8xMjM6", true}, {"content-type", "application/x-www-form-urlencoded", true}}},
        Imported{"grouped_short_flags_and_attached_values",
                 "curl -sSLk -XPUT -H'X-A: 1' -HX-Empty\\; -d '' http://127.0.0.1:8080/a",
                 {"", "", "PUT", "http://127.0.0.1:8080", "/a", ""},
                 {{"X-A", "1", true}, {"X-Empty", "", true}, {"content-type", "application/x-www-form-urlencoded", true}}},
        Imported{"json_keeps_a_content_type_given",
                 "curl --json '{\"a\":1}' -H 'Content-Type: application/vnd.x+json' example.com/things",
                 {"", "", "POST", "http://example.com", "/things", "{\"a\":1}"},
                 {{"Content-Type", "application/vnd.x+json", true}, {"accept", "application/json", true}}},
        Imported{"get_puts_data_in_the_query",
                 "curl -G --data-urlencode 'q=a b&c' -d limit=5 'https://x.test/search?lang=en'",
                 {"", "", "GET", "https://x.test", "/search?lang=en&q=a%20b%26c&limit=5", ""},
                 {}},
        Imported{"head_agent_referer_and_removed_field",
                 "curl -I -A 'probe/1.0' -e 'https://from.test/;auto' -H 'Accept:' https://x.test",
                 {"", "", "HEAD", "https://x.test", "/", ""},
                 {{"user-agent", "probe/1.0", true}, {"referer", "https://from.test/", true}, {"Accept", "", false}}},
        Imported{"user_information_in_the_url_and_ignored_flags_with_values",
                 "curl -o out.json --max-time 5 -w '%{http_code}' 'https://me:s%40cret@x.test:8443/p#frag'",
                 {"", "", "GET", "https://x.test:8443", "/p", ""},
                 {{"authorization", "Basic bWU6c0BjcmV0", true}}},
        Imported{"explicit_method_with_data_keeps_the_method",
                 "curl -X DELETE --data-binary 'x=1' -- https://x.test/items/7",
                 {"", "", "DELETE", "https://x.test", "/items/7", "x=1"},
                 {{"content-type", "application/x-www-form-urlencoded", true}}},
        Imported{"data_with_its_content_type_taken_away_gets_none",
                 "curl -H 'Content-Type:' -d a=1 https://x.test/form",
                 {"", "", "POST", "https://x.test", "/form", "a=1"},
                 {{"Content-Type", "", false}}}));

TEST(CurlImportErrors, NameWhatCannotBeImported) {
  struct Case {
    std::string pasted;
    const char* says;
  };
  for (Case c : {
           Case{"curl -F file=@a.png https://x.test", "The curl flag -F is not supported"},
           Case{"curl --form a=b https://x.test", "The curl flag --form is not supported"},
           Case{"curl -sZ https://x.test", "The curl flag -Z (in -sZ) is not supported"},
           Case{"curl --proxy http://p:1 https://x.test", "--proxy is not supported"},
           Case{"curl -k https://self-signed.test", "-k/--insecure is not imported: Tarnwick always checks certificates."},
           Case{"curl -sk https://self-signed.test", "choose \"Trust this certificate\" for its host and port"},
           Case{"curl --insecure https://self-signed.test", "or add the authority that signed it as your CA file"},
           Case{"curl https://x.test -H", "The curl flag -H needs a value."},
           Case{"curl -d @body.json https://x.test", "-d/--data @body.json reads the body from a file"},
           Case{"curl --json @- https://x.test", "--json @- reads the body from a file"},
           Case{"curl --data-urlencode name@file https://x.test", "reads the body from a file"},
           Case{"curl -H @headers.txt https://x.test", "reads header lines from a file"},
           Case{"curl -u alice https://x.test", "has no password"},
           Case{"curl -b cookies.txt https://x.test", "names a cookie file"},
           Case{"curl -H 'no colon' https://x.test", "is not a header"},
           Case{"curl -I -d a=1 https://x.test", "--head cannot be combined"},
           Case{"curl -v", "The curl command has no URL."},
           Case{"curl https://a.test https://b.test", "more than one URL"},
           Case{"curl ftp://x.test/file", "is not an http or https URL"},
           Case{"curl 'http://exa mple.test/'", "The URL http://exa mple.test/ is not valid"},
           Case{"wget https://x.test", "Expected a curl command line"},
           Case{std::string("curl -X 'GET\0' https://x.test", 29), "The method \"GET\\x00\" can never be sent"},
           Case{"curl -X 'PO ST' https://x.test", "The method \"PO ST\" can never be sent"},
           Case{"curl --request '' https://x.test", "The method \"\" can never be sent"},
           Case{"", "Expected a curl command line (starting with curl), not nothing."},
       }) {
    auto imported = request_from_curl_line(c.pasted);
    ASSERT_FALSE(imported) << c.pasted;
    EXPECT_NE(imported.error().find(c.says), std::string::npos) << c.pasted << " -> " << imported.error();
  }
}

}  // namespace
}  // namespace tarnwick::cli
