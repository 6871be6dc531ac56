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

// Links are followed; a directory of that name, or a state we can not find out, is no file.
bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
Result<bool> load_ignore_file(const std::string& path, IgnoreFile& file) {
  if (!is_regular_file(path)) return false;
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

// Whether the file `target_name` in the folder is ignored.
Result<bool> check_ignored(std::string_view typed_path, std::string_view target_name) {
  auto folder = resolve_project_folder_bytes(typed_path);
  if (!folder) return std::move(folder).take_error();
  std::string target = folder.value();
  if (!target.ends_with('/')) target += '/';
  target += target_name;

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
