#include <cstdlib>

#include "host/app/app_handle.h"

namespace tarnwick {
namespace {

constexpr const char* identifier = "com.orvalis.tarnwick";

// The folder named by the XDG variable, else the one below the home directory. An empty or
// relative variable is to be ignored, as the base-directory rules say.
Result<std::filesystem::path> xdg_dir(const char* variable, const char* below_home) {
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / identifier;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return error("home directory not found");
  return std::filesystem::path(home) / below_home / identifier;
}

}  // namespace

Result<std::filesystem::path> linux_config_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }

Result<std::filesystem::path> linux_state_dir() { return xdg_dir("XDG_STATE_HOME", ".local/state"); }

}  // namespace tarnwick
