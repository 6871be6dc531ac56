#pragma once
// Would the .gitignore files from / down to the folder ignore the folder's headers.json?

#include <string_view>

#include "common/result.h"

namespace tarnwick::storage {

Result<bool> check_headers_gitignore(std::string_view typed_path);

}  // namespace tarnwick::storage
