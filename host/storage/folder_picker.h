#pragma once
// pick_project_folder: asks the application's folder chooser for one folder.

#include <optional>
#include <string>

#include "common/result.h"
#include "host/app/app_handle.h"

namespace tarnwick::storage {

inline constexpr const char* folder_chooser_title = "Choose a project folder";

// The chosen folder's path, or nullopt when the user cancelled; folder_name_not_utf8 when
// the chosen folder's path is not UTF-8.
Result<std::optional<std::string>> pick_project_folder(AppHandle& app);

}  // namespace tarnwick::storage
