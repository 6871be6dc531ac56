// Punycode encoding, used for labels holding ideographs newer than the system's ICU.

#include <gtest/gtest.h>

#include "host/http/url/punycode.h"

namespace tarnwick::url::detail {
namespace {

TEST(Punycode, EncodesKnownLabels) {
  const std::pair<std::u32string, std::string> cases[] = {
      {U"b\u00FCcher", "bcher-kva"},
      {U"\u00DF", "zca"},
      {U"\u65E5\u672C\u8A9E", "wgv71a119e"},
      // The Arabic sample of RFC 3492.
      {U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
       U"\u0628\u064A\u061F",
       "egbpdaj6bu4bxfgehfvwxn"},
      {U"\U000323B09", "9-ry94a"},
  };
  for (const auto& [label, expected] : cases) {
    const auto encoded = punycode_encode(label);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, expected);
  }
}

}  // namespace
}  // namespace tarnwick::url::detail
