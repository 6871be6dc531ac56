#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "host/storage/gitignore/pattern_lines.h"
#include "host/storage/gitignore/rule_set.h"
#include "host/storage/ignore_check.h"

// Git is the reference for everything the two of us share: generated ignore files and
// trees are built in a scratch repository, and for every path whose folders no rule
// touches, our deciding line must be git's (`git check-ignore --no-index -v`). Braces are
// left out (they are ours alone), and so are paths below a folder some rule matches,
// where git decides by the folder and we decide by the file first.
namespace tarnwick::storage {
namespace {

using gitignore::RuleMatch;
using gitignore::RuleSet;
using testing::TempFolder;

constexpr std::uint32_t seed = 20261215;
constexpr int case_count = 300;

const std::vector<std::string> names = {
    "a",     "b",   "ab",  "ba",    "abc", "x.json", "headers.json", "Headers.json", ".hidden", "a b", "a.b",
    "foo",   "-x",  "x!",  "#h",    "]",   "a[b]",   "*",            "?x",           "q\\r",    "zz9", "\xC3\xA9t\xC3\xA9",
    "build", "tmp", "log", "a.log", "AB",  "!n",
};

const std::vector<std::string> classes = {
    "[ab]", "[!a]",   "[^.]",          "[a-c]",  "[[:alpha:]]", "[]a]", "[a-]",        "[[:digit:]x]", "[z-a]",
    "[!]]", "[hH]",   "[[:space:]]",   "[a-c-e]", "[\\]]",      "[[:a]", "[.]",        "[",            "[[:upper:]]",
    "[*]",  "[\\-x]", "[[:punct:]b]",  "[!a-z]",
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed_value) : random_(seed_value) {}

  std::size_t below(std::size_t n) { return random_() % n; }
  bool chance(unsigned percent) { return below(100) < percent; }
  const std::string& pick(const std::vector<std::string>& from) { return from[below(from.size())]; }

  std::string segment() {
    if (chance(12)) return "**";
    std::string out;
    for (std::size_t atoms = 1 + below(3); atoms > 0; --atoms) {
      switch (below(10)) {
        case 0:
          out += "*";
          break;
        case 1:
          out += "?";
          break;
        case 2:
          out += "**";
          break;
        case 3:
          out += pick(classes);
          break;
        case 4:
          out += "\\";
          out += "a*?[ !#.b"[below(9)];
          break;
        default: {
          const std::string& name = pick(names);
          std::size_t start = below(name.size());
          out += name.substr(start, 1 + below(name.size() - start));
        }
      }
    }
    return out;
  }

  // Lines as people write them, so that plenty of paths are matched at all.
  std::string everyday_line() {
    const std::string& name = pick(names);
    switch (below(8)) {
      case 0:
        return "*" + name.substr(name.find('.') == std::string::npos ? 0 : name.find('.'));
      case 1:
        return name + "/";
      case 2:
        return "/" + name;
      case 3:
        return "**/" + name;
      case 4:
        return name + "/**";
      case 5:
        return "!" + name;
      case 6:
        return name + "/" + pick(names);
      default:
        return name;
    }
  }

  std::string pattern_line() {
    if (chance(30)) return everyday_line();
    if (chance(4)) return "# " + segment();
    if (chance(3)) return "";
    std::string line;
    if (chance(20)) line += "!";
    if (chance(3)) line += "\\!";
    if (chance(2)) line += "\\#";
    if (chance(20)) line += "/";
    for (std::size_t segments = 1 + below(3); segments > 0; --segments) {
      line += segment();
      if (segments > 1) line += "/";
    }
    if (chance(20)) line += "/";
    if (chance(6)) line += "  ";
    if (chance(3)) line += "\\ ";
    if (chance(3)) line += "\r";
    return line;
  }

  std::string ignore_file() {
    std::string text;
    for (std::size_t lines = 1 + below(6); lines > 0; --lines) text += pattern_line() + "\n";
    return text;
  }

