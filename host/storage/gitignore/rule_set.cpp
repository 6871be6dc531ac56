#include "host/storage/gitignore/rule_set.h"

#include <string>

namespace tarnwick::storage::gitignore {

RuleSet::Rule RuleSet::make_rule(std::string_view alternative, const PatternLine& line) {
  bool directories_only = alternative.ends_with('/');
  if (directories_only) alternative.remove_suffix(1);
  bool whole_path = alternative.find('/') != std::string_view::npos;
  if (alternative.starts_with('/')) alternative.remove_prefix(1);
  return Rule{Glob(alternative), RuleMatch{line.number, line.reincludes}, directories_only, whole_path};
}

Status RuleSet::check_size(const std::vector<PatternLine>& lines) {
  std::size_t budget = max_alternatives_per_file;
  for (const PatternLine& line : lines) {
    std::size_t count = line.braces ? line.braces->count_alternatives(budget) : 1;
    if (count > budget) {
      return error("the braces of line " + std::to_string(line.number) + " take the file past " +
                   std::to_string(max_alternatives_per_file) + " patterns");
    }
    budget -= count;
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
  return std::nullopt;
}

}  // namespace tarnwick::storage::gitignore
