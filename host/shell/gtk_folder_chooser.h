#pragma once
// The system folder chooser (GtkFileChooserNative, which goes through the desktop portal
// where there is one). Asked from a worker thread; shown by the main thread.

#include <gtk/gtk.h>

#include <string>

#include "host/app/app_handle.h"

namespace tarnwick::shell {

class GtkFolderChooser final : public FolderChooser {
 public:
  // The window the chooser belongs to; without one it floats on its own.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  // Blocks the calling worker until the user answers. The chosen folder's path as the
  // chooser reports it, made valid UTF-8 (bad bytes become U+FFFD); nullopt on cancel.
  // It opens in the folder chosen last (by this chooser), else in the user's home folder.
  std::optional<std::string> choose_folder(std::string_view title) override;

 private:
  GtkWindow* parent_ = nullptr;
  std::string last_folder_;
};

}  // namespace tarnwick::shell
