#pragma once
// pick_project_folder: asks the application's folder chooser for one folder.

#include <optional>
#include <string>

#include "host/core/app_handle.h"

namespace tarnwick::storage {

inline constexpr const char* folder_chooser_title = "Choose a project folder";

// The chosen folder's path, or nullopt when the user cancelled. Never an error.
std::optional<std::string> pick_project_folder(AppHandle& app);

}  // namespace tarnwick::storage
