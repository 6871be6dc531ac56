#pragma once
// A project's environments: read from and saved into its two environment files, under the
// project folder's lock, with the environment the user chose for the project.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/variables/environments.h"
#include "host/app/app_handle.h"

namespace tarnwick::storage {

// What the files hold; `selected` is left empty. Missing files hold nothing.
Result<ProjectEnvironments> read_project_environments(std::string_view project_path);

// The same with the chosen environment, "" when it is no longer there. A state file that
// can not be read counts as no choice: it must not keep the environments from the window.
Result<ProjectEnvironments> load_environments(const AppHandle& app, std::string_view project_path);

struct SavedEnvironment {
  std::string name;
  std::string previous;  // the name it was loaded under, "" for a new one
  std::vector<EnvironmentVariable> variables;
};

struct SaveEnvironmentsArgs {
  std::string project_path;
  std::vector<EnvironmentVariable> shared;
  std::vector<SavedEnvironment> environments;  // loaded ones not listed are deleted
};

// Writes public rows to http-client.env.json and secret ones to the private file (created
// owner-only), changing only files whose content changes, and answers what the files then
// hold. A renamed environment that was chosen stays chosen under its new name.
Result<ProjectEnvironments> save_environments(const AppHandle& app, const SaveEnvironmentsArgs& args);

// Error: "There is no environment "x" in this project." ("" always goes).
Status select_environment(const AppHandle& app, std::string_view project_path, std::string_view environment);

}  // namespace tarnwick::storage
