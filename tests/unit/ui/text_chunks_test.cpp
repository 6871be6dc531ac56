// Cutting the response view's text into chunks and the chunks into parts.
#include "ui/screens/text_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

// The chunks, with a line feed after each that ends at a line break, give back the text.
std::string joined(std::string_view text, const std::vector<TextChunk>& chunks) {
  std::string whole;
  for (const TextChunk& chunk : chunks) {
    whole += text.substr(chunk.byte_begin, chunk.byte_end - chunk.byte_begin);
    if (chunk.ends_at_line_break) whole += '\n';
  }
  return whole;
}

TEST(TextChunks, GiveBackTheWholeTextAndCountWrappedRows) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"short lines", "ab\ncd\nef\ngh\n"},
      {"one long line", std::string(25, 'x')},
      {"blank lines at a cut", "abcd\n\n\n\nefgh"},
      {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n"},
      {"a four-byte character is never split", "abc\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
  };
  for (const Case& test : cases) {
    const std::vector<TextChunk> chunks = plan_text_chunks(test.text, TextBytes::Utf8, 4, 6);
    EXPECT_EQ(joined(test.text, chunks), test.text) << test.name;
    for (const TextChunk& chunk : chunks) EXPECT_LE(chunk.end - chunk.begin, 7u) << test.name;
  }
  // 25 characters on rows of 4 columns take 7 rows, whatever the chunks.
  std::size_t rows = 0;
  for (const TextChunk& chunk : plan_text_chunks(std::string(25, 'x'), TextBytes::Utf8, 4, 100)) rows += chunk.rows;
  EXPECT_EQ(rows, 7u);
}

// The first chunk is cut where it is in the whole text once a start of whole lines holds
// three bytes for each code unit of a chunk and two more: the worker sends the first screen
// from such a start while the rest is printing.
TEST(TextChunks, TheFirstChunkOfAStartIsTheFirstChunkOfTheWholeText) {
  const std::size_t chunk_units = 12;
  const std::size_t start_bytes = 3 * (chunk_units + 2);
  const std::vector<std::string> texts = {
      "short\nlines\nof\ntext\nthat\ngo\non\nand\non\nand\non\nto\nthe\nend\nhere\n",
      std::string(60, 'x') + "\nrest",
      // A line of three-byte letters: the fewest code units for the bytes.
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\n-",
      // A surrogate pair across the chunk's end.
      "abcdefghijk\xF0\x9F\x98\x80" + std::string(40, 'y') + "\n-",
  };
  for (const std::string& text : texts) {
    const std::size_t line_end = text.find('\n', start_bytes);
    ASSERT_NE(line_end, std::string::npos) << text;
    const std::string_view start = std::string_view(text).substr(0, line_end);
    const std::vector<TextChunk> whole = plan_text_chunks(text, TextBytes::Utf8, 5, chunk_units);
    const std::vector<TextChunk> first = plan_text_chunks(start, TextBytes::Utf8, 5, chunk_units);
    ASSERT_GE(first.size(), 2u) << text;
    EXPECT_EQ(first[0].begin, whole[0].begin) << text;
    EXPECT_EQ(first[0].end, whole[0].end) << text;
    EXPECT_EQ(first[0].byte_end, whole[0].byte_end) << text;
    EXPECT_EQ(first[0].rows, whole[0].rows) << text;
    EXPECT_EQ(first[0].ends_at_line_break, whole[0].ends_at_line_break) << text;
  }
}

TEST(TextParts, HoldAtMostTheRowsGivenAndCoverEveryChunkInOrder) {
  // Lines of one row each, ten lines a chunk.
  std::string text;
  for (int line = 0; line < 95; ++line) text += "line\n";
  const std::vector<TextChunk> chunks = plan_text_chunks(text, TextBytes::Utf8, 80, 50);
  ASSERT_EQ(chunks.size(), 10u);

  const std::vector<TextPart> parts = plan_text_parts(chunks, 35);
  ASSERT_EQ(parts.size(), 4u);
  std::size_t next = 0;
  for (const TextPart& part : parts) {
    EXPECT_EQ(part.first_chunk, next);
    std::size_t rows = 0;
    for (std::size_t at = part.first_chunk; at < part.end_chunk; ++at) rows += chunks[at].rows;
    EXPECT_LE(rows, 35u);
    next = part.end_chunk;
  }
  EXPECT_EQ(next, chunks.size());

  EXPECT_EQ(plan_text_parts(chunks, 1000).size(), 1u);
  // A chunk longer than a part is a part of its own, never dropped or split.
  EXPECT_EQ(plan_text_parts(chunks, 3).size(), chunks.size());
  EXPECT_TRUE(plan_text_parts({}, 10).empty());
}

}  // namespace
}  // namespace tarnwick::ui
