#pragma once
// What commands may ask of the running application: where its configuration and its
// per-user state live, and a folder chooser. The shell provides the real one; tests and tools provide their own.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tarnwick {

class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  // Shows a chooser for one folder and blocks the calling (worker) thread until the user
  // answers. nullopt when the user cancels or no chooser can be shown.
  virtual std::optional<std::string> choose_folder(std::string_view title) = 0;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // The per-user configuration directory of the application (not created here).
  virtual Result<std::filesystem::path> config_dir() const = 0;
  // The per-user state directory (not created here): what the app remembers for the user,
  // such as a project's chosen environment, as opposed to settings the user makes.
  virtual Result<std::filesystem::path> state_dir() const = 0;
  virtual FolderChooser& folder_chooser() = 0;
  // Puts `text` on the desktop's clipboard. Called on the thread that runs sync commands
  // (the window's, in the app). Where there is no desktop clipboard (the browser test
  // server, a shell tool) it fails, and the page uses the browser's own.
  virtual Status copy_to_clipboard(std::string_view text) {
    (void)text;
    return error("There is no desktop clipboard here.");
  }
};

// $XDG_CONFIG_HOME/com.orvalis.tarnwick, else $HOME/.config/com.orvalis.tarnwick.
Result<std::filesystem::path> linux_config_dir();

// $XDG_STATE_HOME/com.orvalis.tarnwick, else $HOME/.local/state/com.orvalis.tarnwick.
Result<std::filesystem::path> linux_state_dir();

}  // namespace tarnwick
