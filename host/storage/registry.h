#pragma once
// The list of registered project folders, kept in projects.json in the configuration
// directory. No state in memory: every call reads the file and writes what it changed.

#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "host/app/app_handle.h"

namespace tarnwick::storage {

// Drops vanished folders, sorts by path, removes duplicates; rewrites the file only when
// something was dropped.
Result<std::vector<ProjectSummary>> load_project_list(const AppHandle& app);

// Registers the folder unless it is there already.
Result<ProjectSummary> add_project(const AppHandle& app, std::string_view typed_path);

// Takes the project of `path` (as listed, byte for byte) off the list; its folder and files
// are not touched. A path that is not listed is already off it: nothing is written.
Status remove_project(const AppHandle& app, std::string_view path);

}  // namespace tarnwick::storage