 private:
  std::mt19937 random_;
};

struct GeneratedCase {
  std::string folder;                                  // below the repository, "case-7"
  std::set<std::string> folders;                       // relative to the case folder; "" is the case folder
  std::set<std::string> files;
  std::map<std::string, std::string> ignore_files;     // folder -> content
};

GeneratedCase generate_case(Generator& generator, int number) {
  GeneratedCase generated;
  generated.folder = "case-" + std::to_string(number);
  generated.folders.insert("");
  for (std::size_t count = 2 + generator.below(4); count > 0; --count) {
    std::string path;
    for (std::size_t depth = 1 + generator.below(3); depth > 0; --depth) {
      path += (path.empty() ? "" : "/") + generator.pick(names);
      generated.folders.insert(path);
    }
  }
  for (const std::string& folder : std::set<std::string>(generated.folders)) {
    std::string prefix = folder.empty() ? "" : folder + "/";
    for (std::size_t count = generator.below(3); count > 0; --count) {
      std::string file = prefix + generator.pick(names);
      if (!generated.folders.contains(file)) generated.files.insert(file);
    }
    if (generator.chance(60) && !generated.folders.contains(prefix + "headers.json")) {
      generated.files.insert(prefix + "headers.json");
    }
  }
  generated.ignore_files[""] = generator.ignore_file();
  if (generator.chance(50)) {
    auto folder = std::next(generated.folders.begin(), static_cast<long>(generator.below(generated.folders.size())));
    generated.ignore_files[*folder] = generator.ignore_file();
  }
  return generated;
}

// The compiled ignore files of one case, by the folder holding them.
using CaseRules = std::map<std::string, RuleSet>;

CaseRules compile(const GeneratedCase& generated) {
  CaseRules rules;
  for (const auto& [folder, text] : generated.ignore_files) {
    auto lines = gitignore::read_pattern_lines(text);
    EXPECT_TRUE(lines) << text;
    auto built = RuleSet::build(*lines);
    EXPECT_TRUE(built);
    rules.emplace(folder, std::move(built).value());
  }
  return rules;
}

// `path` relative to `folder` when the ignore file there applies to it.
std::optional<std::string> relative_to(const std::string& folder, const std::string& path) {
  if (folder.empty()) return path;
  if (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/') {
    return path.substr(folder.size() + 1);
  }
  return std::nullopt;
}

// How a decision is written: "ignore folder:line", "include folder:line", or "" for none.
constexpr const char* ignore = "ignore ";
constexpr const char* include = "include ";

// git's answer where no folder above the path is touched: the deepest ignore file with a
// matching line decides, by its last matching line.
std::string our_decision(const CaseRules& rules, const std::string& path, bool is_directory) {
  for (auto file = rules.rbegin(); file != rules.rend(); ++file) {
    auto relative = relative_to(file->first, path);
    if (!relative) continue;
    if (std::optional<RuleMatch> match = file->second.last_match(*relative, is_directory)) {
      return std::string(match->reincludes ? include : ignore) + file->first + ":" + std::to_string(match->line);
    }
  }
  return "";
}

bool some_folder_above_is_matched(const CaseRules& rules, const std::string& path) {
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!our_decision(rules, path.substr(0, slash), true).empty()) return true;
  }
  return false;
}

class GitDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the ignore files we write may speak: no user or system configuration.
    ::setenv("HOME", temp.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    std::filesystem::create_directories(repository);
    ASSERT_EQ(run("git init -q ."), 0);
  }

  int run(const std::string& command) {
    return std::system(("cd '" + repository.string() + "' && " + command).c_str());
  }

  // git's deciding line for each path, in the same form as our_decision.
  std::map<std::string, std::string> ask_git(const std::vector<std::string>& paths) {
    std::string input;
    for (const std::string& path : paths) input.append(path).push_back('\0');
    testing::write_file(temp / "paths", input);
    int status = run("git check-ignore --no-index -v -n -z --stdin < '" + (temp / "paths").string() + "' > '" +
                     (temp / "answers").string() + "'");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "git check-ignore failed: " << status;
    std::string answers = testing::read_file(temp / "answers");
    std::vector<std::string> fields;
    for (std::size_t start = 0, end; (end = answers.find('\0', start)) != std::string::npos; start = end + 1) {
      fields.push_back(answers.substr(start, end - start));
    }
    std::map<std::string, std::string> decisions;
    for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
      const std::string& source = fields[i];
      std::string decision;
      if (!source.empty()) {
        std::string folder = source.substr(0, source.size() - std::string("/.gitignore").size());
        decision = std::string(fields[i + 2].starts_with("!") ? include : ignore) + folder + ":" + fields[i + 1];
      }
      decisions[fields[i + 3]] = decision;
    }
    EXPECT_EQ(decisions.size(), paths.size());
    return decisions;
  }

  TempFolder temp;
  std::filesystem::path repository = temp / "repo";
};

