// Pasted command lines are split as bash would split them, and nothing in them is run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/curl/shell_words.h"

namespace tarnwick::cli {
namespace {

using curl::split_shell_words;

struct Split {
  std::string pasted;
  std::vector<std::string> words;
};

class ShellWordsTest : public ::testing::TestWithParam<Split> {};

TEST_P(ShellWordsTest, SplitsAsTheShellWould) {
  auto words = split_shell_words(GetParam().pasted);
  ASSERT_TRUE(words) << words.error();
  EXPECT_EQ(*words, GetParam().words);
}

// Adjacent pieces join into one word, so a'b c'"d"e gives "ab cde", while '' alone still gives an
// empty word. A backslash before a newline removes both, except in single quotes. In double quotes
// \a keeps its backslash. Variables stay as text. In $'...', \x41 and \101 are both "A"; a lone
// \xe9 becomes U+00E9 in UTF-8, but \xc3\xa9 is already valid UTF-8 and stays as it is. "#" starts
// a comment only at the beginning of a word.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellWordsTest,
    ::testing::Values(
        Split{"curl  a\tb\n", {"curl", "a", "b"}},
        Split{"curl 'https://x' \\\n  -H 'a: b' \\\r\n  -d x", {"curl", "https://x", "-H", "a: b", "-d", "x"}},
        Split{"a'b c'\"d\"e ''", {"ab cde", ""}},
        Split{R"(x "q \" \$ \\ \a" y)", {"x", R"(q " $ \ \a)", "y"}},
        Split{"\"line\\\njoined\" 'keeps\\\nthis'", {"linejoined", "keeps\\\nthis"}},
        Split{R"(plain\ blank \'quote)", {"plain blank", "'quote"}},
        Split{"$HOME \"$TOKEN\" '$(not run)'", {"$HOME", "$TOKEN", "$(not run)"}},
        Split{R"($'a\nb\t\'\\ \x41\101 \u00e9\U0001F600 \q')", {"a\nb\t'\\ AA \xC3\xA9\xF0\x9F\x98\x80 \\q"}},
        // Browsers write U+0080..U+00FF as \xHH and characters beyond as UTF-16 units.
        Split{R"($'caf\xe9 \ud83d\ude00')", {"caf\xC3\xA9 \xF0\x9F\x98\x80"}},
        Split{R"($'\xc3\xa9')", {"\xC3\xA9"}},
        Split{"curl x # a comment | not a pipe\n-v", {"curl", "x", "-v"}},
        Split{"a#b", {"a#b"}}));

TEST(ShellWordsErrors, RefusesWhatWouldRunSomethingElseAndUnclosedQuotes) {
  struct Case {
    const char* pasted;
    const char* says;
  };
  // Operators are refused, not cut at: an unquoted ?a=1&b=2 would otherwise silently lose b=2.
  // Double quotes do not stop $( ) in a shell, so it is refused there too, while single quotes
  // make it plain text.
  for (Case c : {Case{"curl 'x", "A quote (') is not closed."}, Case{"curl \"x", "A quote (\") is not closed."},
                 Case{"curl $'x", "A quote ($') is not closed."},
                 Case{"curl x | sh", "\"|\" outside quotes"}, Case{"curl x; rm y", "\";\" outside quotes"},
                 Case{"curl http://x/?a=1&b=2", "\"&\" outside quotes"}, Case{"curl x > out", "\">\" outside quotes"},
                 Case{"curl -H \"a: $(cat key)\" x", "runs another command ($()"},
                 Case{"curl -H a:`id` x", "runs another command (`)"}}) {
    auto words = split_shell_words(c.pasted);
    ASSERT_FALSE(words) << c.pasted;
    EXPECT_NE(words.error().find(c.says), std::string::npos) << c.pasted << " -> " << words.error();
  }
}

}  // namespace
}  // namespace tarnwick::cli
