#pragma once
// The compiled rules of one .gitignore, matched against paths relative to the directory
// that holds it. Within one file the last matching line decides.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "host/storage/gitignore/glob.h"
#include "host/storage/gitignore/pattern_lines.h"

namespace tarnwick::storage::gitignore {

struct RuleMatch {
  std::size_t line = 0;     // the deciding line
  bool reincludes = false;  // it started with "!"
};

class RuleSet {
 public:
  // Whether the lines, braces expanded, stay within max_alternatives_per_file and
  // max_pattern_bytes_per_file; the error says which line goes past which.
  static Status check_size(const std::vector<PatternLine>& lines);

  // Fails as check_size does.
  static Result<RuleSet> build(const std::vector<PatternLine>& lines);

  // `path` is relative ("src/gen/headers.json"), without leading or trailing "/".
  std::optional<RuleMatch> last_match(std::string_view path, bool is_directory) const;

  bool empty() const { return rules_.empty(); }

 private:
  struct Rule {
    Glob glob;
    RuleMatch match;
    bool directories_only = false;  // written with a trailing "/"
    bool whole_path = false;        // had a "/" before its end: anchored to the file's directory
  };

  static Rule make_rule(std::string_view alternative, const PatternLine& line);

  std::vector<Rule> rules_;
};

}  // namespace tarnwick::storage::gitignore
