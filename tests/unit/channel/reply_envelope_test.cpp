#include "host/channel/reply.h"

#include <gtest/gtest.h>

namespace tarnwick::channel {
namespace {

TEST(ReplyEnvelope, ResultTravelsAsItsJsonAndErrorsAsAString) {
  EXPECT_EQ(reply_envelope(Answer(std::string("[]"))), R"({"ok":[]})");
  EXPECT_EQ(reply_envelope(Answer(std::string("null"))), R"({"ok":null})");
  EXPECT_EQ(reply_envelope(Answer(std::string(R"({"path":"/p","name":"p"})"))), R"({"ok":{"path":"/p","name":"p"}})");
  EXPECT_EQ(reply_envelope(Answer(error("Command x not found"))), R"({"error":"Command x not found"})");
  EXPECT_EQ(reply_envelope(Answer(error("quote \" backslash \\ line\nend – ü"))),
            "{\"error\":\"quote \\\" backslash \\\\ line\\nend – ü\"}");
  EXPECT_EQ(kept_envelope(KeptAnswer{"f00d", 3}), R"({"kept":"f00d","pieces":3})");
  EXPECT_EQ(kept_envelope(KeptAnswer{"f00d", 2}, LongTextPlace{"b\"dy", R"({"status":200,"b\"dy":""})"}),
            R"({"kept":"f00d","pieces":2,"text":"b\"dy","rest":{"status":200,"b\"dy":""}})");
}

}  // namespace
}  // namespace tarnwick::channel
