/*
 * Checks the verdict of check_headers_gitignore on real folder trees. Each table row builds a tree
 * in a temporary folder, runs the check on one folder in it and compares the result, flattened to
 * a string by outcome, with an expected string whose "{root}" has been filled in by with_root. The
 * fixture tests after the table cover what a row can't hold: several spellings of one path, file
 * modes, file sizes and signs of writing. Both make the root canonical first, so that paths quoted
 * in error messages compare equal even when the temporary folder is reached through a link.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "folder_tree.h"
#include "host/storage/ignore_check.h"

namespace tarnwick::storage {
namespace {

using testing::build_tree;
using testing::TempFolder;
using testing::TreeEntries;

// Rows use three kinds of tree entry: a path ending in a slash with empty text for a folder, text
// beginning with "-> " for a symbolic link, and otherwise a file with that content.
struct TreeCase {
  const char* name;
  TreeEntries tree;
  std::string project;   // folder checked, relative to the root
  std::string expected;  // "true", "false" or "error " + text, "{root}" standing for the root
};

// A Result converts to true when it holds a value, whatever that value is, so the verdict itself
// is read through *result. Testing result alone would turn a "false" verdict into "true".
std::string outcome(const Result<bool>& result) {
  if (!result) return "error " + result.error();
  return *result ? "true" : "false";
}

std::string with_root(std::string text, const std::string& root) {
  // Each search starts again from the beginning, so the loop ends only if root does not itself
  // contain "{root}". Text without the marker comes back unchanged.
  for (std::size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}")) {
    text.replace(at, 6, root);
  }
  return text;
}

std::string unclosed_brace_error() {
  return R"(error Could not read {root}/p/q/.gitignore: line 2: unclosed "{" in "src/{a,b")";
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The project is p/q below the root unless a case says otherwise. Nothing above the root
// has a .gitignore, so each tree is the whole story.
const TreeCase tree_cases[] = {
    {"NoIgnoreFileAnywhere", {{"p/q/", ""}}, "p/q", "false"},
    {"FileNamedInProjectFile", {{"p/q/.gitignore", "headers.json\n"}}, "p/q", "true"},
    {"LetterCaseCounts", {{"p/q/.gitignore", "Headers.json\n"}}, "p/q", "false"},
    {"ParentIgnoresTheProjectFolder", {{"p/.gitignore", "q/\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"FolderNameMatchesAtAnyDepth", {{".gitignore", "q/\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"ParentWildcardProjectReincludes", {{"p/.gitignore", "*.json\n"}, {"p/q/.gitignore", "!headers.json\n"}}, "p/q",
     "false"},
    {"ParentReincludesProjectWildcard", {{"p/.gitignore", "!headers.json\n"}, {"p/q/.gitignore", "*.json\n"}}, "p/q",
     "true"},
    {"FileMatchDecidesBeforeFolderMatch", {{"p/.gitignore", "q/\n!q/headers.json\n"}, {"p/q/", ""}}, "p/q", "false"},
    {"DeeperFileOverridesIgnoredFolder", {{".gitignore", "p/\n"}, {"p/.gitignore", "!q/\n"}, {"p/q/", ""}}, "p/q",
     "false"},
    {"LastMatchingLineWins", {{"p/q/.gitignore", "headers.json\n!headers.json\n"}}, "p/q", "false"},
    {"LastMatchingLineWinsReversed", {{"p/q/.gitignore", "!headers.json\nheaders.json\n"}}, "p/q", "true"},
    {"LaterNonMatchingLinesChangeNothing", {{"p/q/.gitignore", "headers.json\n!other.json\n"}}, "p/q", "true"},
    {"IgnoreFileThatIsAFolderIsPassedOver", {{"p/.gitignore", "headers.json\n"}, {"p/q/.gitignore/", ""}}, "p/q",
     "true"},
    {"LinkedIgnoreFileIsFollowed", {{"rules", "headers.json\n"}, {"p/q/.gitignore", "-> ../../rules"}}, "p/q",
     "true"},
    {"DanglingLinkIsNoIgnoreFile", {{"p/.gitignore", "-> nowhere"}, {"p/q/", ""}}, "p/q", "false"},
    {"AnchoredToItsOwnFolder", {{"p/.gitignore", "/headers.json\n"}, {"p/q/", ""}}, "p/q", "false"},
    {"InnerSlashAnchors", {{"p/.gitignore", "q/headers.json\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"InnerSlashAnchorsAtTheWrongLevel", {{".gitignore", "q/headers.json\n"}, {"p/q/", ""}}, "p/q", "false"},
    {"LeadingDoubleStar", {{".gitignore", "**/q/headers.json\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"MiddleDoubleStar", {{".gitignore", "p/**/headers.json\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"TrailingDoubleStar", {{".gitignore", "p/**\n"}, {"p/q/", ""}}, "p/q", "true"},
    {"DirectoryOnlyPatternSkipsTheFile", {{"p/q/.gitignore", "headers.json/\n"}}, "p/q", "false"},
    {"BraceAlternatives", {{"p/q/.gitignore", "{secrets,headers}.json\n"}}, "p/q", "true"},
    {"NestedBraceAlternatives", {{"p/q/.gitignore", "*.{yml,{js,json}}\n"}}, "p/q", "true"},
    {"BracesWithoutTheTarget", {{"p/q/.gitignore", "*.{yml,yaml}\n"}}, "p/q", "false"},
    {"UnclosedBraceIsAnInvalidLine", {{"p/.gitignore", "headers.json\n"}, {"p/q/.gitignore", "# rules\nsrc/{a,b  \n"}},
     "p/q", unclosed_brace_error()},
    {"TooManyAlternativesCannotBeCompiled", {{"p/q/.gitignore", "x\n" + repeated("{a,b}", 17) + "\n"}}, "p/q",
     "error Could not parse {root}/p/q/.gitignore: the braces of line 2 take the file past 65536 patterns"},
    // 16 KB that would expand to 65536 patterns of 16 KB each: a gigabyte.
    {"BraceBombIsRefusedUnexpanded", {{"p/q/.gitignore", std::string(16000, 'x') + repeated("{a,b}", 16) + "\n"}},
     "p/q", "error Could not parse {root}/p/q/.gitignore: the braces of line 1 take the file past 4 MiB of patterns"},
    {"TooManyLinesAreRefusedWhileReading", {{"p/q/.gitignore", repeated("#\nx\n", 65537)}}, "p/q",
     "error Could not read {root}/p/q/.gitignore: line 131074 takes the file past 65536 patterns"},
    {"DirectoryAndLinksToNonFilesCountAsNoFile",
     {{"p/.gitignore/", ""}, {"p/q/.gitignore", "-> /dev/zero"}, {"p/q/r/.gitignore", "-> ../.."}}, "p/q/r", "false"},
    {"CommentLine", {{"p/q/.gitignore", "#headers.json\n"}}, "p/q", "false"},
    {"TrailingBlanksAreDropped", {{"p/q/.gitignore", "headers.json   \n"}}, "p/q", "true"},
    {"EscapedTrailingBlankIsKept", {{"p/q/.gitignore", "headers.json\\ \n"}}, "p/q", "false"},
    {"CrlfLinesAndByteOrderMark", {{"p/q/.gitignore", "\xEF\xBB\xBF" "build/\r\nheaders.json\r\n"}}, "p/q", "true"},
    {"NoFinalNewline", {{"p/q/.gitignore", "x\nheaders.json"}}, "p/q", "true"},
    {"QuestionMarkAndClass", {{"p/q/.gitignore", "header?.[jJ]son\n"}}, "p/q", "true"},
    {"NegatedClass", {{"p/q/.gitignore", "[!h]eaders.json\n"}}, "p/q", "false"},
    {"ProjectAtTheRootOfTheTree", {{".gitignore", "headers.json\n"}}, "", "true"},
    {"ProjectReachedThroughALink",
     {{"elsewhere/.gitignore", "headers.json\n"}, {"elsewhere/link", "-> ../p/q"}, {"p/q/", ""}}, "elsewhere/link",
     "false"},
    {"MissingFolder", {}, "missing", "error Could not access the project folder: No such file or directory (os error 2)"},
    {"FileInsteadOfFolder", {{"p/file.txt", "x"}}, "p/file.txt", "error Choose an existing folder for the project."},
};

class TreeCases : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeCases, Verdict) {
  const TreeCase& tree_case = GetParam();
  TempFolder temp;
  std::string root = std::filesystem::canonical(temp.path()).string();
  build_tree(root, tree_case.tree);
  // An empty project stands for the root itself; joining it like the others would leave a slash at
  // the end of the path.
  std::string project = tree_case.project.empty() ? root : root + "/" + tree_case.project;
  EXPECT_EQ(outcome(check_headers_gitignore(project)), with_root(tree_case.expected, root));
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(IgnoreCheck, TreeCases, ::testing::ValuesIn(tree_cases),
                         [](const ::testing::TestParamInfo<TreeCase>& param) { return std::string(param.param.name); });

class IgnoreCheck : public ::testing::Test {
 protected:
  // Must stay ahead of root: members are initialised in the order they are declared, and root is
  // worked out from this folder's path.
  TempFolder temp;
  std::string root = std::filesystem::canonical(temp.path()).string();
};

TEST_F(IgnoreCheck, EveryFormOfThePathGivesTheSameAnswer) {
  // The answer is "true" only through the project's own "*.json". The parent's last matching line
  // re-includes headers.json, so a spelling that reached the parent's rules alone would give
  // "false".
  build_tree(root, {{"p/.gitignore", "q/\n!q/headers.json\n"}, {"p/q/.gitignore", "*.json\n"}});
  std::filesystem::path previous = std::filesystem::current_path();
  // The relative spellings in the list resolve only from here. The checks in the loop are EXPECT,
  // which carries on after a failure, so the previous folder is put back either way.
  std::filesystem::current_path(root);
  // The blanks around a path include ones outside ASCII: a no-break space, an ideographic space
  // and a paragraph separator.
  for (const std::string& typed : {root + "/p/q", "  " + root + "/p/q/\t\n", "\u00A0\u3000" + root + "/p/q\u2029",
                                   std::string("p/q"), std::string("./p/../p/q/."), root + "//p///q"}) {
    EXPECT_EQ(outcome(check_headers_gitignore(typed)), "true") << typed;
  }
  std::filesystem::current_path(previous);
}

TEST_F(IgnoreCheck, ReadsNothingButIgnoreFilesAndWritesNothing) {
  // Neither the repository's own exclude file nor a headers.json that is a folder changes
  // the answer, and the check leaves the tree exactly as it was.
  build_tree(root, {{"p/q/.git/info/exclude", "headers.json\n"}, {"p/q/headers.json/", ""}, {"p/q/.gitignore", "x\n"}});
  // A folder's modification time moves when an entry is created, removed or renamed in it, but not
  // when an existing file's content changes. That is why the test also reads .gitignore back at
  // the end.
  auto before = std::filesystem::last_write_time(root + "/p/q");
  EXPECT_EQ(outcome(check_headers_gitignore(root + "/p/q")), "false");
  EXPECT_EQ(std::filesystem::last_write_time(root + "/p/q"), before);
  EXPECT_EQ(testing::read_file(root + "/p/q/.gitignore"), "x\n");
}

TEST_F(IgnoreCheck, UnreadableIgnoreFileNamesTheFileAndTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  build_tree(root, {{"p/q/.gitignore", "headers.json\n"}});
  ::chmod((root + "/p/q/.gitignore").c_str(), 0);
  EXPECT_EQ(outcome(check_headers_gitignore(root + "/p/q")),
            "error Could not read " + root + "/p/q/.gitignore: Permission denied (os error 13)");
}

TEST_F(IgnoreCheck, IgnoreFileOverTheBoundIsRefusedUnread) {
  build_tree(root, {{"p/q/.gitignore", "headers.json\n"}});
  // The smallest size past the bound: 16 * 2^20 + 1 = 16777217 bytes. The first line would still
  // have matched, so a verdict of "true" here would mean the file had been read.
  std::filesystem::resize_file(root + "/p/q/.gitignore", (std::uintmax_t{16} << 20) + 1);  // sparse
  EXPECT_EQ(outcome(check_headers_gitignore(root + "/p/q")),
            "error Could not read " + root + "/p/q/.gitignore: larger than 16 MiB");
}

TEST_F(IgnoreCheck, FirstFailingFileEndsTheCheck) {
  // The outer file fails first even though the inner one would have decided.
  build_tree(root, {{"p/.gitignore", "{\n"}, {"p/q/.gitignore", "a{\n"}});
  // Both files have an unclosed brace on their first line, so the path and the quoted pattern are
  // what tell which of them ended the check.
  EXPECT_EQ(outcome(check_headers_gitignore(root + "/p/q")),
            "error Could not read " + root + "/p/.gitignore: line 1: unclosed \"{\" in \"{\"");
}

}  // namespace
}  // namespace tarnwick::storage
