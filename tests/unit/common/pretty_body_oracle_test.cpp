// The printer must show exactly what the plain tree printer (the fuzz targets' oracle) shows,
// for every body.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/json/parse.h"
#include "common/json/pretty_response_body.h"
#include "common/text/shortest_double.h"
#include "json_support.h"

namespace tarnwick::json {
namespace {

// True when the body was JSON (both printers printed it).
bool expect_same_as_tree_printer(const std::string& body) {
  std::optional<std::string> expected = fuzz::pretty_tree(body);
  EXPECT_EQ(pretty_response_body(body), expected) << body;
  return expected.has_value();
}

TEST(PrettyBodyFast, MatchesTheTreePrinterOnHandPickedBodies) {
  const std::string deepest_arrays = std::string(max_depth, '[') + std::string(max_depth, ']');
  std::string deepest_objects;
  for (int i = 0; i < max_depth; ++i) deepest_objects += "{\"k\":";
  deepest_objects += "1" + std::string(max_depth, '}');
  const std::string bodies[] = {
      // layout, key order, repeated keys (last wins), escaped keys sorted by their text
      " {\"b\": [1, {}], \"a\": {\"z\": true, \"Z\": null, \"z\": false}, \"c\": []} \n",
      R"({"\u0062": 1, "a": 2, "b": 3, "\u00e9": 4, "\u0000": 5, "": 6})",
      R"({"é": 1, "e": 2, "z": {"y": [], "x": {}}})",
      // strings
      R"(["\u00e9\/\u0001\b\f\n\r\t\"\\", "\ud83d\ude00", "plain é ü 漢", "\u001f"])",
      // numbers: integers, floats, exponents, edges of 64 bits, subnormals, long digits
      "[2.50, 1.0, 0.0, -0, -0.0, 0e10, 1e-7, 0.00001, 0.000001, 1e16, 1e15, 123456789012345678,"
      " 9999999999999998.0, 1.5e300, 123.456e-10, 1e2, 1E+2, 18446744073709551615, 18446744073709551616,"
      " -9223372036854775808, -9223372036854775809, 0.1, 0.1000000000000000055511151231257827, 5e-324,"
      " 2.2250738585072014e-308, 1.7976931348623157e308, 1e-400, 3.141592653589793, 1234567890.0987654321,"
      " 100000000000000000000000, 0.30000000000000004, 1e307, 9.999999999999999e307, 1e-307, 1e-308]",
      "true", "null", "\"x\"", "0", "-1", "[]", "{}", "  [ ]  ",
      deepest_arrays, deepest_objects,
      // not one JSON value
      "", " ", "<html></html>", "{\"a\": 1} trailing", "{\"a\": 1}{}", "plain text", "1e999", "-1e400", "[1,]",
      "{\"a\":1,}", "[01]", "[-]", "[1.]", "[1e]", "[.5]", "[+1]", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"",
      "\"\\ud800\\u0041\"", "\"\\u12\"", "\"a\tb\"", "\"open", "[1 2]", "{\"a\" 1}", "{1: 2}", "nul", "tru",
      "[" + deepest_arrays + "]", "{\"k\":" + deepest_objects + "}", "[1]\x01",
  };
  for (const std::string& body : bodies) expect_same_as_tree_printer(body);
}

// Random documents: nested values with repeated and escaped keys and numbers of every form.
class DocumentMaker {
 public:
  explicit DocumentMaker(unsigned seed) : random_(seed) {}

  std::string value(int depth) {
    switch (pick(depth > 6 ? 5 : 8)) {
      case 0: return "null";
      case 1: return pick(2) ? "true" : "false";
      case 2: case 3: return number();
      case 4: return string();
      case 5: case 6: return array(depth);
      default: return object(depth);
    }
  }

