// What callers ask of a parsed URL beyond its getters: the serialisation without user
// information and/or fragment, the origin, the scheme's kind and default port, and the
// percent-decoding that turns user information back into what was typed.

#include <gtest/gtest.h>

#include <string>

#include "host/http/request.h"
#include "host/http/url/url.h"

namespace tarnwick::url {
namespace {

Url parsed(const char* input) {
  auto url = parse(input);
  EXPECT_TRUE(url) << input;
  return url ? std::move(url).value() : Url();
}

TEST(UrlParts, HrefLeavesOutCredentialsAndFragment) {
  struct Case {
    const char* input;
    const char* without_credentials;
    const char* without_both;
  };
  const Case cases[] = {
      {"http://u:p@example.com:8080/a?b#c", "http://example.com:8080/a?b#c", "http://example.com:8080/a?b"},
      // The user information's "@" and ":" are encoded, so nothing of it may remain.
      {"http://a%40b:c@d@example.com/", "http://example.com/", "http://example.com/"},
      {"http://:pw@example.com/#", "http://example.com/#", "http://example.com/"},
      {"http://user@[::1]/x#y#z", "http://[::1]/x#y#z", "http://[::1]/x"},
      // A "#" in the query or path is encoded; only the fragment goes.
      {"https://example.com/%23?q=%23#frag", "https://example.com/%23?q=%23#frag", "https://example.com/%23?q=%23"},
      {"mailto:someone@example.com#top", "mailto:someone@example.com#top", "mailto:someone@example.com"},
  };
  for (const Case& c : cases) {
    const Url url = parsed(c.input);
    EXPECT_EQ(url.href({.credentials = true}), c.without_credentials) << c.input;
    EXPECT_EQ(url.href({.credentials = true, .fragment = true}), c.without_both) << c.input;
    EXPECT_EQ(http::display_url(url), c.without_credentials) << c.input;
    EXPECT_EQ(http::wire_url(url), c.without_both) << c.input;
  }
  const Url whole = parsed("http://u:p@example.com/#f");
  EXPECT_EQ(whole.href(), "http://u:p@example.com/#f");
  EXPECT_EQ(whole.href({.fragment = true}), "http://u:p@example.com/");
}

TEST(UrlParts, SchemeKindAndDefaultPort) {
  EXPECT_EQ(parsed("HTTPS://example.com/").scheme_type(), Scheme::Https);
  EXPECT_EQ(parsed("ws://example.com/").scheme_type(), Scheme::Ws);
  EXPECT_EQ(parsed("file:///tmp").scheme_type(), Scheme::File);
  EXPECT_EQ(parsed("httpx://example.com/").scheme_type(), Scheme::Other);
  EXPECT_FALSE(parsed("httpx://example.com/").is_special());
  for (const SpecialScheme& special : kSpecialSchemes) {
    EXPECT_EQ(scheme_from_name(special.name), special.scheme);
    if (!special.default_port) continue;
    // The default port is dropped by the parser, any other one kept.
    const std::string base = std::string(special.name) + "://example.com:";
    EXPECT_EQ(parsed((base + std::to_string(*special.default_port) + "/").c_str()).port(), "") << special.name;
    EXPECT_EQ(parsed((base + "1/").c_str()).port(), "1") << special.name;
  }
}

TEST(UrlParts, SameOrigin) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"http://example.com/a", "http://example.com:80/b?c", true},
      {"https://u:p@example.com/", "https://example.com:443/", true},
      {"http://example.com/", "https://example.com/", false},
      {"http://example.com/", "http://example.com:8080/", false},
      {"http://example.com/", "http://www.example.com/", false},
      {"http://EXAMPLE.com/", "http://example.com./", false},
      {"file:///a", "file:///a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(http::same_origin(parsed(c.a), parsed(c.b)), c.same) << c.a << " " << c.b;
  }
}

TEST(UrlParts, PercentDecode) {
  EXPECT_EQ(percent_decode("us%20er%3a%3A%40"), "us er::@");
  // Anything that is not "%" and two hex digits stays as it is, including a "%" near the end.
  EXPECT_EQ(percent_decode("%zz%4%%41%"), "%zz%4%A%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%00%FF"), std::string("\0\xFF", 2));
}

}  // namespace
}  // namespace tarnwick::url
