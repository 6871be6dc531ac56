#include "host/storage/folder_picker.h"

namespace tarnwick::storage {

std::optional<std::string> pick_project_folder(AppHandle& app) {
  return app.folder_chooser().choose_folder(folder_chooser_title);
}

}  // namespace tarnwick::storage
