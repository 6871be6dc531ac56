#include "host/channel/answer_store.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/utf8.h"

namespace tarnwick::channel {
namespace {

// Characters of one to four bytes, so that some character straddles every piece edge at
// one shift or another.
std::string text_of_mixed_characters(std::size_t shift) {
  std::string text(shift, 'x');
  while (text.size() < 2 * answer_piece_bytes + 100) text += "ab\u00e9\u6771\U0001F600";
  return text;
}

TEST(AnswerStore, PiecesHoldWholeCharactersAndJoinToTheText) {
  for (std::size_t shift = 0; shift < 11; ++shift) {
    const std::string text = text_of_mixed_characters(shift);
    const KeptAnswer kept = keep_answer(text);
    ASSERT_EQ(kept.pieces, 3u) << shift;
    std::string joined;
    for (std::size_t index = 0; index < kept.pieces; ++index) {
      const std::optional<std::string> piece = take_answer_piece(kept.id, index);
      ASSERT_TRUE(piece.has_value()) << shift << " " << index;
      EXPECT_LE(piece->size(), answer_piece_bytes);
      EXPECT_TRUE(text::is_valid_utf8(*piece)) << shift << " " << index;
      joined += *piece;
    }
    EXPECT_TRUE(joined == text) << shift;
  }
}

TEST(AnswerStore, PiecesAreTakenOnceEachInOrderThenForgotten) {
  const KeptAnswer kept = keep_answer(std::string(answer_piece_bytes + 1, '7'));
  ASSERT_EQ(kept.pieces, 2u);
  EXPECT_FALSE(take_answer_piece(kept.id, 1).has_value());
  EXPECT_EQ(take_answer_piece(kept.id, 0)->size(), answer_piece_bytes);
  EXPECT_FALSE(take_answer_piece(kept.id, 0).has_value());
  EXPECT_EQ(take_answer_piece(kept.id, 1), "7");
  EXPECT_FALSE(take_answer_piece(kept.id, 1).has_value());
  EXPECT_FALSE(take_answer_piece("not-kept", 0).has_value());

  const KeptAnswer small = keep_answer("[1]");
  EXPECT_EQ(small.pieces, 1u);
  EXPECT_EQ(take_answer_piece(small.id, 0), "[1]");
}

}  // namespace
}  // namespace tarnwick::channel
