#pragma once
// An application handle whose configuration lives in a folder of the test's choosing.

#include <cstdlib>
#include <filesystem>

#include "host/core/app_handle.h"

namespace tarnwick::testing {

class TestApp final : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Result<std::filesystem::path> config_dir() const override { return dir_; }
  FolderChooser& folder_chooser() override { std::abort(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace tarnwick::testing
