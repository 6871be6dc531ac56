#include "host/storage/folder_picker.h"

#include "common/text/utf8.h"

namespace tarnwick::storage {

std::optional<std::string> pick_project_folder(AppHandle& app) {
  std::optional<std::string> chosen = app.folder_chooser().choose_folder(folder_chooser_title);
  // The chooser reports the file system's bytes; the page gets text.
  if (chosen) return text::to_utf8_lossy(*chosen);
  return std::nullopt;
}

}  // namespace tarnwick::storage
