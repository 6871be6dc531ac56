/*
 * Compiles pattern lines into rules and finds the one that decides a path. Building first charges
 * every line to one budget for the whole file, and only then expands braces, one rule per
 * alternative. Rules stay in file order, which the lookup relies on when it walks them from the
 * back.
 */
#include "host/storage/gitignore/rule_set.h"

#include <string>

namespace tarnwick::storage::gitignore {

RuleSet::Rule RuleSet::make_rule(std::string_view alternative, const PatternLine& line) {
  bool directories_only = alternative.ends_with('/');
  if (directories_only) alternative.remove_suffix(1);
  // Looked up between the two cuts: "build/" has lost its slash and matches by name, while
  // "/build" still has one and is tied to the whole path.
  bool whole_path = alternative.find('/') != std::string_view::npos;
  if (alternative.starts_with('/')) alternative.remove_prefix(1);
  return Rule{Glob(alternative), RuleMatch{line.number, line.reincludes}, directories_only, whole_path};
}

Status RuleSet::check_size(const std::vector<PatternLine>& lines) {
  std::size_t patterns_left = max_alternatives_per_file;
  std::size_t bytes_left = max_pattern_bytes_per_file;
  for (const PatternLine& line : lines) {
    // The caps are what earlier lines left over. With 2 patterns left, "{a,b}{c,d}" stops counting
    // at 3, which is enough to refuse it.
    BracePattern::Size size = line.braces ? line.braces->expansion_size(patterns_left, bytes_left)
                                          : BracePattern::Size{1, line.text.size()};
    auto past = [&](const std::string& bound) {
      std::string whose = line.braces ? "the braces of line " + std::to_string(line.number) + " take"
                                      : "line " + std::to_string(line.number) + " takes";
      return error(whose + " the file past " + bound);
    };
    if (size.patterns > patterns_left) return past(std::to_string(max_alternatives_per_file) + " patterns");
    if (size.bytes > bytes_left) return past(std::to_string(max_pattern_bytes_per_file >> 20) + " MiB of patterns");
    // Can not wrap below zero, since both figures were just checked against what is left.
    patterns_left -= size.patterns;
    bytes_left -= size.bytes;
  }
  return ok_status();
}

Result<RuleSet> RuleSet::build(const std::vector<PatternLine>& lines) {
  if (Status size = check_size(lines); !size) return std::move(size).take_error();
  RuleSet set;
  set.rules_.reserve(lines.size());
  for (const PatternLine& line : lines) {
    if (!line.braces) {
      set.rules_.push_back(make_rule(line.text, line));
      continue;
    }
    for (const std::string& alternative : line.braces->expand()) {
      // Slashes are judged per alternative: "{out/,tmp}" gives one rule for directories only and
      // one without that limit, both reporting this line.
      set.rules_.push_back(make_rule(alternative, line));
    }
  }
  return set;
}

std::optional<RuleMatch> RuleSet::last_match(std::string_view path, bool is_directory) const {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
    if (rule->directories_only && !is_directory) continue;
    if (rule->glob.matches(rule->whole_path ? path : name)) return rule->match;
  }
  // Not the same as a re-including match: no rule applied, so the caller may go on looking
  // elsewhere.
  return std::nullopt;
}

}  // namespace tarnwick::storage::gitignore
