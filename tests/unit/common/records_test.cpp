/*
 * Runs JSON text through the parser and the record readers, comparing either success or the exact
 * error text, then checks the writer in the other direction. A reader gets both the parsed value
 * and the text it came from; the text is what lets an error name a line and column, and a value
 * read without it yields the same message with no position. The writing tests pin field order and
 * require that a record given up by move produces the same bytes as one that is merely borrowed.
 */
#include <gtest/gtest.h>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "common/records/write.h"

namespace tarnwick::records {
namespace {

// Folds three outcomes into one string, so a table row can state its expectation as plain text. A
// parse failure gets its own prefix and cannot be mistaken for a reader's error.
template <class Read>
std::string read_error(const std::string& text, Read read) {
  auto parsed = json::parse(text);
  if (!parsed) return "parse failed: " + parsed.error();
  auto result = read(*parsed, text);
  return result ? std::string("ok") : result.error();
}

TEST(RecordReading, FollowsOneRuleSet) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Columns count from 1 and mark where reading stopped. In ["a","b"] column 9 is the closing
  // bracket, where the third element was due; with a fourth element, column 15 is that element. A
  // wrong scalar is reported at its last character (null ends at 11), a wrong sequence just before
  // its bracket (7). Unknown keys are skipped, so "Key" surfaces as a missing `key`.
  const Case cases[] = {
      {R"({"key":"a","value":"b","enabled":true,"extra":[1,2,{"x":null}]})", "ok"},
      {R"(["a","b",false])", "ok"},
      {R"(["a","b"])", "invalid length 2, expected struct RequestHeader with 3 elements at line 1 column 9"},
      {R"(["a","b",true,1])", "trailing characters at line 1 column 15"},
      {R"({"key":"a","value":"b"})", "missing field `enabled` at line 1 column 23"},
      {R"({"enabled":true})", "missing field `key` at line 1 column 16"},
      {R"({"key":"a","key":"b","value":"c","enabled":true})", "duplicate field `key` at line 1 column 16"},
      {R"({"key":"a","value":"b","enabled":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 39"},
      {R"({"key":5,"value":"b","enabled":true})", "invalid type: integer `5`, expected a string at line 1 column 8"},
      {R"({"key":null,"value":"b","enabled":true})", "invalid type: null, expected a string at line 1 column 11"},
      {R"({"key":[],"value":"b","enabled":true})", "invalid type: sequence, expected a string at line 1 column 7"},
      {R"({"key":1.5,"value":"b","enabled":true})", "invalid type: floating point `1.5`, expected a string at line 1 column 10"},
      {R"({"Key":"a","value":"b","enabled":true})", "missing field `key` at line 1 column 38"},
      {R"("row")", "invalid type: string \"row\", expected struct RequestHeader at line 1 column 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_error(c.text, read_request_header), c.expected) << c.text;
  }
}

TEST(RecordReading, TopLevelFormsOfTheFiles) {
  // Column 0 follows the same rule: the position just before an opening bracket that starts the
  // text.
  EXPECT_EQ(read_error("{}", read_project_list), "invalid type: map, expected a sequence at line 1 column 0");
  EXPECT_EQ(read_error("[]", read_headers_file), "invalid type: sequence, expected a map at line 1 column 0");
  EXPECT_EQ(read_error(R"([["/a"], {"path": "/b", "name": 1}])", read_project_list), "ok");
  EXPECT_EQ(read_error(R"([{"id":"1","name":"n","method":"GET","domain":"d","endpoint":"e"}])", read_request_list),
            "missing field `body` at line 1 column 65");

  // A repeated key in the headers map replaces the earlier entry, whereas a repeated field inside
  // a record is an error.
  std::string later_wins = R"({"a": [], "a": [["k","v",true]]})";
  auto parsed = json::parse(later_wins);
  ASSERT_TRUE(parsed);
  auto headers = read_headers_file(*parsed, later_wins);
  ASSERT_TRUE(headers) << headers.error();
  ASSERT_EQ(headers->at("a").size(), 1u);
  EXPECT_EQ(headers->at("a")[0], (RequestHeader{"k", "v", true}));
}

TEST(RecordReading, ArgumentValuesCarryNoPosition) {
  auto parsed = json::parse("7");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(read_string(*parsed, std::nullopt).error(), "invalid type: integer `7`, expected a string");
}

TEST(RecordWriting, CompactWithKeysInFieldOrder) {
  HttpResponse response{"GET", 404, "Not Found", "http://127.0.0.1/", {{"content-type", "text/plain"}}, "no"};
  EXPECT_EQ(to_compact_json(response),
            R"({"method":"GET","status":404,"statusText":"Not Found","url":"http://127.0.0.1/",)"
            R"("headers":[{"name":"content-type","value":"text/plain"}],"body":"no"})");
  StoredRequest stored{{"request-1", "n", "POST", "d", "e", "b"}, {{"k", "v", false}}};
  EXPECT_EQ(to_compact_json(stored),
            R"({"id":"request-1","name":"n","method":"POST","domain":"d","endpoint":"e","body":"b",)"
            R"("headers":[{"key":"k","value":"v","enabled":false}]})");
}

TEST(RecordWriting, AConsumedRecordWritesTheSameText) {
  // A body of several megabytes is written in steps, its pages handed back behind it:
  // escapes and multi-byte characters land on every side of a step's edge.
  std::string body;
  // In UTF-8 this is eleven bytes, a length sharing no factor with a power of two, so edges spaced
  // by a power of two drift through all its positions.
  const std::string pattern = "ab\"\\\n\x01\u00e9\u6771";
  while (body.size() < (std::size_t{3} << 20) + 7) body += pattern;
  HttpResponse response{"GET", 200, "OK", "http://127.0.0.1/", {{"a", "b"}}, body};
  // The borrowed form has to run first: it leaves the record whole, while the move below gives the
  // body up.
  const std::string borrowed = to_compact_json(response);
  EXPECT_EQ(response.body, body);
  const std::string consumed = to_compact_json(std::move(response));
  // Compared as a bool so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(consumed == borrowed);
  EXPECT_GT(consumed.size(), body.size());
}

}  // namespace
}  // namespace tarnwick::records
