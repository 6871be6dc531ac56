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

// The last component of the path ("api" for /work/api/), or the whole text for a root.
std::string project_display_name(std::string_view path);

}  // namespace tarnwick::storage
