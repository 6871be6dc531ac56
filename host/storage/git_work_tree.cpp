#include "host/storage/git_work_tree.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

#include "common/text/ascii_case.h"
#include "host/storage/file_io.h"

namespace tarnwick::storage {
namespace {

// Configuration and .git files are small; a larger one is not read.
constexpr std::uint64_t max_git_file_bytes = std::uint64_t{1} << 20;

bool exists_as(const std::string& path, mode_t type) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

std::optional<std::string> small_file(const std::string& path) {
  if (!exists_as(path, S_IFREG)) return std::nullopt;
  auto content = read_file_bytes(path, max_git_file_bytes);
  if (!content || !content.value()) return std::nullopt;
  return std::move(*content.value());
}

std::string_view trim_line(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  return (folder == "/" ? folder : folder + "/") + std::string(name);
}

// git accepts a folder as a repository when it holds HEAD, objects and refs.
bool is_repository(const std::string& git_dir) {
  return exists_as(joined(git_dir, "HEAD"), S_IFREG) &&
         (exists_as(joined(git_dir, "commondir"), S_IFREG) ||
          (exists_as(joined(git_dir, "objects"), S_IFDIR) && exists_as(joined(git_dir, "refs"), S_IFDIR)));
}

// The repository a ".git" entry in `folder` stands for: the folder itself, or a file
// "gitdir: PATH" as linked worktrees and submodules have.
std::optional<std::string> git_dir_in(const std::string& folder) {
  const std::string dot_git = joined(folder, ".git");
  if (exists_as(dot_git, S_IFDIR)) return is_repository(dot_git) ? std::optional(dot_git) : std::nullopt;
  auto content = small_file(dot_git);
  if (!content) return std::nullopt;
  std::string_view line = trim_line(*content);
  if (!line.starts_with("gitdir: ")) return std::nullopt;
  std::string git_dir = joined(folder, line.substr(8));
  return is_repository(git_dir) ? std::optional(git_dir) : std::nullopt;
}

std::string common_dir_of(const std::string& git_dir) {
  auto content = small_file(joined(git_dir, "commondir"));
  if (!content) return git_dir;
  return joined(git_dir, trim_line(*content));
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// A value as git-config writes it: quotes removed, escapes resolved, a comment after it
// dropped, blanks around it trimmed.
std::string config_value(std::string_view raw) {
  std::string value;
  bool quoted = false;
  std::size_t kept = 0;  // length without trailing blanks outside quotes
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      kept = value.size();
      continue;
    }
    if (!quoted && (c == '#' || c == ';')) break;
    if (c == '\\' && i + 1 < raw.size()) {
      char next = raw[++i];
      value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'b' ? '\b' : next;
      kept = value.size();
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t') && value.empty()) continue;
    value += c;
    if (quoted || (c != ' ' && c != '\t')) kept = value.size();
  }
  value.resize(kept);
  return value;
}

// core.excludesFile as the last line of `config` that sets it; `found` keeps an earlier
// file's value otherwise.
void read_excludes_setting(const std::string& config_file, std::optional<std::string>& found) {
  auto content = small_file(config_file);
  if (!content) return;
  bool in_core = false;
  std::string_view rest = *content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with('[')) {
      std::size_t close = line.find(']');
      in_core = close != std::string_view::npos && text::equals_ignoring_ascii_case(line.substr(1, close - 1), "core");
      line = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    }
    if (!in_core) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (text::equals_ignoring_ascii_case(key, "excludesfile")) found = config_value(line.substr(equals + 1));
  }
}

}  // namespace

std::optional<GitWorkTree> find_git_work_tree(const std::string& folder) {
  for (std::string at = folder;; at = parent_of(at)) {
    if (auto git_dir = git_dir_in(at)) return GitWorkTree{at, *git_dir, common_dir_of(*git_dir)};
    if (at == "/") return std::nullopt;
  }
}

std::optional<std::string> global_excludes_file(const GitWorkTree& tree) {
  const std::string home = environment("HOME");
  const std::string xdg = environment("XDG_CONFIG_HOME");
  std::optional<std::string> setting;
  if (environment("GIT_CONFIG_NOSYSTEM").empty()) {
    const std::string system = environment("GIT_CONFIG_SYSTEM");
    read_excludes_setting(system.empty() ? "/etc/gitconfig" : system, setting);
  }
  if (const std::string global = environment("GIT_CONFIG_GLOBAL"); !global.empty()) {
    read_excludes_setting(global, setting);
  } else {
    if (!xdg.empty()) {
      read_excludes_setting(xdg + "/git/config", setting);
    } else if (!home.empty()) {
      read_excludes_setting(home + "/.config/git/config", setting);
    }
    if (!home.empty()) read_excludes_setting(home + "/.gitconfig", setting);
  }
  read_excludes_setting(joined(tree.common_dir, "config"), setting);

  if (setting) {
    if (setting->empty()) return std::nullopt;
    if (setting->starts_with("~/")) return home.empty() ? std::nullopt : std::optional(home + setting->substr(1));
    // A relative path is read from the top of the work tree, where git runs.
    return joined(tree.top, *setting);
  }
  if (!xdg.empty()) return xdg + "/git/ignore";
  if (!home.empty()) return home + "/.config/git/ignore";
  return std::nullopt;
}

}  // namespace tarnwick::storage
