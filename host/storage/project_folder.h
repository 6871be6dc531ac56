#pragma once
// Turning the folder the user typed or chose into the canonical folder we store.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "host/storage/folder_lock.h"

namespace tarnwick::storage {

// A folder whose path is not UTF-8 cannot be stored as text without naming another folder.
inline constexpr const char* folder_name_not_utf8 =
    "This folder's name is not valid UTF-8; rename it to use it as a project.";

// Trims Unicode white space, resolves links and relative parts (realpath, relative to the
// current directory) and requires a directory whose path is UTF-8. Errors: "Could not
// access the project folder: {os description}", "Choose an existing folder for the
// project." or folder_name_not_utf8.
Result<std::string> resolve_project_folder(std::string_view typed);

// The same folder as the file system names it: its own bytes, which need not be UTF-8.
// For reading inside the folder; resolve_project_folder is this checked to be text.
Result<std::string> resolve_project_folder_bytes(std::string_view typed);

// A registered project's folder as the page names it, when it is still there; else
// "The selected project folder no longer exists.".
Result<std::filesystem::path> existing_project_folder(std::string_view project_path);

// Held around everything a command reads and writes of a project's files, so that another
// process saving into the same project waits for this one instead of overwriting it.
Result<FolderLock> lock_project_folder(std::string_view project_path, LockMode mode);

// The last component of the path ("api" for /work/api/), or the whole text for a root.
std::string project_display_name(std::string_view path);

}  // namespace tarnwick::storage