 private:
  unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }

  std::string digits(unsigned count) {
    std::string out;
    for (unsigned i = 0; i < count; ++i) out += static_cast<char>('0' + pick(10));
    return out;
  }

  std::string number() {
    std::string out = pick(3) == 0 ? "-" : "";
    std::string whole = digits(1 + pick(22));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    out += whole;
    if (pick(2)) out += "." + digits(1 + pick(20));
    if (pick(3) == 0) out += std::string(pick(2) ? "e" : "E") + (pick(2) ? "-" : "+") + std::to_string(pick(312));
    if (pick(20) == 0) {
      double bits_value = 0;
      std::uint64_t bits = (static_cast<std::uint64_t>(random_()) << 32) | random_();
      std::memcpy(&bits_value, &bits, sizeof bits);
      if (std::isfinite(bits_value)) out = std::to_string(bits_value);
    }
    return out;
  }

  std::string string() {
    static const char* const pieces[] = {"a", "b", "A", "é", "\\u00e9", "\\n", "\\\"", "\\\\", "\\/",
                                         "\\ud83d\\ude00", "\\u0007", " ", "漢", "\\t"};
    std::string out = "\"";
    unsigned count = pick(4);
    for (unsigned i = 0; i < count; ++i) out += pieces[pick(std::size(pieces))];
    return out + "\"";
  }

  std::string array(int depth) {
    std::string out = "[";
    unsigned count = pick(5);
    for (unsigned i = 0; i < count; ++i) out += (i ? ", " : "") + value(depth + 1);
    return out + "]";
  }

  std::string object(int depth) {
    std::string out = "{";
    unsigned count = pick(6);
    for (unsigned i = 0; i < count; ++i) out += std::string(i ? ",\n " : "") + string() + ": " + value(depth + 1);
    return out + "}";
  }

  std::mt19937 random_;
};

TEST(PrettyBodyFast, MatchesTheTreePrinterOnRandomDocuments) {
  DocumentMaker maker(20261215);
  int printed = 0;
  for (int round = 0; round < 3000; ++round) printed += expect_same_as_tree_printer(maker.value(0)) ? 1 : 0;
  // Now and then a number overflows and the whole document is no JSON; most must print.
  EXPECT_GT(printed, 2000);
}

// The page hands long numbers to the browser, whose text has its own layout
// ("1.2345678901234568e+21", "5e-324"); the printer must take the digits from any layout.
std::string shortest_in_scientific_layout(std::string_view number) {
  return text::shortest_scientific(std::strtod(std::string(number).c_str(), nullptr));
}

TEST(PrettyBodyFast, TakesTheShortestDigitsFromTheHookInAnyLayout) {
  const std::string numbers =
      "[123456789012345678, 0.1000000000000000055511151231257827, 5e-324, 2.2250738585072014e-308,"
      " 1.7976931348623157e308, 1e-400, -1e-400, 3.14159265358979323, 1234567890.0987654321, 1e307,"
      " 100000000000000000000000, 0.30000000000000004, 9999999999999998.0, -18446744073709551616.5]";
  EXPECT_EQ(pretty_response_body(numbers, &shortest_in_scientific_layout), fuzz::pretty_tree(numbers));
  DocumentMaker maker(5);
  for (int round = 0; round < 500; ++round) {
    std::string body = maker.value(0);
    EXPECT_EQ(pretty_response_body(body, &shortest_in_scientific_layout), fuzz::pretty_tree(body)) << body;
  }
}

// The start is handed over once, as whole lines of the text that is then printed, and not
// at all when the text is shorter or the body is no JSON.
TEST(PrettyBodyFast, HandsOverTheFirstWholeLinesOnce) {
  std::string body = "{\"items\":[";
  for (int item = 0; item < 200; ++item) body += (item > 0 ? "," : "") + std::string("{\"b\":1.5,\"a\":\"x\"}");
  body += "]}";
  struct Case {
    std::string body;
    std::size_t bytes;
    bool handed_over;
  };
  const std::vector<Case> cases = {{body, 100, true}, {body, 1, true}, {body, 1 << 20, false},
                                   {body + ",", 100, false}, {"\"one line\"", 1, false}};
  for (const Case& test : cases) {
    std::vector<std::string> starts;
    const PrettyStart start{test.bytes, [&starts](std::string_view text) { starts.emplace_back(text); }};
    const std::optional<std::string> pretty = pretty_response_body(test.body, nullptr, SIZE_MAX, &start);
    EXPECT_EQ(pretty, fuzz::pretty_tree(test.body)) << test.bytes;
    ASSERT_EQ(starts.size(), test.handed_over ? 1u : 0u) << test.bytes;
    if (!test.handed_over) continue;
    EXPECT_GE(starts[0].size(), test.bytes);
    EXPECT_EQ(pretty->compare(0, starts[0].size() + 1, starts[0] + "\n"), 0) << starts[0];
  }
}

}  // namespace
}  // namespace tarnwick::json
