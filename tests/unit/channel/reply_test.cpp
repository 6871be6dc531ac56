// The answer protocol end to end on the host's side: what a call's answer becomes, and the
// pieces the page's bridge takes back, put together the way the bridge does.

#include "host/channel/reply.h"

#include <gtest/gtest.h>

#include <string>

#include "common/json/parse.h"

namespace tarnwick::channel {
namespace {

const json::Value* member(const json::Value& object, std::string_view key) {
  for (const json::Member& entry : object.as_object()) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

std::string string_of(const json::Value& object, std::string_view key) {
  const json::Value* found = member(object, key);
  return found != nullptr && found->is_string() ? found->as_string() : "<missing>";
}

// Every piece of a kept reply, asked for in order as the bridge asks.
std::string joined_pieces(const json::Value& reply) {
  const std::string id = string_of(reply, "kept");
  const json::Value* pieces = member(reply, "pieces");
  EXPECT_TRUE(pieces != nullptr && pieces->is_number());
  std::string joined;
  for (std::uint64_t index = 0; index < pieces->as_number().unsigned_value; ++index) {
    const std::optional<std::string> piece = piece_asked_for(id, static_cast<double>(index));
    EXPECT_TRUE(piece.has_value()) << index;
    if (piece) joined += *piece;
  }
  EXPECT_FALSE(piece_asked_for(id, 0).has_value()) << "the kept answer is forgotten once taken";
  return joined;
}

std::string big_body() {
  std::string body;
  while (body.size() < kept_answer_bytes + 100) body += "line \"quoted\" \\ \u00e9t\u00e9\n";
  return body;
}

TEST(Reply, SmallAnswersAndErrorsComeWhole) {
  EXPECT_EQ(reply_for(Answer(std::string(R"({"a":1})"))), R"({"ok":{"a":1}})");
  EXPECT_EQ(reply_for(Answer(error(std::string(kept_answer_bytes, 'x')))).size(), kept_answer_bytes + 12);
}

TEST(Reply, ALargeAnswersLongTextComesAsItIsBesideTheRest) {
  const std::string body = big_body();
  std::string answer = R"({"status":200,"headers":[["Content-Type","text/plain"]],"body":)";
  answer += "\"";
  for (char c : body) {
    if (c == '"' || c == '\\') answer += '\\';
    answer += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  answer += "\"}";
  auto reply = json::parse(reply_for(Answer(answer)));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(string_of(*reply, "text"), "body");
  const json::Value* rest = member(*reply, "rest");
  ASSERT_TRUE(rest != nullptr && rest->is_object());
  EXPECT_EQ(string_of(*rest, "body"), "");
  ASSERT_NE(member(*rest, "status"), nullptr);
  EXPECT_EQ(member(*rest, "status")->as_number().unsigned_value, 200u);
  EXPECT_TRUE(joined_pieces(*reply) == body);
}

TEST(Reply, ALargeAnswerWithoutOneLongTextComesAsItsJson) {
  std::string answer = "[";
  while (answer.size() < kept_answer_bytes) answer += R"({"id":"r","name":"n"},)";
  answer += "1]";
  auto reply = json::parse(reply_for(Answer(answer)));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(member(*reply, "text"), nullptr);
  EXPECT_TRUE(joined_pieces(*reply) == answer);
}

TEST(Reply, PiecesAskedOutOfRangeAreRefused) {
  auto reply = json::parse(reply_for(Answer("\"" + std::string(kept_answer_bytes, 'a') + "\"")));
  ASSERT_TRUE(reply) << reply.error();
  const std::string id = string_of(*reply, "kept");
  for (double index : {-1.0, 0.5, 1.0, 1e300}) EXPECT_FALSE(piece_asked_for(id, index).has_value()) << index;
  EXPECT_TRUE(piece_asked_for(id, 0).has_value());
}

}  // namespace
}  // namespace tarnwick::channel
