#include "host/storage/ignore_check.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/text/utf8.h"
#include "host/storage/environment_files.h"
#include "host/storage/file_io.h"
#include "host/storage/git_work_tree.h"
#include "host/storage/gitignore/pattern_lines.h"
#include "host/storage/gitignore/rule_set.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {
namespace {

using gitignore::RuleMatch;
using gitignore::RuleSet;

// Four times the pattern bytes a file may compile to (gitignore::max_pattern_bytes_per_file),
// which leaves room for comments and blank lines; real ignore files hold kilobytes. Without
// it a huge file would be held whole only to be refused by the pattern budget.
constexpr std::uint64_t max_ignore_file_bytes = std::uint64_t{16} << 20;

enum class Links { follow, ignore };

// A directory of that name, or a state we can not find out, is no file. git does not
// follow a link named .gitignore inside a work tree.
bool is_regular_file(const std::string& path, Links links = Links::follow) {
  struct stat info {};
  const int status = links == Links::follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  return status == 0 && S_ISREG(info.st_mode);
}

// One ignore file on the way down, read and checked but not yet compiled.
struct IgnoreFile {
  std::string path;
  std::string content;
  std::size_t relative_start = 0;  // where the target's path below its directory starts
};

Error file_error(std::string_view sentence, const std::string& path, const std::string& description) {
  return error(std::string(sentence) + text::to_utf8_lossy(path) + ": " + description);
}

// Reads the ignore file at `path` into `file` and checks every line; false when there is
// no such file. The lines are parsed again when the file's turn comes: holding them for
// every file on the way would cost more than parsing twice.
Result<bool> load_ignore_file(const std::string& path, IgnoreFile& file, Links links = Links::follow) {
  if (!is_regular_file(path, links)) return false;
  file.path = path;
  // The raw bytes: git reads ignore files in any encoding, and so do we.
  auto content = read_file_bytes(path, max_ignore_file_bytes);
  if (!content) return file_error("Could not read ", path, content.error());
  // Gone between the look and the read.
  if (!content.value()) return file_error("Could not read ", path, os_error_description(ENOENT));
  file.content = std::move(*content.value());
  auto lines = gitignore::read_pattern_lines(file.content);
  if (!lines) return file_error("Could not read ", path, lines.error());
  if (Status size = RuleSet::check_size(lines.value()); !size) return file_error("Could not parse ", path, size.error());
  return true;
}

// The file's compiled rules; it was checked when it was loaded.
Result<RuleSet> compile(const IgnoreFile& file) {
  auto lines = gitignore::read_pattern_lines(file.content);
  if (!lines) return file_error("Could not read ", file.path, lines.error());
  auto rules = unless_out_of_memory("", [&] { return RuleSet::build(lines.value()); });
  if (!rules) return file_error("Could not parse ", file.path, rules.error());
  return rules;
}

// The file itself decides first; only when no line matches it do its folders get a say,
// the innermost first.
std::optional<RuleMatch> match_target(const RuleSet& rules, std::string_view relative_target) {
  if (auto match = rules.last_match(relative_target, false)) return match;
  std::string_view folder = relative_target;
  for (std::size_t slash = folder.rfind('/'); slash != std::string_view::npos; slash = folder.rfind('/')) {
    folder = folder.substr(0, slash);
    if (auto match = rules.last_match(folder, true)) return match;
  }
  return std::nullopt;
}

// Inside a work tree only what git applies to it counts, in git's order: from the top down,
// a folder is tested against the ignore files loaded above it before its own is read, and
// once a folder is excluded nothing below it can be included again. The deeper .gitignore
// outranks the shallower, all of them outrank info/exclude, which outranks the global file.
class WorkTreeRules {
 public:
  // Adds the file at `path` as applying below `base` (the target's prefix it is anchored
  // at); a missing file adds nothing.
  Status add(const std::string& path, std::size_t base, Links links) {
    IgnoreFile file;
    auto found = load_ignore_file(path, file, links);
    if (!found) return std::move(found).take_error();
    if (!found.value()) return ok_status();
    auto rules = compile(file);
    if (!rules) return std::move(rules).take_error();
    sources_.push_back(Source{std::move(rules).value(), base});
    return ok_status();
  }

  // The verdict on the target's prefix `path` (a folder or the target itself); the
  // sources added last speak first.
  std::optional<RuleMatch> decide(std::string_view path, bool is_directory) const {
    for (auto source = sources_.rbegin(); source != sources_.rend(); ++source) {
      if (auto match = source->rules.last_match(path.substr(source->base), is_directory)) return match;
    }
    return std::nullopt;
  }

 private:
  struct Source {
    RuleSet rules;
    std::size_t base;
  };
  std::vector<Source> sources_;
};

Result<bool> check_in_work_tree(const GitWorkTree& tree, const std::string& target) {
  // Positions in `target` just past the top's "/": where paths relative to the top start.
  const std::size_t relative_start = tree.top == "/" ? 1 : tree.top.size() + 1;
  WorkTreeRules rules;
  if (auto global = global_excludes_file(tree)) {
    if (Status added = rules.add(*global, relative_start, Links::follow); !added) return std::move(added).take_error();
  }
  const std::string exclude = tree.common_dir + "/info/exclude";
  if (Status added = rules.add(exclude, relative_start, Links::follow); !added) return std::move(added).take_error();

  for (std::size_t slash = relative_start - 1; slash != std::string::npos; slash = target.find('/', slash + 1)) {
    if (slash >= relative_start) {
      std::string_view folder = std::string_view(target).substr(0, slash);
      auto match = rules.decide(folder, true);
      if (match && !match->reincludes) return true;
    }
    if (Status added = rules.add(target.substr(0, slash + 1) + ".gitignore", slash + 1, Links::ignore); !added) {
      return std::move(added).take_error();
    }
  }
  auto match = rules.decide(target, false);
  return match && !match->reincludes;
}

// Whether the file `target_name` in the folder is ignored.
Result<bool> check_ignored(std::string_view typed_path, std::string_view target_name) {
  auto folder = resolve_project_folder_bytes(typed_path);
  if (!folder) return std::move(folder).take_error();
  std::string target = folder.value();
  if (!target.ends_with('/')) target += '/';
  target += target_name;

  // git commits what its own rules leave: a .gitignore above the work tree is not one of
  // them.
  if (auto tree = find_git_work_tree(folder.value())) return check_in_work_tree(*tree, target);

  // Every "/" of the target ends one directory on the way down from the root; the ignore
  // file there sees the rest of the target as its relative path. All of them are read and
  // checked first, from the root down, so that the outermost broken file is the one
  // reported.
  std::vector<IgnoreFile> files;
  for (std::size_t slash = target.find('/'); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    IgnoreFile file;
    auto found = load_ignore_file(target.substr(0, slash + 1) + ".gitignore", file);
    if (!found) return std::move(found).take_error();
    if (!found.value()) continue;
    file.relative_start = slash + 1;
    files.push_back(std::move(file));
  }

  // A deeper file overrides a shallower one, so the deepest file with a matching line
  // decides and the files above it need not be compiled at all.
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    auto rules = compile(*file);
    if (!rules) return std::move(rules).take_error();
    if (auto match = match_target(rules.value(), std::string_view(target).substr(file->relative_start))) {
      return !match->reincludes;
    }
  }
  return false;
}

}  // namespace

Result<bool> check_headers_gitignore(std::string_view typed_path) { return check_ignored(typed_path, "headers.json"); }

Result<bool> check_private_env_gitignore(std::string_view typed_path) {
  return check_ignored(typed_path, private_environment_file);
}

}  // namespace tarnwick::storage
