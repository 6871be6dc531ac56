#include "host/storage/ignore_check.h"

namespace tarnwick::storage {

Result<bool> check_headers_gitignore(std::string_view) { return error("check_headers_gitignore is not available yet"); }

}  // namespace tarnwick::storage
