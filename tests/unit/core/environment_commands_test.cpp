// The environment commands through the dispatcher: their argument errors and answers.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <tuple>

#include "dispatch_fixture.h"

namespace tarnwick {
namespace {

using EnvironmentCommands = testing::DispatchFixture;

TEST_F(EnvironmentCommands, ArgumentErrorsNameTheFirstBadArgument) {
  for (const auto& [command, args, expected] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"load_environments", "{}",
            "invalid args `projectPath` for command `load_environments`: command load_environments missing required "
            "key projectPath"},
           {"save_environments", R"({"projectPath": "/x", "environments": []})",
            "invalid args `shared` for command `save_environments`: command save_environments missing required key "
            "shared"},
           {"save_environments",
            R"({"projectPath": "/x", "shared": [], "environments": [{"name": "a", "previous": "", "variables": [{"name": "t", "value": "v"}]}]})",
            "invalid args `environments` for command `save_environments`: missing field `secret`"},
           {"select_environment", R"({"projectPath": "/x", "environment": null})",
            "invalid args `environment` for command `select_environment`: invalid type: null, expected a string"},
           {"check_private_env_gitignore", R"({"path": 1})",
            "invalid args `path` for command `check_private_env_gitignore`: invalid type: integer `1`, expected a "
            "string"},
       }) {
    EXPECT_EQ(call(command, args), std::string("error ") + expected) << command;
  }
}

TEST_F(EnvironmentCommands, SaveSelectAndLoadRoundTrip) {
  const std::string project = (temp / "project").string();
  std::filesystem::create_directory(project);
  const std::string in_project = R"({"projectPath": ")" + project + R"(", )";
  const std::string saved = call("save_environments", in_project + R"("shared": [{"name": "v", "value": "1", "secret": false}],
      "environments": [{"name": "local", "previous": "", "variables": [{"name": "token", "value": "t", "secret": true}]}]})");
  EXPECT_EQ(saved, R"(ok {"names":["local"],"selected":"","shared":{"name":"$shared","variables":[{"name":"v","value":"1","secret":false}],"kept":[]},)"
                   R"("environments":[{"name":"local","variables":[{"name":"token","value":"t","secret":true}],"kept":[]}]})");
  EXPECT_EQ(call("select_environment", in_project + R"("environment": "local"})"), "ok null");
  const std::string loaded = call("load_environments", in_project.substr(0, in_project.size() - 2) + "}");
  EXPECT_NE(loaded.find(R"("selected":"local")"), std::string::npos) << loaded;
  EXPECT_EQ(call("check_private_env_gitignore", R"({"path": ")" + project + R"("})"), "ok false");
  EXPECT_FALSE(std::filesystem::exists(temp / "project" / "requests.json"));
  EXPECT_FALSE(std::filesystem::exists(temp / "project" / "headers.json"));
}

}  // namespace
}  // namespace tarnwick
