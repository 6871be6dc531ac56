#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "temp_folder.h"

namespace tarnwick {
namespace {

using testing::TempFolder;

class ScriptedChooser final : public FolderChooser {
 public:
  std::optional<std::string> answer;
  std::string asked_title;
  std::optional<std::string> choose_folder(std::string_view title) override {
    asked_title = title;
    return answer;
  }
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

class DispatcherTest : public ::testing::Test {
 protected:
  TempFolder temp;
  TestApp app{temp / "config"};
  WorkerPool workers{2};
  Dispatcher dispatcher{app, workers};

  // Dispatches and waits for the one answer; "declined" when the name is not recognised.
  std::string call(std::string_view command, const std::string& args_json) {
    auto args = json::parse(args_json);
    EXPECT_TRUE(args) << args_json;
    auto answered = std::make_shared<std::promise<Answer>>();
    auto count = std::make_shared<std::atomic<int>>(0);
    bool recognised = dispatcher.dispatch(command, std::move(*args), [answered, count](Answer answer) {
      if (count->fetch_add(1) == 0) answered->set_value(std::move(answer));
    });
    if (!recognised) return "declined";
    Answer answer = answered->get_future().get();
    EXPECT_EQ(count->load(), 1);
    return answer ? "ok " + *answer : "error " + answer.error();
  }
};

TEST_F(DispatcherTest, RecognisesExactlyTheEightNames) {
  for (std::string_view name : {"Load_request", "load_request ", "load", "check_headers_gitignore_", "", "LOAD_PROJECT_LIST"}) {
    EXPECT_EQ(call(name, "{}"), "declined") << name;
  }
  EXPECT_EQ(command_not_found("load_request "), "Command load_request  not found");
  EXPECT_EQ(call("load_project_list", R"({"ignored": [1, {"x": null}]})"), "ok []");
}

TEST_F(DispatcherTest, ArgumentErrorsNameTheFirstBadArgument) {
  const std::pair<std::string, std::string> save_cases[] = {
      {R"({"projectPath": 5, "id": 7})",
       "invalid args `projectPath` for command `save_request`: invalid type: integer `5`, expected a string"},
      {R"({})", "invalid args `projectPath` for command `save_request`: command save_request missing required key projectPath"},
      {R"({"projectPath": "/x", "id": "", "name": "n", "method": "GET", "domain": "", "endpoint": "", "body": ""})",
       "invalid args `headers` for command `save_request`: command save_request missing required key headers"},
      {R"({"projectPath": "/x", "id": "", "name": "n", "method": "GET", "domain": "", "endpoint": "", "body": "",
           "headers": [{"key": "k", "value": "v", "enabled": "true"}]})",
       "invalid args `headers` for command `save_request`: invalid type: string \"true\", expected a boolean"},
      {R"({"projectPath": "/x", "id": "", "name": "n", "method": "GET", "domain": "", "endpoint": "", "body": null,
           "headers": []})",
       "invalid args `body` for command `save_request`: invalid type: null, expected a string"},
  };
  for (const auto& [args, expected] : save_cases) EXPECT_EQ(call("save_request", args), "error " + expected);
  EXPECT_EQ(call("load_request", R"({"projectPath": "/x"})"),
            "error invalid args `id` for command `load_request`: command load_request missing required key id");
  EXPECT_EQ(call("send_request", R"({"method": "GET", "domain": [], "endpoint": "", "body": "", "headers": []})"),
            "error invalid args `domain` for command `send_request`: invalid type: sequence, expected a string");
  EXPECT_FALSE(std::filesystem::exists(temp / "config")) << "nothing ran";
}

TEST_F(DispatcherTest, FileCommandsRoundTrip) {
  std::string project = (temp / "project").string();
  std::filesystem::create_directory(project);
  EXPECT_EQ(call("add_project", R"({"path": ")" + project + R"("})"),
            R"(ok {"path":")" + project + R"(","name":"project"})");
  std::string saved = call("save_request", R"({"projectPath": ")" + project +
                                               R"(", "id": "fixed", "name": "n", "method": "GET", "domain": "d",
                                                  "endpoint": "e", "body": "", "headers": [["k", "v", true]]})");
  EXPECT_EQ(saved, R"(ok {"id":"fixed","name":"n","method":"GET","domain":"d","endpoint":"e","body":"","headers":[{"key":"k","value":"v","enabled":true}]})");
  EXPECT_EQ(call("load_request", R"({"projectPath": ")" + project + R"(", "id": "fixed"})"), saved);
  EXPECT_EQ(call("load_request_list", R"({"projectPath": ")" + project + R"("})"),
            R"(ok [{"id":"fixed","name":"n","method":"GET","domain":"d","endpoint":"e","body":""}])");
}

TEST_F(DispatcherTest, FolderPickerAnswersThePathOrNull) {
  EXPECT_EQ(call("pick_project_folder", "{}"), "ok null");
  EXPECT_EQ(app.chooser.asked_title, "Choose a project folder");
  app.chooser.answer = "/home/me/api \"x\"";
  EXPECT_EQ(call("pick_project_folder", R"({"extra": 1})"), R"(ok "/home/me/api \"x\"")");
}

}  // namespace
}  // namespace tarnwick