TEST_F(GitDifferential, OurDecidingLineIsGits) {
  Generator generator(seed);
  std::vector<GeneratedCase> cases;
  std::vector<std::string> paths;
  for (int number = 0; number < case_count; ++number) {
    GeneratedCase generated = generate_case(generator, number);
    testing::TreeEntries tree;
    std::string base = generated.folder + "/";
    for (const std::string& folder : generated.folders) tree.emplace_back(base + folder + "/", "");
    for (const std::string& file : generated.files) tree.emplace_back(base + file, "");
    for (const auto& [folder, text] : generated.ignore_files) {
      tree.emplace_back(base + (folder.empty() ? "" : folder + "/") + ".gitignore", text);
    }
    testing::build_tree(repository, tree);
    for (const std::string& folder : generated.folders) {
      if (!folder.empty()) paths.push_back(base + folder);
    }
    for (const std::string& file : generated.files) paths.push_back(base + file);
    cases.push_back(std::move(generated));
  }
  std::map<std::string, std::string> git = ask_git(paths);

  std::string repository_folder = std::filesystem::canonical(repository).string();
  int compared_paths = 0;
  int matched_paths = 0;
  int compared_checks = 0;
  int ignored_checks = 0;
  for (const GeneratedCase& generated : cases) {
    CaseRules rules = compile(generated);
    // git names ignore files from the repository; ours are named from the case folder.
    auto git_for = [&](const std::string& path) {
      std::string decision = git[generated.folder + "/" + path];
      std::size_t at = decision.find(' ') + 1;
      if (decision.compare(at, generated.folder.size() + 1, generated.folder + "/") == 0) {
        decision.erase(at, generated.folder.size() + 1);
      } else if (decision.compare(at, generated.folder.size() + 1, generated.folder + ":") == 0) {
        decision.erase(at, generated.folder.size());
      }
      return decision;
    };
    auto where = [&] {
      std::string text;
      for (const auto& [folder, content] : generated.ignore_files) text += "\n[" + folder + "/.gitignore]\n" + content;
      return text;
    };
    for (const std::string& path : generated.folders) {
      if (path.empty() || some_folder_above_is_matched(rules, path)) continue;
      std::string decision = our_decision(rules, path, true);
      EXPECT_EQ(decision, git_for(path)) << generated.folder << "/" << path << "/" << where();
      ++compared_paths;
      matched_paths += decision.empty() ? 0 : 1;
    }
    for (const std::string& path : generated.files) {
      if (some_folder_above_is_matched(rules, path)) continue;
      std::string decision = our_decision(rules, path, false);
      EXPECT_EQ(decision, git_for(path)) << generated.folder << "/" << path << where();
      ++compared_paths;
      matched_paths += decision.empty() ? 0 : 1;
      // The whole check, walking from "/", for each headers.json whose folders no rule touches.
      if (path != "headers.json" && !path.ends_with("/headers.json")) continue;
      std::string folder = path.substr(0, path.size() - std::string("headers.json").size());
      if (!folder.empty() && !our_decision(rules, folder.substr(0, folder.size() - 1), true).empty()) continue;
      bool git_ignores = git_for(path).starts_with(ignore);
      auto ours = check_headers_gitignore(repository_folder + "/" + generated.folder + "/" + folder);
      ASSERT_TRUE(ours) << ours.error();
      EXPECT_EQ(*ours, git_ignores) << generated.folder << "/" << path << where();
      ++compared_checks;
      ignored_checks += git_ignores ? 1 : 0;
    }
  }
  // Enough of the generated cases must survive the filter for the comparison to mean much.
  EXPECT_GT(compared_paths, 2000);
  EXPECT_GT(compared_checks, 150);
  EXPECT_GT(ignored_checks, 20);
  std::cout << "compared " << compared_paths << " paths (" << matched_paths << " matched) and " << compared_checks << " checks (" << ignored_checks
            << " ignored) with git\n";
}

}  // namespace
}  // namespace tarnwick::storage
