#include <gtest/gtest.h>

#include "dispatch_fixture.h"

namespace tarnwick {
namespace {

using FolderPicker = testing::DispatchFixture;

TEST_F(FolderPicker, AnswersWhatTheChooserReportedOrNull) {
  app.chooser.script({std::nullopt, " /not/there/ ", std::string("/home/me/caf\xE9"), std::string("")});
  EXPECT_EQ(call("pick_project_folder", "{}"), "ok null");
  // Neither trimmed nor resolved: add_project does that with the page's next call.
  EXPECT_EQ(call("pick_project_folder", "{}"), R"(ok " /not/there/ ")");
  // Text made from other bytes would name another folder.
  EXPECT_EQ(call("pick_project_folder", "{}"),
            "error This folder's name is not valid UTF-8; rename it to use it as a project.");
  EXPECT_EQ(call("pick_project_folder", "{}"), R"(ok "")");
  EXPECT_EQ(app.chooser.titles(), std::vector<std::string>(4, "Choose a project folder"));
}

TEST_F(FolderPicker, SameFolderTwiceIsRegisteredOnce) {
  std::filesystem::create_directories(temp / "work" / "api");
  std::string api = std::filesystem::canonical(temp / "work" / "api").string();
  app.chooser.script({api, api});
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
