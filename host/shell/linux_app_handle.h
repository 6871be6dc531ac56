#pragma once
// What commands see of the running application on Linux: the XDG configuration and state
// folders, the GTK folder chooser and the GTK clipboard.

#include "host/app/app_handle.h"
#include "host/shell/gtk_clipboard.h"
#include "host/shell/gtk_folder_chooser.h"

namespace tarnwick::shell {

class LinuxAppHandle final : public AppHandle {
 public:
  Result<std::filesystem::path> config_dir() const override { return linux_config_dir(); }
  Result<std::filesystem::path> state_dir() const override { return linux_state_dir(); }
  FolderChooser& folder_chooser() override { return chooser_; }
  GtkFolderChooser& gtk_folder_chooser() { return chooser_; }
  Status copy_to_clipboard(std::string_view text) override { return copy_to_gtk_clipboard(text); }

 private:
  GtkFolderChooser chooser_;
};

}  // namespace tarnwick::shell
