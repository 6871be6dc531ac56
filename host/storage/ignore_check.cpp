#include "host/storage/ignore_check.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/utf8.h"
#include "host/storage/file_io.h"
#include "host/storage/gitignore/pattern_lines.h"
#include "host/storage/gitignore/rule_set.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {
namespace {

using gitignore::RuleMatch;
using gitignore::RuleSet;

constexpr std::string_view target_name = "headers.json";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Links are followed; a directory of that name, or a state we can not find out, is no file.
bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The raw bytes: git reads ignore files in any encoding, and so do we.
Result<std::string> read_bytes(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return error(os_error_description(errno));
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return error(os_error_description(errno));
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

// nullopt when there is no ignore file at `path`.
Result<std::optional<RuleSet>> load_rules(const std::string& path) {
  if (!is_regular_file(path)) return std::optional<RuleSet>{};
  auto fail = [&](std::string_view sentence, const std::string& description) {
    return error(std::string(sentence) + text::to_utf8_lossy(path) + ": " + description);
  };
  auto content = read_bytes(path);
  if (!content) return fail("Could not read ", content.error());
  auto lines = gitignore::read_pattern_lines(content.value());
  if (!lines) return fail("Could not read ", lines.error());
  auto rules = RuleSet::build(lines.value());
  if (!rules) return fail("Could not parse ", rules.error());
  return std::optional<RuleSet>(std::move(rules).value());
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

}  // namespace

Result<bool> check_headers_gitignore(std::string_view typed_path) {
  auto folder = resolve_project_folder_bytes(typed_path);
  if (!folder) return std::move(folder).take_error();
  std::string target = folder.value();
  if (!target.ends_with('/')) target += '/';
  target += target_name;

  // Every "/" of the target ends one directory on the way down from the root; the ignore
  // file there sees the rest of the target as its relative path. Deeper files override.
  bool ignored = false;
  for (std::size_t slash = target.find('/'); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    auto rules = load_rules(target.substr(0, slash + 1) + ".gitignore");
    if (!rules) return std::move(rules).take_error();
    if (!rules.value() || rules.value()->empty()) continue;
    if (auto match = match_target(*rules.value(), std::string_view(target).substr(slash + 1))) {
      ignored = !match->reincludes;
    }
  }
  return ignored;
}

}  // namespace tarnwick::storage
