#pragma once
// Which environment the user chose for each project: per-user state, kept in the state
// folder (environments.json, project folder → environment name), never in the project.

#include <string>
#include <string_view>

#include "common/result.h"
#include "host/app/app_handle.h"

namespace tarnwick::storage {

// "" when none was chosen.
Result<std::string> chosen_environment(const AppHandle& app, std::string_view project_path);

// "" forgets the choice.
Status choose_environment(const AppHandle& app, std::string_view project_path, std::string_view environment);

}  // namespace tarnwick::storage
