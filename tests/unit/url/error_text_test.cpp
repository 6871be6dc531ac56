// The short failure descriptions, which the request sender shows after "Invalid endpoint: ".

#include <gtest/gtest.h>

#include <string>

#include "host/http/url/url.h"

namespace tarnwick::url {
namespace {

// A null base means the input is parsed on its own.
struct FailureCase {
  const char* input;
  const char* base;
  const char* description;
};

TEST(UrlFailureText, NamesTheReason) {
  // The numeric cases sit just past a limit: 256 is one more than an IPv4 part holds, and
  // 0x100000000 is 2^32, one more than a whole address holds.
  const FailureCase cases[] = {
      {"http://", nullptr, "empty host"},
      {"http://user@/path", nullptr, "empty host"},
      {"https://:443/", nullptr, "empty host"},
      {"http://example.com:99999/", nullptr, "invalid port number"},
      {"http://example.com:8o/", nullptr, "invalid port number"},
      {"http://exa mple.com/", nullptr, "invalid domain character"},
      {"http://a<b/", nullptr, "invalid domain character"},
      {"sc://a b/", nullptr, "invalid domain character"},
      {"http://[1::2::3]/", nullptr, "invalid IPv6 address"},
      {"http://[::1/", nullptr, "invalid IPv6 address"},
      {"http://1.2.3.256/", nullptr, "invalid IPv4 address"},
      {"http://0x100000000/", nullptr, "invalid IPv4 address"},
      {"http://\xEF\xBF\xBD.com/", nullptr, "invalid international domain name"},
      {"http://\xE2\x80\x8D.com/", nullptr, "invalid international domain name"},
      {"/users", nullptr, "relative URL without a base"},
      {"example.com", nullptr, "relative URL without a base"},
      {"path", "mailto:someone@example.com", "relative URL with a base that cannot have paths"},
  };
  for (const auto& c : cases) {
    std::optional<Result<Url>> base;
    if (c.base != nullptr) base.emplace(parse(c.base));
    const Result<Url> url = parse(c.input, base ? &base->value() : nullptr);
    // Stops at the first input that parses, since there is no error to compare then.
    ASSERT_FALSE(url.ok()) << c.input << " parsed as " << url->href();
    // The whole text is compared because users read it, so a new wording has to be changed here
    // too.
    EXPECT_EQ(url.error(), c.description) << c.input;
  }
}

TEST(UrlResolution, EndpointsAgainstDomain) {
  // Parsing already lowers the host's case and drops 443, the default port of https, so the
  // results below show neither.
  const Result<Url> domain = parse("https://Api.Example.com:443/v1/items?x=1#top");
  ASSERT_TRUE(domain.ok());
  EXPECT_EQ(domain->href(), "https://api.example.com/v1/items?x=1#top");
  // A relative path replaces what follows the last slash: "users" takes the place of "items" under
  // /v1/. An empty endpoint keeps path and query but loses the fragment. In the last case ".."
  // leaves /v1/, "." adds nothing, and "%2e%2E" counts as ".." and removes "x", which gives /up/y.
  const std::pair<const char*, const char*> cases[] = {
      {"/users", "https://api.example.com/users"},
      {"users", "https://api.example.com/v1/users"},
      {"", "https://api.example.com/v1/items?x=1"},
      {"?page=2", "https://api.example.com/v1/items?page=2"},
      {"//other.test:8080/a b", "https://other.test:8080/a%20b"},
      {"../up/./x/%2e%2E/y", "https://api.example.com/up/y"},
  };
  for (const auto& [endpoint, expected] : cases) {
    const Result<Url> url = parse(endpoint, &domain.value());
    ASSERT_TRUE(url.ok()) << endpoint << ": " << url.error();
    EXPECT_EQ(url->href(), expected) << endpoint;
  }
}

}  // namespace
}  // namespace tarnwick::url
