#pragma once
// Turning the folder the user typed or chose into the canonical folder we store.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick::storage {

// Trims Unicode white space, resolves links and relative parts (realpath, relative to the
// current directory) and requires a directory. Errors: "Could not access the project
// folder: {os description}" or "Choose an existing folder for the project.".
Result<std::string> resolve_project_folder(std::string_view typed);

// The same folder as the file system names it: its own bytes, which need not be UTF-8.
// For reading inside the folder; resolve_project_folder is this made into text.
Result<std::string> resolve_project_folder_bytes(std::string_view typed);

// The last component of the path ("api" for /work/api/), or the whole text for a root.
std::string project_display_name(std::string_view path);

}  // namespace tarnwick::storage
