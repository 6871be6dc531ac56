/*
 * Pins ignore-file matching from a single pattern up to the verdict of a whole file. The brace
 * tests parse a pattern and compare its expansion, count and size; the glob tests match one
 * pattern against one path. The last tests send a file's text through read_pattern_lines,
 * RuleSet::build and last_match, entering each step only if the one before succeeded. The helpers
 * turn errors into strings, so that failures and results are compared in the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/storage/gitignore/braces.h"
#include "host/storage/gitignore/glob.h"
#include "host/storage/gitignore/pattern_lines.h"
#include "host/storage/gitignore/rule_set.h"

// What git itself decides is covered by the differential test against git; these cases
// are what git can not tell us (braces, our error texts) and a few shapes worth pinning.
namespace tarnwick::storage::gitignore {
namespace {

std::vector<std::string> expansions(std::string_view pattern) {
  auto parsed = BracePattern::parse(pattern);
  if (!parsed) return {"error " + parsed.error()};
  return parsed->expand();
}

TEST(Braces, ExpandInOrderAndLeaveOtherTextAlone) {
  using List = std::vector<std::string>;
  EXPECT_EQ(expansions("a{b,c}d"), (List{"abd", "acd"}));
  EXPECT_EQ(expansions("{a,b}{1,2}"), (List{"a1", "a2", "b1", "b2"}));
  // The inner group is expanded inside the second alternative, so the "y" follows "b" and "c" but
  // not "a".
  EXPECT_EQ(expansions("x{a,{b,c}y}"), (List{"xa", "xby", "xcy"}));
  // An empty alternative is kept as an empty string, and "{}" counts as one such alternative, not
  // as none.
  EXPECT_EQ(expansions("{,.bak}"), (List{"", ".bak"}));
  EXPECT_EQ(expansions("{}"), (List{""}));
  EXPECT_EQ(expansions("a,b}c"), (List{"a,b}c"}));
  // Backslashes stay in the output, because the glob still needs them to tell a plain character
  // from a special one.
  EXPECT_EQ(expansions("\\{a,b\\}"), (List{"\\{a,b\\}"}));
  EXPECT_EQ(expansions("{a\\,b,c}"), (List{"a\\,b", "c"}));
  // A closed class hides the brace and comma inside it, so only the second group expands.
  EXPECT_EQ(expansions("[{,]{x,y}"), (List{"[{,]x", "[{,]y"}));
  EXPECT_EQ(expansions("[{x,y}"), (List{"[x", "[y"}));  // "[" never closed: plain text
  EXPECT_EQ(expansions("{a/b,c}/"), (List{"a/b/", "c/"}));
}

TEST(Braces, UnclosedOrTooDeepIsAnError) {
  // In "{[}]" the closing brace is part of a class and so closes nothing; in "\\{{a" the first
  // brace is escaped and the second is the open one.
  for (std::string_view pattern : {"{", "a{b", "{a,b", "{a,{b}", "\\{{a", "{[}]"}) {
    EXPECT_EQ(expansions(pattern), std::vector<std::string>{"error unclosed \"{\""}) << pattern;
  }
  // Every brace is closed, so depth is the one thing wrong: 65 levels against the 64 allowed.
  std::string deep(65, '{');
  deep += std::string(65, '}');
  EXPECT_EQ(expansions(deep), std::vector<std::string>{"error braces nested more than 64 deep"});
}

TEST(Braces, CountingStopsPastTheCap) {
  auto parsed = BracePattern::parse("{a,b,c}{d,e}{f,{g,h}}");
  ASSERT_TRUE(parsed);
  // Groups side by side multiply and nested alternatives add: 3 * 2 * (1 + 2) = 18.
  EXPECT_EQ(parsed->count_alternatives(1000), 18u);
  // A count past the cap is given as the cap plus one, so 11 means "more than 10". This also keeps
  // the 2^200 alternatives below from overflowing the counter.
  EXPECT_EQ(parsed->count_alternatives(10), 11u);
  std::string huge;
  for (int i = 0; i < 200; ++i) huge += "{a,b}";
  EXPECT_EQ(BracePattern::parse(huge)->count_alternatives(65536), 65537u);
}

TEST(Braces, SizeWithoutExpandingIsTheSizeOfTheExpansion) {
  for (std::string_view pattern : {"plain", "a{b,cd}e", "{a,b}{1,22}", "x{a,{b,cc}y}z", "{,.bak}", "{}", "[{,]{x,yy}",
                                   "{a{1,2},b{3,{4,55}}}tail", "{{{a}}}"}) {
    std::vector<std::string> all = expansions(pattern);
    std::size_t bytes = 0;
    for (const std::string& alternative : all) bytes += alternative.size();
    // Both caps lie above every total in this list, so the figures are exact. For "a{b,cd}e" they
    // are 2 patterns and 7 bytes, from "abe" and "acde".
    auto size = BracePattern::parse(pattern)->expansion_size(1000, 1000);
    EXPECT_EQ(size.patterns, all.size()) << pattern;
    EXPECT_EQ(size.bytes, bytes) << pattern;
  }
  // Past a cap a figure stops just above it, however far the expansion would go.
  std::string bomb = std::string(16000, 'x');
  for (int i = 0; i < 40; ++i) bomb += "{a,b}";
  auto size = BracePattern::parse(bomb)->expansion_size(65536, 4 << 20);
  EXPECT_EQ(size.patterns, 65537u);
  EXPECT_EQ(size.bytes, (4u << 20) + 1);
}

struct GlobCase {
  const char* glob;
  const char* text;
  bool matches;
};

TEST(Glob, Shapes) {
  // Matching goes by bytes: "?" fails on the two bytes of "\xC3\xA9", while "\xC3?" takes them
  // both. Neither "?" nor a class matches a slash, even a class that lists it. An unclosed class
  // does not match its own text, and the reversed range "[z-a]" still matches its first character.
  const GlobCase cases[] = {
      {"abc", "abc", true},        {"abc", "ab", false},          {"", "", true},
      {"*.json", "a.json", true},  {"*.json", "d/a.json", false}, {"**.json", "d/a.json", false},
      {"build*", "build-1", true}, {"build*", "build/x", false},  {"a/**", "a/x/y", true},
      {"a/**", "a", false},        {"**/b", "b", true},           {"**/b", "x/y/b", true},
      {"a/**/b", "a/b", true},     {"a/**/b", "a/x/y/b", true},   {"a/**/b", "a/xb", false},
      {"a**/b", "ab", true},       {"a**/b", "a/x/b", true},      {"*/a**/**", "x/a.b", false},
      {"?**/*]", "z/y/a]", false}, {"a/**b", "a/x/b", false},     {"x/**\\/b", "x/b", false},
      {"?", "/", false},           {"[/]", "/", false},           {"[!a]", "/", false},
      {"a\\*", "a*", true},        {"a\\*", "ab", false},         {"a\\", "a\\", false},
      {"a[bc", "a[bc", false},     {"[[:nope:]]", "n", false},    {"[z-a]", "z", true},
      {"[a-c-e]", "d", false},     {"[a-c-e]", "-", true},        {"[]]", "]", true},
      {"[[:digit:]-z]", "-", true}, {"\xC3?", "\xC3\xA9", true},   {"?", "\xC3\xA9", false},
  };
  for (const GlobCase& c : cases) {
    EXPECT_EQ(Glob(c.glob).matches(c.text), c.matches) << c.glob << " on " << c.text;
  }
}

