#pragma once
// A dispatcher over a temporary config folder and a chooser that answers from a script,
// for tests that drive commands the way the page does.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "temp_folder.h"

namespace tarnwick::testing {

// Answers each choose_folder with the next scripted answer (nullopt, like a cancel, once
// the script is used up) and records the titles it was asked with.
class ScriptedChooser final : public FolderChooser {
 public:
  void script(std::deque<std::optional<std::string>> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }
  std::vector<std::string> titles() {
    std::lock_guard lock(mutex_);
    return titles_;
  }

  std::optional<std::string> choose_folder(std::string_view title) override {
    std::lock_guard lock(mutex_);
    titles_.emplace_back(title);
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

 private:
  std::mutex mutex_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<std::string> titles_;
};

class ScriptedApp final : public AppHandle {
 public:
  explicit ScriptedApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Result<std::filesystem::path> config_dir() const override { return dir_; }
  Result<std::filesystem::path> state_dir() const override { return dir_ / "state"; }
  FolderChooser& folder_chooser() override { return chooser; }
  ScriptedChooser chooser;

 private:
  std::filesystem::path dir_;
};

class DispatchFixture : public ::testing::Test {
 protected:
  TempFolder temp;
  ScriptedApp app{temp / "config"};
  TaskThreads workers;
  Dispatcher dispatcher{app, workers};

  // Dispatches and waits for the answer: "ok <json>", "error <text>", or "declined" when the
  // name is not recognised. A command must be answered exactly once.
  std::string call(std::string_view command, const std::string& args_json) {
    auto args = json::parse(args_json);
    EXPECT_TRUE(args) << args_json;
    if (!args) return "unparsable test arguments";
    auto answered = std::make_shared<std::promise<Answer>>();
    auto count = std::make_shared<std::atomic<int>>(0);
    bool recognised = dispatcher.dispatch(command, std::move(*args), [answered, count](Answer answer) {
      if (count->fetch_add(1) == 0) answered->set_value(std::move(answer));
    });
    if (!recognised) return "declined";
    Answer answer = answered->get_future().get();
    EXPECT_EQ(count->load(), 1) << command;
    return answer ? "ok " + *answer : "error " + answer.error();
  }
};

}  // namespace tarnwick::testing
