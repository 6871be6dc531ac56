/*
 * Drives the dispatcher by command name and JSON arguments and compares the complete answer text,
 * success or error. Each call goes through the fixture, which waits for the answer and turns it
 * into "ok", "error" or "declined" text. Name lookup comes first, then the arguments are read in a
 * fixed order, and the command runs once they have all been accepted. File commands work on a
 * temporary folder, and the folder picker answers from a script.
 */
#include <gtest/gtest.h>

#include "dispatch_fixture.h"

namespace tarnwick {
namespace {

using DispatcherTest = testing::DispatchFixture;

TEST_F(DispatcherTest, RecognisesExactlyTheEightNames) {
  // Near misses in case, trailing space, prefix and suffix: names are matched whole and exactly,
  // with no trimming.
  for (std::string_view name : {"Load_request", "load_request ", "load", "check_headers_gitignore_", "", "LOAD_PROJECT_LIST"}) {
    EXPECT_EQ(call(name, "{}"), "declined") << name;
  }
  EXPECT_EQ(command_not_found("load_request "), "Command load_request  not found");
  // Arguments a command does not use are ignored, whatever their type, and a project list that was
  // never saved reads as empty.
  EXPECT_EQ(call("load_project_list", R"({"ignored": [1, {"x": null}]})"), "ok []");
}

TEST_F(DispatcherTest, ArgumentErrorsNameTheFirstBadArgument) {
  // The first row has two bad arguments and the error names projectPath, so checking stops at the
  // first. An absent key and a value of the wrong type get different wording, and null counts as a
  // wrong type. No message has a line or column, since arguments are read without their source
  // text.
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
  // The config folder is not created by the fixture, so its absence shows that the rejected calls
  // left nothing there.
  EXPECT_FALSE(std::filesystem::exists(temp / "config")) << "nothing ran";
}

TEST_F(DispatcherTest, FileCommandsRoundTrip) {
  std::string project = (temp / "project").string();
  std::filesystem::create_directory(project);
  EXPECT_EQ(call("add_project", R"({"path": ")" + project + R"("})"),
            R"(ok {"path":")" + project + R"(","name":"project"})");
  // The header is sent in its array form and comes back as an object with named fields; the id,
  // being non-empty, is kept as given.
  std::string saved = call("save_request", R"({"projectPath": ")" + project +
                                               R"(", "id": "fixed", "name": "n", "method": "GET", "domain": "d",
                                                  "endpoint": "e", "body": "", "headers": [["k", "v", true]]})");
  EXPECT_EQ(saved, R"(ok {"id":"fixed","name":"n","method":"GET","domain":"d","endpoint":"e","body":"","headers":[{"key":"k","value":"v","enabled":true}]})");
  EXPECT_EQ(call("load_request", R"({"projectPath": ")" + project + R"(", "id": "fixed"})"), saved);
  // The list carries the request's own fields without its headers, unlike the full load above.
  EXPECT_EQ(call("load_request_list", R"({"projectPath": ")" + project + R"("})"),
            R"(ok [{"id":"fixed","name":"n","method":"GET","domain":"d","endpoint":"e","body":""}])");
}

TEST_F(DispatcherTest, FolderPickerAnswersThePathOrNull) {
  // With no script the chooser returns nullopt, as on a cancel, and that is a successful null
  // rather than an error.
  EXPECT_EQ(call("pick_project_folder", "{}"), "ok null");
  EXPECT_EQ(app.chooser.titles(), std::vector<std::string>{"Choose a project folder"});
  app.chooser.script({"/home/me/api \"x\""});
  EXPECT_EQ(call("pick_project_folder", R"({"extra": 1})"), R"(ok "/home/me/api \"x\"")");
}

}  // namespace
}  // namespace tarnwick