TEST(Glob, ManyStarsOnALongPathFinish) {
  // Plain backtracking would take longer than the age of the universe on these.
  std::string text(300, 'a');
  EXPECT_FALSE(Glob("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b").matches(text));
  // The same shape with an ending that does occur, to show that the quick refusal above is not a
  // refusal of everything.
  EXPECT_TRUE(Glob("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a").matches(text));
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "a/";
  EXPECT_FALSE(Glob("**/a/**/a/**/a/**/a/**/a/**/a/**/b").matches(deep + "a"));
}

std::string first_error(std::string_view file) {
  auto lines = read_pattern_lines(file);
  return lines ? "ok" : lines.error();
}

TEST(PatternLines, InvalidLineIsNamedAsWritten) {
  // Blank lines and comments are numbered, but braces in a comment are not parsed. The quoted text
  // keeps its "!" and loses its trailing blanks.
  EXPECT_EQ(first_error("ok\n\n#{ comment\n!{a,b  \n"), "line 4: unclosed \"{\" in \"!{a,b\"");
  EXPECT_EQ(first_error("\\{\n}\n{x}\n"), "ok");
  // The byte 0xFF can't occur in UTF-8, so the message shows the replacement character U+FFFD,
  // encoded as EF BF BD, in its place.
  EXPECT_EQ(first_error("a\xFF{\n"), "line 1: unclosed \"{\" in \"a\xEF\xBF\xBD{\"");
}

