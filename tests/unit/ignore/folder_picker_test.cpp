#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "temp_folder.h"

namespace tarnwick {
namespace {

using testing::TempFolder;

// Answers each choose_folder with the next scripted answer and records what it was asked.
class ScriptedChooser final : public FolderChooser {
 public:
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> titles;

  std::optional<std::string> choose_folder(std::string_view title) override {
    std::lock_guard lock(mutex_);
    titles.emplace_back(title);
    std::optional<std::string> answer = answers.at(next_++);
    return answer;
  }

 private:
  std::mutex mutex_;
  std::size_t next_ = 0;
};

class TestApp final : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Result<std::filesystem::path> config_dir() const override { return dir_; }
  FolderChooser& folder_chooser() override { return chooser; }
  ScriptedChooser chooser;

 private:
  std::filesystem::path dir_;
};

class FolderPicker : public ::testing::Test {
 protected:
  TempFolder temp;
  TestApp app{temp / "config"};
  WorkerPool workers{2};
  Dispatcher dispatcher{app, workers};

  std::string call(std::string_view command, const std::string& args_json) {
    auto args = json::parse(args_json);
    EXPECT_TRUE(args) << args_json;
    auto answered = std::make_shared<std::promise<Answer>>();
    EXPECT_TRUE(dispatcher.dispatch(command, std::move(*args), [answered](Answer answer) {
      answered->set_value(std::move(answer));
    }));
    Answer answer = answered->get_future().get();
    return answer ? "ok " + *answer : "error " + answer.error();
  }
};

TEST_F(FolderPicker, AnswersWhatTheChooserReportedOrNull) {
  app.chooser.answers = {std::nullopt, " /not/there/ ", std::string("/home/me/caf\xE9"), std::string("")};
  EXPECT_EQ(call("pick_project_folder", "{}"), "ok null");
  // Neither trimmed nor resolved: add_project does that with the page's next call.
  EXPECT_EQ(call("pick_project_folder", "{}"), R"(ok " /not/there/ ")");
  EXPECT_EQ(call("pick_project_folder", "{}"), "ok \"/home/me/caf\xEF\xBF\xBD\"");
  EXPECT_EQ(call("pick_project_folder", "{}"), R"(ok "")");
  EXPECT_EQ(app.chooser.titles, std::vector<std::string>(4, "Choose a project folder"));
}

TEST_F(FolderPicker, SameFolderTwiceIsRegisteredOnce) {
  std::filesystem::create_directories(temp / "work" / "api");
  std::string api = std::filesystem::canonical(temp / "work" / "api").string();
  app.chooser.answers = {api, api};
  std::string first = call("pick_project_folder", "{}");
  std::string second = call("pick_project_folder", "{}");
  EXPECT_EQ(first, "ok \"" + api + "\"");
  EXPECT_EQ(second, first);
  std::string summary = R"({"path":")" + api + R"(","name":"api"})";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(call("add_project", R"({"path": )" + first.substr(3) + "}"), "ok " + summary);
  }
  EXPECT_EQ(call("load_project_list", "{}"), "ok [" + summary + "]");
}

}  // namespace
}  // namespace tarnwick
