#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/text/latin1.h"
#include "common/text/trim.h"
#include "common/text/utf8.h"

namespace tarnwick::text {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space(" \t\n Get user \r\n"), "Get user");
  EXPECT_EQ(trim_white_space("\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8\xC2\x85"), "x");  // NBSP, ideographic, LS, NEL
  EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // zero-width space is not white space
  EXPECT_EQ(trim_white_space("   "), "");
  EXPECT_EQ(trim_white_space("caf\xC3\xA9 "), "caf\xC3\xA9");
}

TEST(Utf8, ValidatesAndRepairs) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF0\x9F\x98"));      // cut short
  EXPECT_EQ(to_utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(to_utf8_lossy("\xF0\x9F\x98" "z"), "\xEF\xBF\xBD" "z");  // one replacement for the broken sequence
  EXPECT_EQ(to_utf8_lossy("\xE0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, FindsABadSequenceAtEveryPlaceInALongAsciiRun) {
  // ASCII is skipped a word at a time: a bad or good sequence must be seen at every offset
  // within and across those words, and a cut-short sequence at the very end.
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    EXPECT_TRUE(is_valid_utf8(std::string(text).insert(at, "\xC3\xA9"))) << at;
    EXPECT_FALSE(is_valid_utf8(std::string(text).insert(at, "\xFF"))) << at;
    EXPECT_FALSE(is_valid_utf8(text.substr(0, at) + "\xE2\x82")) << at;
    EXPECT_EQ(first_non_ascii(std::string(text).insert(at, "\x80")), at);
  }
  EXPECT_EQ(first_non_ascii("abc"), 3u);
  EXPECT_EQ(first_non_ascii("\xC3\xA9 and more ASCII after", 2), 23u);
}

TEST(Utf8, AppendsEachCodePointInTheShortestForm) {
  // The last code point of each length and the first of the next, each read back valid.
  const std::pair<std::uint32_t, std::string_view> cases[] = {
      {0x00, std::string_view("\0", 1)}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0xD7FF, "\xED\x9F\xBF"}, {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"}, {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [code_point, expected] : cases) {
    std::string out = "x";
    append_utf8(out, code_point);
    EXPECT_EQ(out, "x" + std::string(expected)) << code_point;
    EXPECT_TRUE(is_valid_utf8(out)) << code_point;
  }
}

TEST(Windows1252, RecodesTextOfOneBytePerCharacterOnly) {
  // Text that fits, as the single bytes windows-1252 reads back to the same characters.
  const std::pair<std::string, std::string> fitting[] = {
      {"", ""},
      {"plain ASCII, longer than one word of eight\x7F", "plain ASCII, longer than one word of eight\x7F"},
      {"caf\xC3\xA9 au lait", "caf\xE9 au lait"},
      {"\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF", "\xA0\xBF\xC0\xFF"},
      {"12345678\xC3\xA9" "12345678\xC3\xA9x", "12345678\xE9" "12345678\xE9x"},
  };
  for (const auto& [utf8, expected] : fitting) {
    std::string text = utf8;
    EXPECT_TRUE(recode_as_windows_1252(text)) << utf8;
    EXPECT_EQ(text, expected) << utf8;
  }
  // Characters windows-1252 would read back as others (U+0080–U+009F), characters beyond
  // one byte, and broken UTF-8: untouched, even after characters that did fit.
  const std::string refused[] = {
      "\xC2\x80", "\xC2\x9F", "\xC3\xA9 \xC2\x85", "\xC3\xA9\xC4\x80", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\xC3", "\xC3\xA9\xC3", "\xC3\x41", "\xA9", "\xC0\xA9",
  };
  for (const std::string& utf8 : refused) {
    std::string text = utf8;
    EXPECT_FALSE(recode_as_windows_1252(text)) << utf8;
    EXPECT_EQ(text, utf8);
  }
}

}  // namespace
}  // namespace tarnwick::text
