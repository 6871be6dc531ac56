#include "host/storage/registry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "common/records/write.h"
#include "host/storage/file_io.h"
#include "host/storage/folder_lock.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {
namespace {

// Works out projects.json, creating the configuration directory on the way.
Result<std::filesystem::path> registry_file(const AppHandle& app) {
  auto directory = app.config_dir();
  if (!directory) return error("Could not find the application configuration directory: " + directory.error());
  std::error_code failure;
  // A directory that already exists is no failure, so this can run before each lock, read and
  // write.
  std::filesystem::create_directories(*directory, failure);
  if (failure) {
    return error("Could not create the application configuration directory: " +
                 os_error_description(failure.value()));
  }
  return *directory / "projects.json";
}

Result<std::vector<Project>> read_registry(const AppHandle& app) {
  auto file = registry_file(app);
  if (!file) return std::move(file).take_error();
  auto text = read_text_file(*file);
  if (!text) return error("Could not read projects: " + text.error());
  // A missing file means no projects yet. A file that cannot be read or parsed is an error
  // instead, so no command goes on to replace it with a nearly empty list.
  if (!text->has_value()) return std::vector<Project>{};
  const std::string& content = **text;
  return unless_out_of_memory("Could not read projects: ", [&]() -> Result<std::vector<Project>> {
    auto parsed = json::parse(content);
    if (!parsed) return error("Projects file is invalid JSON: " + parsed.error());
    auto projects = records::read_project_list(*parsed, content);
    if (!projects) return error("Projects file is invalid JSON: " + projects.error());
    return projects;
  });
}

// Both commands may rewrite the list they read: another process adding a project in
// between would be lost without the lock, held on the configuration directory itself.
Result<FolderLock> lock_registry(const AppHandle& app) {
  // registry_file comes first because it creates the directory that is then locked.
  auto file = registry_file(app);
  if (!file) return std::move(file).take_error();
  auto lock = FolderLock::acquire(file->parent_path(), LockMode::exclusive);
  if (!lock) return error("Could not lock the application configuration directory: " + lock.error());
  return lock;
}

Status write_registry(const AppHandle& app, const std::vector<Project>& projects) {
  std::string text = records::to_pretty_json(projects);
  auto file = registry_file(app);
  if (!file) return std::move(file).take_error();
  if (Status written = write_file_atomically(*file, text); !written) {
    return error("Could not write projects: " + written.error());
  }
  return ok_status();
}

ProjectSummary summary_of(const std::string& path) { return {path, project_display_name(path)}; }

}  // namespace

Result<std::vector<ProjectSummary>> load_project_list(const AppHandle& app) {
  auto lock = lock_registry(app);
  if (!lock) return std::move(lock).take_error();
  auto read = read_registry(app);
  if (!read) return std::move(read).take_error();
  std::vector<Project> projects = std::move(read).value();
  const std::size_t count_read = projects.size();

  std::erase_if(projects, [](const Project& project) { return !is_existing_directory(project.path); });
  std::stable_sort(projects.begin(), projects.end(),
                   [](const Project& a, const Project& b) { return a.path < b.path; });
  // unique only removes equal neighbours, so it relies on the sort above having brought equal
  // paths together.
  projects.erase(std::unique(projects.begin(), projects.end()), projects.end());

  // The size tells whether anything was dropped. A file listing b, a is answered as a, b and left
  // alone; one listing b, a, a shrinks from 3 to 2 and is rewritten as a, b.
  if (projects.size() < count_read) {
    if (Status written = write_registry(app, projects); !written) return std::move(written).take_error();
  }
  std::vector<ProjectSummary> summaries;
  summaries.reserve(projects.size());
  for (const Project& project : projects) summaries.push_back(summary_of(project.path));
  return summaries;
}

Result<ProjectSummary> add_project(const AppHandle& app, std::string_view typed_path) {
  // Resolving needs only the typed text, so a bad folder is reported before the registry is
  // locked.
  auto folder = resolve_project_folder(typed_path);
  if (!folder) return std::move(folder).take_error();
  auto lock = lock_registry(app);
  if (!lock) return std::move(lock).take_error();
  auto read = read_registry(app);
  if (!read) return std::move(read).take_error();
  std::vector<Project> projects = std::move(read).value();

  // The resolved path is compared, not the typed one: "/work/api/" and "/work/./api" both match a
  // stored "/work/api". A known folder gets its summary without a write.
  bool known = std::any_of(projects.begin(), projects.end(),
                           [&](const Project& project) { return project.path == *folder; });
  if (!known) {
    // The new entry goes at the end; load_project_list does the sorting.
    projects.push_back(Project{*folder});
    if (Status written = write_registry(app, projects); !written) return std::move(written).take_error();
  }
  return summary_of(*folder);
}

Status remove_project(const AppHandle& app, std::string_view path) {
  auto lock = lock_registry(app);
  if (!lock) return std::move(lock).take_error();
  auto read = read_registry(app);
  if (!read) return std::move(read).take_error();
  std::vector<Project> projects = std::move(read).value();
  if (std::erase_if(projects, [&](const Project& project) { return project.path == path; }) == 0) return ok_status();
  return write_registry(app, projects);
}

}  // namespace tarnwick::storage
