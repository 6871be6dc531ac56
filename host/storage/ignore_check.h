#pragma once
// Would the .gitignore files from / down to the folder ignore the folder's headers.json, or
// its private environment file?

#include <string_view>

#include "common/result.h"

namespace tarnwick::storage {

Result<bool> check_headers_gitignore(std::string_view typed_path);
Result<bool> check_private_env_gitignore(std::string_view typed_path);

}  // namespace tarnwick::storage
