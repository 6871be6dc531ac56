#pragma once
// What commands see of the running application on Linux: the XDG configuration folder and
// the GTK folder chooser.

#include "host/core/app_handle.h"
#include "host/shell/gtk_folder_chooser.h"

namespace tarnwick::shell {

class LinuxAppHandle final : public AppHandle {
 public:
  Result<std::filesystem::path> config_dir() const override { return linux_config_dir(); }
  FolderChooser& folder_chooser() override { return chooser_; }
  GtkFolderChooser& gtk_folder_chooser() { return chooser_; }

 private:
  GtkFolderChooser chooser_;
};

}  // namespace tarnwick::shell