std::string decide(std::string_view file, std::string_view path, bool is_directory) {
  auto lines = read_pattern_lines(file);
  if (!lines) return lines.error();
  auto rules = RuleSet::build(*lines);
  if (!rules) return rules.error();
  auto match = rules->last_match(path, is_directory);
  if (!match) return "none";
  return (match->reincludes ? "!" : "") + std::to_string(match->line);
}

TEST(RuleSet, LastMatchingLineAndItsKind) {
  EXPECT_EQ(decide("*.json\n!headers.json\n", "a/headers.json", false), "!2");
  EXPECT_EQ(decide("!headers.json\n*.json\n", "a/headers.json", false), "2");
  EXPECT_EQ(decide("build/\n", "build", false), "none");
  EXPECT_EQ(decide("build/\n", "x/build", true), "1");
  EXPECT_EQ(decide("/build/\n", "x/build", true), "none");
  // The slash inside the pattern anchors it to the top, so "x/a/c" is out of reach.
  EXPECT_EQ(decide("{a,b}/c\n", "x/a/c", false), "none");
  EXPECT_EQ(decide("{a/c,c}\n", "x/a/c", false), "1");  // the "c" alternative matches at any depth
  EXPECT_EQ(decide("!\n/\n", "x", true), "none");
  // An escaped "!" is a plain character, and only the first of two is the re-include mark. Both
  // lines therefore name "!x", and the later one wins.
  EXPECT_EQ(decide("\\!x\n!!x\n", "!x", false), "!2");
}

TEST(RuleSet, AlternativeBudgetCoversTheWholeFile) {
  std::string sixteen_bits;
  for (int i = 0; i < 16; ++i) sixteen_bits += "{a,b}";
  EXPECT_EQ(decide(sixteen_bits + "\n", "a", false), "none");  // exactly 65536
  EXPECT_EQ(decide("# x\n" + sixteen_bits + "\nx\n", "a", false), "line 3 takes the file past 65536 patterns");
  EXPECT_EQ(decide("x\n" + sixteen_bits + "\n", "a", false), "the braces of line 2 take the file past 65536 patterns");
  // Bytes count the same way: two lines of just over half the budget.
  std::string half(std::size_t{2} << 20, 'x');
  // Twice 2 MiB is exactly 4 MiB, which is still allowed, and line ends are not counted. The "y"
  // in the next call is the one byte too many.
  EXPECT_EQ(decide(half + "\n" + half + "\n", "a", false), "none");
  EXPECT_EQ(decide(half + "\n" + half + "y\n", "a", false), "line 2 takes the file past 4 MiB of patterns");
}

}  // namespace
}  // namespace tarnwick::storage::gitignore
