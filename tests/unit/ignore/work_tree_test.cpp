// Inside a git work tree the check must say what git says: generated trees of nested
// repositories, .gitignore files above the repository, info/exclude and the global excludes
// file, each compared with `git check-ignore` run in the project folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "host/storage/ignore_check.h"

namespace tarnwick::storage {
namespace {

using testing::TempFolder;
using testing::write_file;

constexpr std::uint32_t seed = 20270102;
constexpr int case_count = 150;

const std::vector<std::string> lines = {
    "headers.json", "*.json", "!headers.json", "!*.json", "a/",     "!a/",          "a",    "/a",
    "b/",           "**/b",   "src/**",        "!src/",   "*",      "!*/",          "!b/",  "h*.json",
    "/headers.json", "a/headers.json", "**/headers.json", "!a/headers.json", "# a note", "", "inner/", "!inner/",
};
const std::vector<std::string> folder_names = {"a", "b", "src"};

class WorkTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the files a case writes may speak: no configuration of the machine's user.
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp / "xdg").c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::unsetenv("GIT_CONFIG_GLOBAL");
    std::filesystem::create_directories(home);
  }

  static int shell(const std::string& command) { return std::system(command.c_str()); }

  static void git(const std::filesystem::path& where, const std::string& command) {
    ASSERT_EQ(shell("git -C '" + where.string() + "' " + command + " >/dev/null 2>&1"), 0) << command;
  }

  // git's verdict on the folder's headers.json: true when ignored.
  static bool git_ignores(const std::filesystem::path& folder) {
    int status = shell("git -C '" + folder.string() + "' check-ignore -q --no-index headers.json 2>/dev/null");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << folder;
    return WEXITSTATUS(status) == 0;
  }

  static bool ours(const std::filesystem::path& folder) {
    auto verdict = check_headers_gitignore(folder.string());
    EXPECT_TRUE(verdict) << verdict.error();
    return verdict && *verdict;
  }

  TempFolder temp;
  std::filesystem::path home = temp / "home";
};

std::string some_lines(std::mt19937& random) {
  std::string text;
  for (std::size_t count = 1 + random() % 4; count > 0; --count) text += lines[random() % lines.size()] + "\n";
  return text;
}

TEST_F(WorkTree, VerdictIsGitsOnGeneratedTrees) {
  std::mt19937 random(seed);
  auto chance = [&](unsigned percent) { return random() % 100 < percent; };
  int ignored = 0;
  for (int number = 0; number < case_count; ++number) {
    const std::filesystem::path root = temp / ("case-" + std::to_string(number));
    const std::filesystem::path repository = root / "repo";
    std::filesystem::create_directories(repository);
    git(repository, "init -q");
    // Rules above the repository, which git never reads.
    std::string written;  // what the case wrote, for the failure message
    auto write = [&written](const std::filesystem::path& file, const std::string& text) {
      write_file(file, text);
      written += "\n[" + file.string() + "]\n" + text;
    };
    if (chance(60)) write(root / ".gitignore", chance(50) ? "headers.json\n" : "*\n");

    std::vector<std::filesystem::path> folders{repository};
    std::filesystem::path inner = repository / "inner";
    const bool nested = chance(35);
    if (nested) {
      std::filesystem::create_directories(inner);
      git(inner, "init -q");
      folders.push_back(inner);
    }
    for (std::size_t count = 1 + random() % 4; count > 0; --count) {
      std::filesystem::path folder = folders[random() % folders.size()];
      for (std::size_t depth = 1 + random() % 2; depth > 0; --depth) {
        folder /= folder_names[random() % folder_names.size()];
        std::filesystem::create_directories(folder);
        folders.push_back(folder);
      }
    }
    for (const std::filesystem::path& folder : std::set(folders.begin(), folders.end())) {
      if (chance(45)) write(folder / ".gitignore", some_lines(random));
    }
    for (const std::filesystem::path& top : {repository, inner}) {
      if (top == inner && !nested) continue;
      if (chance(30)) write(top / ".git" / "info" / "exclude", some_lines(random));
      if (chance(30)) {
        write(root / ("global-" + top.filename().string()), some_lines(random));
        git(top, "config core.excludesFile '" + (root / ("global-" + top.filename().string())).string() + "'");
      }
    }

    const std::filesystem::path project = folders[random() % folders.size()];
    const bool expected = git_ignores(project);
    EXPECT_EQ(ours(project), expected) << project << written;
    ignored += expected ? 1 : 0;
  }
  // Both verdicts must be common enough for the comparison to mean something.
  EXPECT_GT(ignored, case_count / 5);
  EXPECT_LT(ignored, case_count * 4 / 5);
}

TEST_F(WorkTree, LinkedWorktreesAndTheGlobalFileAsGitFindsIt) {
  const std::filesystem::path root = temp / "linked";
  const std::filesystem::path main_tree = root / "main";
  std::filesystem::create_directories(main_tree);
  git(main_tree, "init -q");
  git(main_tree, "-c user.name=t -c user.email=t@t commit -q --allow-empty -m start");
  git(main_tree, "worktree add -q ../side");
  const std::filesystem::path side = root / "side";
  std::filesystem::create_directories(side / "api");
  write_file(root / ".gitignore", "headers.json\n");

  struct Case {
    const char* what;
    std::filesystem::path file;
    std::string content;
  };
  const std::filesystem::path xdg_ignore = temp / "xdg" / "git" / "ignore";
  const Case steps[] = {
      {"only a .gitignore above the work tree", root / ".gitignore", "headers.json\n"},
      {"the repository's info/exclude", main_tree / ".git" / "info" / "exclude", "headers.json\n"},
      {"re-included in the worktree", side / ".gitignore", "!headers.json\n"},
      {"a folder excluded cannot be re-included below", side / ".gitignore", "api/\n"},
      {"the folder's own line comes back", side / ".gitignore", "!api/\n"},
      {"the default global file", xdg_ignore, "*.json\n"},
      {"excludesFile in ~/.gitconfig, beside the default", home / ".gitconfig",
       "[user]\n\tname = t\n[core]\n\texcludesFile = \"~/my ignore\"  # the user's own\n"},
      {"what that file says", home / "my ignore", "!*.json\n"},
      {"info/exclude cleared, the global file ignores", main_tree / ".git" / "info" / "exclude", "\n"},
      {"the global file ignores again", home / "my ignore", "api/headers.json\n"},
  };
  // Each step changes one file and leaves the others as the steps before wrote them.
  for (const Case& step : steps) {
    write_file(step.file, step.content);
    for (const std::filesystem::path& folder : {side, side / "api"}) {
      EXPECT_EQ(ours(folder), git_ignores(folder)) << step.what << ": " << folder;
    }
  }
  // git does not follow a .gitignore that is a link, inside the work tree.
  write_file(home / "my ignore", "\n");
  std::filesystem::create_symlink(root / ".gitignore", side / "api" / ".gitignore");
  EXPECT_FALSE(git_ignores(side / "api"));
  EXPECT_FALSE(ours(side / "api"));
}

TEST_F(WorkTree, OutsideAWorkTreeEveryGitignoreOnTheWayCounts) {
  write_file(temp / ".gitignore", "headers.json\n");
  std::filesystem::create_directories(temp / "plain" / "api");
  // An empty .git folder is no repository: git looks further up, and so do we.
  std::filesystem::create_directories(temp / "plain" / ".git");
  EXPECT_TRUE(ours(temp / "plain" / "api"));
}

}  // namespace
}  // namespace tarnwick::storage
