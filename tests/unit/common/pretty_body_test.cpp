#include <gtest/gtest.h>

#include "common/json/parse.h"
#include "common/json/pretty_response_body.h"

namespace tarnwick::json {
namespace {

TEST(PrettyBody, LayoutKeyOrderAndRepeatedKeys) {
  EXPECT_EQ(pretty_response_body(" {\"b\": [1, {}], \"a\": {\"z\": true, \"Z\": null, \"z\": false}, \"c\": []} \n"),
            "{\n"
            "  \"a\": {\n"
            "    \"Z\": null,\n"
            "    \"z\": false\n"
            "  },\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {}\n"
            "  ],\n"
            "  \"c\": []\n"
            "}");
}

TEST(PrettyBody, StringsGetMinimalEscapes) {
  EXPECT_EQ(pretty_response_body(R"(["\u00e9\/\u0001\b\f\n\r\t\"\\"])"), "[\n  \"\xC3\xA9/\\u0001\\b\\f\\n\\r\\t\\\"\\\\\"\n]");
}

TEST(PrettyBody, Numbers) {
  const std::pair<std::string, std::string> cases[] = {
      {"2.50", "2.5"},
      {"1.0", "1.0"},
      {"0.0", "0.0"},
      {"-0", "-0.0"},
      {"1e-7", "1e-7"},
      {"0.00001", "0.00001"},
      {"1e16", "1e16"},
      {"9999999999999998.0", "9999999999999998.0"},
      {"1.5e300", "1.5e300"},
      {"123.456e-10", "1.23456e-8"},
      {"1e2", "100.0"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"0.1", "0.1"},
  };
  for (const auto& [body, shown] : cases) EXPECT_EQ(pretty_response_body(body), shown) << body;
}

TEST(PrettyBody, NotJsonIsShownAsReceived) {
  for (std::string body : {"", "<html></html>", "{\"a\": 1} trailing", "{\"a\": 1}{}", "plain text", "1e999"}) {
    EXPECT_EQ(pretty_response_body(body), std::nullopt) << body;
  }
  std::string deepest = std::string(max_depth, '[') + std::string(max_depth, ']');
  EXPECT_TRUE(pretty_response_body(deepest).has_value());
  EXPECT_EQ(pretty_response_body("[" + deepest + "]"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::json
