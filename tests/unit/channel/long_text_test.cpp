#include "host/channel/long_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::channel {
namespace {

const std::string long_run(200, 'x');

TEST(LongText, TheLongMemberIsTakenOutUnescapedAndTheRestKeepsItsPlace) {
  // Every kind of escape, so the text is unescaped where it stands and ends shorter.
  std::string answer = R"({"status":200,"bo\u0064y":")" + long_run +
                       R"( \" \\ \/ \b\f\n\r\t \u0000 \u00e9 é \ud83d\ude00 end","headers":[["a","b"]]})";
  const std::optional<SplitAnswer> split = split_long_text(answer);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->member, "body");
  EXPECT_EQ(split->text, long_run + " \" \\ / \b\f\n\r\t " + std::string(1, '\0') + " \u00e9 é \U0001F600 end");
  EXPECT_EQ(split->rest, R"({"status":200,"bo\u0064y":"","headers":[["a","b"]]})");
}

TEST(LongText, AnswersWithoutOneLongMemberStayJson) {
  for (const std::string& kept : {
           "[\"" + long_run + "\"]",                                         // not an object
           R"({"outer":{"inner":")" + long_run + R"("}})",                  // not a member of the top
           R"({"a":")" + long_run + R"(","b":")" + long_run + R"("})",      // no member is half of it
           R"({"body":")" + long_run + R"(","body":"short"})",              // the page keeps the last
           R"({"body":")" + long_run + R"(",})",                            // not JSON
           std::string(R"({"empty":""})"),
       }) {
    std::string answer = kept;
    EXPECT_FALSE(split_long_text(answer)) << kept;
    EXPECT_EQ(answer, kept);
  }
}

}  // namespace
}  // namespace tarnwick::channel
