#include "host/storage/folder_picker.h"

#include "common/text/utf8.h"
#include "host/storage/project_folder.h"

namespace tarnwick::storage {

Result<std::optional<std::string>> pick_project_folder(AppHandle& app) {
  std::optional<std::string> chosen = app.folder_chooser().choose_folder(folder_chooser_title);
  // The chooser reports the file system's bytes; the page gets text, and text made from
  // other bytes would name another folder.
  if (chosen && !text::is_valid_utf8(*chosen)) return error(folder_name_not_utf8);
  return chosen;
}

}  // namespace tarnwick::storage
