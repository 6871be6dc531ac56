// The user's preferences through the commands the page uses: saved in the state folder,
// read back in the order first saved, removed by null, refused with the argument named, and
// a damaged file reported and left as it is.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dispatch_fixture.h"

namespace tarnwick {
namespace {

using PreferencesTest = testing::DispatchFixture;

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PreferencesTest, SavedChoicesComeBackAndNullRemovesOne) {
  EXPECT_EQ(call("load_preferences", "{}"), "ok {}") << "nothing saved yet, no folder needed";
  EXPECT_EQ(call("save_preference", R"({"name": "responseView", "value": "raw"})"), R"(ok {"responseView":"raw"})");
  EXPECT_EQ(call("save_preference", R"({"name": "sendTimeLimitSeconds", "value": 30})"),
            R"(ok {"responseView":"raw","sendTimeLimitSeconds":30})");
  EXPECT_EQ(call("save_preference", R"({"name": "responseView", "value": "pretty"})"),
            R"(ok {"responseView":"pretty","sendTimeLimitSeconds":30})");
  EXPECT_EQ(call("save_preference", R"({"name": "x.flag", "value": true})"),
            R"(ok {"responseView":"pretty","sendTimeLimitSeconds":30,"x.flag":true})");
  EXPECT_EQ(call("save_preference", R"({"name": "sendTimeLimitSeconds", "value": null})"),
            R"(ok {"responseView":"pretty","x.flag":true})");
  EXPECT_EQ(call("load_preferences", "{}"), R"(ok {"responseView":"pretty","x.flag":true})");

  const std::filesystem::path file = temp / "config" / "state" / "preferences.json";
  EXPECT_EQ(file_text(file), "{\n  \"responseView\": \"pretty\",\n  \"x.flag\": true\n}\n");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PreferencesTest, BadArgumentsAreNamedAndChangeNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"value": 1})", "invalid args `name` for command `save_preference`: command save_preference missing required key name"},
      {R"({"name": "a"})", "invalid args `value` for command `save_preference`: command save_preference missing required key value"},
      {R"({"name": "a", "value": -1})",
       "invalid args `value` for command `save_preference`: expected a boolean, a text, a whole number from 0 to 2^53, or null"},
      {R"({"name": "a", "value": [1]})",
       "invalid args `value` for command `save_preference`: expected a boolean, a text, a whole number from 0 to 2^53, or null"},
      {R"({"name": "../a", "value": 1})",
       "A preference name is 1 to 64 ASCII letters, digits, dots, underscores or hyphens."},
      {R"({"name": "", "value": 1})", "A preference name is 1 to 64 ASCII letters, digits, dots, underscores or hyphens."},
  };
  for (const auto& [args, expected] : cases) EXPECT_EQ(call("save_preference", args), std::string("error ") + expected) << args;
  EXPECT_FALSE(std::filesystem::exists(temp / "config" / "state" / "preferences.json"));
}

TEST_F(PreferencesTest, ADamagedFileIsReportedAndNeverOverwritten) {
  const std::filesystem::path folder = temp / "config" / "state";
  std::filesystem::create_directories(folder);
  for (const char* damaged : {"{\"responseView\": \"raw\"", "[1, 2]"}) {
    std::ofstream(folder / "preferences.json") << damaged;
    const std::string says = "error Could not read preferences: " + (folder / "preferences.json").string() +
                             " is not a JSON object; fix or remove it.";
    EXPECT_EQ(call("load_preferences", "{}"), says);
    EXPECT_EQ(call("save_preference", R"({"name": "responseView", "value": "pretty"})"), says);
    EXPECT_EQ(file_text(folder / "preferences.json"), damaged);
  }
}

}  // namespace
}  // namespace tarnwick
