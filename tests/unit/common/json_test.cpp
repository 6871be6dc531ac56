/*
 * Pins down the exact error texts of the JSON parser, the values it builds, its nesting limit, and
 * the bytes the writer puts out in both styles. parse gives either a value or an error message, so
 * the tests check which one they hold before reading it. The writer is driven by calls in document
 * order, each key followed by its value and each begin matched by an end, and its text is read
 * after the outermost end.
 */
#include <gtest/gtest.h>

#include "common/json/parse.h"
#include "common/json/writer.h"

namespace tarnwick::json {
namespace {

// A text that must be refused and the whole message expected for it, position included.
struct BadJson {
  std::string text;
  std::string expected_error;
};

TEST(JsonParse, ReportsTheProblemWithLineAndColumn) {
  // The column is that of the offending character, counted from 1: in "[1 2]" the 2 is the fourth.
  // When the text ends too early it is the last character read, hence 0 for an empty text. A
  // number out of range is reported at its last character: in the case with 18 and 307 zeros, 7
  // characters come before the number and its 311 end at column 318.
  const BadJson cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   \n  ", "EOF while parsing a value at line 2 column 2"},
      {"[1, 2", "EOF while parsing a list at line 1 column 5"},
      {"{\"a\": 1", "EOF while parsing an object at line 1 column 7"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\": 1 \"b\": 2}", "expected `,` or `}` at line 1 column 9"},
      {"{1: 2}", "key must be a string at line 1 column 2"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"nul1", "expected ident at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e999", "number out of range at line 1 column 5"},
      {"2" + std::string(308, '0'), "number out of range at line 1 column 309"},
      {"[-0.5, 18" + std::string(307, '0') + ".0]", "number out of range at line 1 column 318"},
      {"\"a\\q\"", "invalid escape at line 1 column 4"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"[\n  1,\n  x]", "expected value at line 3 column 3"},
  };
  for (const BadJson& bad : cases) {
    auto parsed = parse(bad.text);
    ASSERT_FALSE(parsed) << bad.text;
    EXPECT_EQ(parsed.error(), bad.expected_error) << bad.text;
  }
}

TEST(JsonParse, ReadsTheLargestNumbersADoubleHolds) {
  // These lie just inside the range of a double, next to the 2e308 and 1.8e308 refused above. The
  // last one has an exponent of 309 but a value of about 1.798e308, so the range must be judged by
  // the value and not by the exponent alone.
  for (std::string text : {"1" + std::string(308, '0'), "179769313486231570" + std::string(291, '0') + ".5",
                           std::string("0.17976931348623157e309")}) {
    auto parsed = parse(text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->as_number().kind, Number::Kind::Float);
    EXPECT_GT(parsed->as_number().float_value, 1e307);
  }
}

TEST(JsonParse, KeepsOrderRepeatedKeysNumbersAndEscapes) {
  auto parsed = parse(R"( {"b": [1, -2, 2.5, 18446744073709551615, 1e2], "a": "\u00e9\ud83d\ude00\n", "b": null} )");
  ASSERT_TRUE(parsed) << parsed.error();
  const Object& members = parsed->as_object();
  // Both "b" members are kept, in their places; the parser does not merge repeated keys.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key, "b");
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[2].key, "b");
  EXPECT_EQ(members[1].value.as_string(), "\xC3\xA9\xF0\x9F\x98\x80\n");
  const Array& numbers = members[0].value.as_array();
  // The kind follows from how the number is written: 1 is Unsigned and -2 is signed, but 1e2 is
  // Float although its value is whole. 18446744073709551615 is the largest value 64 unsigned bits
  // hold.
  EXPECT_EQ(numbers[0].as_number().kind, Number::Kind::Unsigned);
  EXPECT_EQ(numbers[1].as_number().signed_value, -2);
  EXPECT_EQ(numbers[2].as_number().float_value, 2.5);
  EXPECT_EQ(numbers[3].as_number().unsigned_value, 18446744073709551615u);
  EXPECT_EQ(numbers[4].as_number().kind, Number::Kind::Float);
}

TEST(JsonParse, RefusesNestingBeyondTheLimit) {
  // Exactly max_depth open arrays are accepted and one more is refused.
  std::string deep_ok(max_depth, '[');
  deep_ok += std::string(max_depth, ']');
  EXPECT_TRUE(parse(deep_ok));
  std::string too_deep(max_depth + 1, '[');
  too_deep += std::string(max_depth + 1, ']');
  auto parsed = parse(too_deep);
  ASSERT_FALSE(parsed);
  // rfind with position 0 tests for a prefix, so the line and column after it are left open.
  EXPECT_EQ(parsed.error().rfind("recursion limit exceeded", 0), 0u);
}

TEST(JsonWriter, PrettyFormMatchesTheFilesByteForByte) {
  Writer out(Writer::Style::Pretty);
  out.begin_object();
  out.key("list");
  out.begin_array();
  out.begin_object();
  out.key("k");
  // Quote, backslash and characters below 0x20 are escaped; 0x7f and é pass through as they are.
  // The blank after \x1f is needed, as C++ would otherwise read the "de" of "del" as further hex
  // digits.
  out.string("quote\" back\\ tab\t ctl\x01 \x1f del\x7f é");
  out.key("on");
  out.boolean(true);
  out.end_object();
  out.end_array();
  out.key("empty");
  out.begin_array();
  out.end_array();
  out.key("none");
  out.begin_object();
  out.end_object();
  out.end_object();
  // Empty arrays and objects stay on one line, and no newline follows the last brace.
  EXPECT_EQ(out.text(),
            "{\n"
            "  \"list\": [\n"
            "    {\n"
            "      \"k\": \"quote\\\" back\\\\ tab\\t ctl\\u0001 \\u001f del\x7f \xC3\xA9\",\n"
            "      \"on\": true\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"none\": {}\n"
            "}");
}

TEST(JsonWriter, CompactFormHasNoBlanks) {
  // Compact is the default style. Commas and colons come from the writer, never from the caller.
  Writer out;
  out.begin_array();
  out.number(std::uint64_t{200});
  out.string("a b");
  out.null();
  out.begin_object();
  out.key("x");
  out.number(std::int64_t{-1});
  out.end_object();
  out.end_array();
  EXPECT_EQ(out.text(), R"([200,"a b",null,{"x":-1}])");
}

}  // namespace
}  // namespace tarnwick::json
