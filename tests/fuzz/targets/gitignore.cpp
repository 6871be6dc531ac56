// The .gitignore matcher: reading pattern lines, expanding braces, compiling rule sets and
// matching paths. Input: an ignore file's text, then after a NUL byte the paths to match
// (NUL separated; a leading "d" byte marks a directory). Beyond "no crash, no hang":
// - the deciding match names a line that holds a pattern, with that line's "!";
// - brace counting agrees with the expansion;
// - globs, checked by rewriting each one:
//   * every byte of a path written with a backslash before it matches that path only;
//   * widening a glob never loses a match: a literal byte other than "/" after the first
//     wildcard becomes "?", and a "?" becomes "*".

#include <cstdint>
#include <string>
#include <vector>

#include "host/storage/gitignore/braces.h"
#include "host/storage/gitignore/glob.h"
#include "host/storage/gitignore/pattern_lines.h"
#include "host/storage/gitignore/rule_set.h"
#include "json_support.h"

namespace {

namespace gitignore = tarnwick::storage::gitignore;
using fuzz::require;

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += '\\';
    out += c;
  }
  return out;
}

// Positions of bytes that stand for themselves in `glob`: outside classes, not escaped,
// not a wildcard, and after the first special byte. (Like git, the matcher compares the
// literal text before the first special byte on its own, so a "**" right after that text
// spans components: "a**" matches "a/b" where "?**" does not. Widening a byte of that
// text would change which "**" span.)
std::vector<std::size_t> plain_bytes(std::string_view glob) {
  std::vector<std::size_t> at;
  std::size_t first_special = glob.find_first_of("*?[\\");
  if (first_special == std::string_view::npos) return at;
  for (std::size_t i = first_special; i < glob.size(); ++i) {
    char c = glob[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '[') return at;  // what follows depends on where the class ends: stop here
    if (c != '*' && c != '?' && c != '/') at.push_back(i);
  }
  return at;
}

void check_globs(const std::vector<std::string>& alternatives, const std::vector<std::string>& paths,
                 std::string_view input) {
  for (const std::string& pattern : alternatives) {
    gitignore::Glob glob(pattern);
    for (const std::string& path : paths) {
      if (!glob.matches(path)) continue;
      for (std::size_t at : plain_bytes(pattern)) {
        std::string wider = pattern;
        wider[at] = '?';
        require(gitignore::Glob(wider).matches(path), "a literal widened to \"?\" lost a match: " + pattern + " -> " + wider + " on " + path, input);
      }
      for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '\\') {
          ++at;
          continue;
        }
        if (pattern[at] == '[') break;
        if (pattern[at] != '?') continue;
        std::string wider = pattern;
        wider[at] = '*';
        require(gitignore::Glob(wider).matches(path), "\"?\" widened to \"*\" lost a match: " + pattern + " -> " + wider + " on " + path, input);
      }
    }
  }
  for (const std::string& path : paths) {
    gitignore::Glob exact(escaped(path));
    require(exact.matches(path), "an escaped path does not match itself: " + path, input);
    for (const std::string& other : paths) {
      if (other != path) require(!exact.matches(other), "an escaped path matches another: " + path + " vs " + other, input);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  std::string_view file_text = input.substr(0, split);
  std::vector<std::string> paths;
  std::vector<bool> is_directory;
  if (split != std::string_view::npos) {
    std::string_view rest = input.substr(split + 1);
    while (!rest.empty() && paths.size() < 16) {
      std::size_t end = rest.find('\0');
      std::string_view path = rest.substr(0, end);
      bool directory = !path.empty() && path[0] == 'd';
      if (directory) path.remove_prefix(1);
      // Paths as the check asks them: relative, no empty component.
      if (!path.empty() && !path.starts_with('/') && !path.ends_with('/') && path.find("//") == std::string_view::npos) {
        paths.emplace_back(path);
        is_directory.push_back(directory);
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  auto lines = gitignore::read_pattern_lines(file_text);
  if (!lines) {
    require(!lines.error().empty(), "a refused file without a reason", input);
    return 0;
  }
  std::vector<std::string> alternatives;
  for (const gitignore::PatternLine& line : *lines) {
    if (!line.braces) {
      require(line.text.find('{') == std::string_view::npos, "a line with \"{\" kept no braces", input);
      alternatives.emplace_back(line.text);
      continue;
    }
    std::size_t counted = line.braces->count_alternatives(gitignore::max_alternatives_per_file);
    if (counted > 256) continue;  // expanding is what the budget guards; enough is checked below
    std::vector<std::string> expanded = line.braces->expand();
    require(expanded.size() == counted, "brace count and expansion disagree", input);
    for (std::string& alternative : expanded) alternatives.push_back(std::move(alternative));
  }

  auto rules = gitignore::RuleSet::build(*lines);
  if (!rules) return 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    auto match = rules->last_match(paths[i], is_directory[i]);
    if (!match) continue;
    bool found = false;
    for (const gitignore::PatternLine& line : *lines) {
      if (line.number == match->line) found = line.reincludes == match->reincludes;
    }
    require(found, "the deciding line is not a pattern line of the file", input);
  }
  if (alternatives.size() <= 64) check_globs(alternatives, paths, input);
  return 0;
}
