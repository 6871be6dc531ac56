#pragma once
// The list of registered project folders, kept in projects.json in the configuration
// directory. No state in memory: every call reads the file and writes what it changed.

#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "host/core/app_handle.h"

namespace tarnwick::storage {

// Drops vanished folders, sorts by path, removes duplicates; rewrites the file only when
// something was dropped.
Result<std::vector<ProjectSummary>> load_project_list(const AppHandle& app);

// Registers the folder unless it is there already.
Result<ProjectSummary> add_project(const AppHandle& app, std::string_view typed_path);

}  // namespace tarnwick::storage
