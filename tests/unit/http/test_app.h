#pragma once
// The application handle of the send tests: config and state folders of the test's
// choosing, and a folder chooser that is always cancelled.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/app/app_handle.h"

namespace tarnwick::http::testing {

class NoChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class TestApp final : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path config) : config_(std::move(config)) {}
  Result<std::filesystem::path> config_dir() const override { return config_; }
  Result<std::filesystem::path> state_dir() const override { return config_ / "state"; }
  FolderChooser& folder_chooser() override { return chooser_; }

 private:
  std::filesystem::path config_;
  NoChooser chooser_;
};

}  // namespace tarnwick::http::testing
