#include "host/storage/project_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "common/text/trim.h"
#include "common/text/utf8.h"
#include "host/storage/file_io.h"

namespace tarnwick::storage {

Result<std::filesystem::path> existing_project_folder(std::string_view project_path) {
  std::filesystem::path folder{std::string(project_path)};
  if (project_path.empty() || !is_existing_directory(folder)) {
    return error("The selected project folder no longer exists.");
  }
  return folder;
}

Result<FolderLock> lock_project_folder(std::string_view project_path, LockMode mode) {
  auto folder = existing_project_folder(project_path);
  if (!folder) return std::move(folder).take_error();
  auto lock = FolderLock::acquire(*folder, mode);
  if (!lock) return error("Could not lock the project folder: " + lock.error());
  return lock;
}

Result<std::string> resolve_project_folder(std::string_view typed) {
  auto folder = resolve_project_folder_bytes(typed);
  if (folder && !text::is_valid_utf8(*folder)) return error(folder_name_not_utf8);
  return folder;
}

Result<std::string> resolve_project_folder_bytes(std::string_view typed) {
  std::string trimmed(text::trim_white_space(typed));
  // realpath would read an empty text as nothing at all; the user typed no folder.
  if (trimmed.empty()) return error("Could not access the project folder: " + os_error_description(ENOENT));
  // c_str() ends at the first NUL, so realpath would resolve only the text before it.
  if (trimmed.find('\0') != std::string::npos) {
    return error("Could not access the project folder: " + os_error_description(EINVAL));
  }
  // Given a null buffer, realpath allocates the result with malloc, so free has to release it.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(trimmed.c_str(), nullptr), &std::free);
  if (!resolved) return error("Could not access the project folder: " + os_error_description(errno));
  if (!is_existing_directory(resolved.get())) return error("Choose an existing folder for the project.");
  return std::string(resolved.get());
}

std::string project_display_name(std::string_view path) {
  std::string_view rest = path;
  // Trailing separators and "." components do not name anything.
  for (;;) {
    if (rest.size() > 1 && rest.back() == '/') {
      rest.remove_suffix(1);
    } else if (rest.size() > 2 && rest.substr(rest.size() - 2) == "/.") {
      rest.remove_suffix(2);
    } else {
      break;
    }
  }
  std::size_t slash = rest.rfind('/');
  std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  // "/work/api/./" is cut to "/work/api" and gives "api"; "/" has nothing after its slash and
  // comes back as given.
  if (last.empty() || last == "." || last == "..") return std::string(path);
  return std::string(last);
}

}  // namespace tarnwick::storage
