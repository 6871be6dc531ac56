// The texts behind the editor's helpers: query and form pairs, Basic credentials, the
// multipart description and the JSON body's check and layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/format_document.h"
#include "common/text/base64.h"
#include "common/text/multipart_description.h"
#include "common/text/query_string.h"

namespace tarnwick::text {
namespace {

TEST(QueryPairs, ReadAndWrittenBackByteForByte) {
  for (std::string_view query : {"", "a=1", "a=1&a=2&a=3", "flag", "flag=", "a=&b", "&", "a&&b", "=x", "==",
                                 "q=%7B%7D&x=%zz&y=%", "page={{page}}&{{name}}={{value}}", "a+b=c+d", "k=v=w",
                                 "%E2%9C%93=%FF", "path=/a/b:c?d@e", "trailing&"}) {
    EXPECT_EQ(join_pairs(split_pairs(query)), query) << query;
  }
}

TEST(QueryPairs, SplitAtTheFirstEqualsSign) {
  EXPECT_EQ(split_pairs("a=1&flag&b=x=y&"),
            (std::vector<RawPair>{{"a", "1", true}, {"flag", "", false}, {"b", "x=y", true}, {"", "", false}}));
}

TEST(QueryPairs, DecodedForShowing) {
  struct Case {
    std::string_view raw, shown;
  };
  for (const Case& c : std::vector<Case>{{"Ana%20Lima", "Ana Lima"}, {"a+b", "a b"}, {"a%2Bb", "a+b"},
                                         {"%E2%9C%93", "\u2713"}, {"100%", "100%"}, {"%zz%4", "%zz%4"},
                                         {"{{token}}", "{{token}}"}}) {
    EXPECT_EQ(decode_component(c.raw), c.shown) << c.raw;
  }
}

TEST(QueryPairs, EncodedSoTheyReadBackAsTyped) {
  struct Case {
    std::string_view typed, query, form;
  };
  for (const Case& c : std::vector<Case>{
           {"Ana Lima", "Ana%20Lima", "Ana+Lima"},
           {"a&b=c+d#e", "a%26b%3Dc%2Bd%23e", "a%26b%3Dc%2Bd%23e"},
           {"/path:8080?x@y", "/path:8080?x@y", "%2Fpath%3A8080%3Fx%40y"},
           {"100%", "100%25", "100%25"},
           {"\"<'>", "%22%3C%27%3E", "%22%3C%27%3E"},
           {"\u2713", "%E2%9C%93", "%E2%9C%93"},
           {"{{base url}}/x y", "{{base url}}/x%20y", "{{base url}}%2Fx+y"},
           {"{{unclosed x", "{{unclosed%20x", "%7B%7Bunclosed+x"},
           {"-._~AZaz09", "-._~AZaz09", "-._~AZaz09"},
       }) {
    EXPECT_EQ(encode_query_component(c.typed), c.query) << c.typed;
    EXPECT_EQ(encode_form_component(c.typed), c.form) << c.typed;
    EXPECT_EQ(decode_component(encode_query_component(c.typed)), c.typed) << c.typed;
  }
}

TEST(Endpoint, QueryReplacedAroundPathAndFragment) {
  EXPECT_EQ(with_query("/users/{{id}}?a=1#top", {{"b", "2", true}}), "/users/{{id}}?b=2#top");
  EXPECT_EQ(with_query("/users/{{id}}", {{"a", "1", true}, {"flag", "", false}}), "/users/{{id}}?a=1&flag");
  EXPECT_EQ(with_query("/x?a=1", {}), "/x");
  EXPECT_EQ(with_query("", {{"a", "", true}}), "?a=");
  EndpointParts parts = split_endpoint("/p#f?not-a-query");
  EXPECT_EQ(parts.path, "/p");
  EXPECT_FALSE(parts.query.has_value());
  EXPECT_EQ(parts.fragment, "#f?not-a-query");
}

TEST(Base64, TheBasicCredentialsOfTheWorkedExample) {
  EXPECT_EQ(base64_encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(base64_decode("QWxhZGRpbjpvcGVuIHNlc2FtZQ=="), "Aladdin:open sesame");
  EXPECT_EQ(base64_decode("dGVzdDoxMjPCow=="), "test:123\u00a3");
  for (std::string_view bytes : {"", "a", "ab", "abc", "abcd", "\xff\x00\x01"}) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), std::string(bytes));
  }
  for (std::string_view broken : {"abc", "ab=c", "a===", "=abc", "ab!d", "QQ==QQ=="}) {
    EXPECT_FALSE(base64_decode(broken).has_value()) << broken;
  }
}

TEST(MultipartDescription, PartsReadBackAsWritten) {
  std::vector<FormPart> parts{{"caption", "Me at the lake", false},
                              {"avatar", "images/a b.png", true},
                              {"note", "two\nlines\r\nand a \\ backslash", false},
                              {"literal", "@not-a-file", false},
                              {"a=b", "", false},
                              {"", "{{value}}", false}};
  std::string written = write_form_parts(parts);
  EXPECT_EQ(written,
            "caption=Me at the lake\navatar=@images/a b.png\nnote=two\\nlines\\r\\nand a \\\\ backslash\n"
            "literal=\\@not-a-file\na\\=b=\n={{value}}");
  EXPECT_EQ(read_form_parts(written), parts);
}

TEST(MultipartDescription, HandWrittenLinesAreRead) {
  EXPECT_EQ(read_form_parts("a=1\r\n\n  \nfile=@x.bin\nname-only\n"),
            (std::vector<FormPart>{{"a", "1", false}, {"file", "x.bin", true}, {"name-only", "", false}}));
}

TEST(JsonBody, CheckedWithWhereTheFaultIs) {
  EXPECT_TRUE(json::check_document(" {\"a\": [1, 2]} "));
  Status failed = json::check_document("{\n  \"a\": [1, 2,]\n}");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "trailing comma at line 2 column 14");
}

TEST(JsonBody, LaidOutKeepingOrderRepeatsNumbersAndEscapes) {
  Result<std::string> formatted = json::format_document(R"({"b":1.50,"a":[],"b":"\u00e9\n","c":{"{{k}}":1e3}})");
  ASSERT_TRUE(formatted);
  EXPECT_EQ(formatted.value(),
            "{\n  \"b\": 1.50,\n  \"a\": [],\n  \"b\": \"\\u00e9\\n\",\n  \"c\": {\n    \"{{k}}\": 1e3\n  }\n}");
  EXPECT_FALSE(json::format_document("{\"a\":}"));
}

}  // namespace
}  // namespace tarnwick::text
