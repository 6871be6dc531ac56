#include <cstdlib>

#include "host/core/app_handle.h"

namespace tarnwick {

Result<std::filesystem::path> linux_config_dir() {
  constexpr const char* identifier = "com.orvalis.tarnwick";
  // An empty or relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / identifier;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return error("home directory not found");
  return std::filesystem::path(home) / ".config" / identifier;
}

}  // namespace tarnwick
