#pragma once
// An application handle whose configuration lives in a folder of the test's choosing, its
// state in a folder inside that one.

#include <cstdlib>
#include <filesystem>

#include "host/app/app_handle.h"

namespace tarnwick::testing {

class TestApp final : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Result<std::filesystem::path> config_dir() const override { return dir_; }
  Result<std::filesystem::path> state_dir() const override { return dir_ / "state"; }
  FolderChooser& folder_chooser() override { std::abort(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace tarnwick::testing
