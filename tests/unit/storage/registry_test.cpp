#include <gtest/gtest.h>

#include "host/app/app_handle.h"
#include "host/storage/project_folder.h"
#include "host/storage/registry.h"
#include "temp_folder.h"
#include "test_app.h"

namespace tarnwick::storage {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::TestApp;
using testing::write_file;

class Registry : public ::testing::Test {
 protected:
  TempFolder temp;
  // Members initialise in declaration order: this path needs temp, and file and app need this
  // path, so the four cannot be reordered.
  std::filesystem::path config = temp / "config" / "com.orvalis.tarnwick";
  std::filesystem::path file = config / "projects.json";
  TestApp app{config};

  std::string folder(const std::string& name) {
    std::filesystem::create_directories(temp / name);
    return (temp / name).string();
  }
};

TEST_F(Registry, NoFileIsAnEmptyListAndCreatesOnlyTheDirectory) {
  auto projects = load_project_list(app);
  ASSERT_TRUE(projects) << projects.error();
  EXPECT_TRUE(projects->empty());
  EXPECT_TRUE(std::filesystem::is_directory(config));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Registry, AddsOnceHoweverTheFolderIsTyped) {
  std::string api = folder("work/api");
  auto added = add_project(app, "  " + api + "/ \t");
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(*added, (ProjectSummary{api, "api"}));
  std::string written = read_file(file);
  EXPECT_EQ(written, "[\n  {\n    \"path\": \"" + api + "\"\n  }\n]");

  // A relative path resolves against the working directory, so from work the text ./api/../api
  // comes out as work/api, the entry already listed.
  std::filesystem::current_path(temp / "work");
  auto again = add_project(app, "./api/../api");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, (ProjectSummary{api, "api"}));
  EXPECT_EQ(read_file(file), written);

  std::filesystem::create_directory_symlink(api, temp / "link");
  EXPECT_EQ(add_project(app, (temp / "link").string())->path, api);
  EXPECT_EQ(read_file(file), written);
}

TEST_F(Registry, AddRefusesFilesAndMissingFolders) {
  write_file(temp / "plain.txt", "x");
  EXPECT_EQ(add_project(app, (temp / "plain.txt").string()).error(), "Choose an existing folder for the project.");
  EXPECT_EQ(add_project(app, (temp / "missing").string()).error(),
            "Could not access the project folder: No such file or directory (os error 2)");
  // Blank text gets the same error as a missing folder, not a message of its own.
  EXPECT_EQ(add_project(app, "  ").error(), "Could not access the project folder: No such file or directory (os error 2)");
  EXPECT_EQ(*add_project(app, "/"), (ProjectSummary{"/", "/"}));
}

TEST_F(Registry, FolderWhosePathIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
  // The text a path with the byte 0xFF would become names this other folder.
  std::string lookalike = folder("dir\xEF\xBF\xBD");
  std::string raw = folder("dir\xFF");
  std::string inside = folder("p\xFE/api");
  std::filesystem::create_directory_symlink(raw, temp / "plain-link");
  for (const std::string& typed : {raw, " " + raw + "/", inside, (temp / "plain-link").string()}) {
    auto added = add_project(app, typed);
    ASSERT_FALSE(added) << typed;
    EXPECT_EQ(added.error(), "This folder's name is not valid UTF-8; rename it to use it as a project.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  std::string accented = folder("caf\xC3\xA9");
  ASSERT_TRUE(add_project(app, accented));
  ASSERT_TRUE(add_project(app, lookalike));
  auto listed = load_project_list(app);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(*listed, (std::vector<ProjectSummary>{{accented, "caf\xC3\xA9"}, {lookalike, "dir\xEF\xBF\xBD"}}));
}

TEST_F(Registry, LoadDropsVanishedFoldersSortsAndRewritesOnlyWhenSomethingWentAway) {
  std::string b = folder("b"), a = folder("a"), gone = (temp / "gone").string();
  std::string unsorted = "[{\"path\": \"" + b + "\"}, {\"path\": \"" + a + "\"}]";
  write_file(file, unsorted);
  auto listed = load_project_list(app);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(*listed, (std::vector<ProjectSummary>{{a, "a"}, {b, "b"}}));
  // The result is sorted a, b while the file still says b, a: order alone is no reason to write.
  EXPECT_EQ(read_file(file), unsorted) << "nothing dropped, nothing written";

  // Four entries shrink to two: the vanished folder, written as an array with its field by
  // position, and the second b both go. That triggers a rewrite, sorted and in object form.
  write_file(file, "[{\"path\": \"" + b + "\"}, [\"" + gone + "\"], {\"path\": \"" + a + "\"}, {\"path\": \"" + b + "\"}]");
  listed = load_project_list(app);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->size(), 2u);
  EXPECT_EQ(read_file(file), "[\n  {\n    \"path\": \"" + a + "\"\n  },\n  {\n    \"path\": \"" + b + "\"\n  }\n]");
}

TEST_F(Registry, DamagedFileIsReportedAndLeftAlone) {
  // Columns count from 1 and point at the offending character: the digit 1 is the 11th, and the
  // closing brace of the empty object the 3rd.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Projects file is invalid JSON: EOF while parsing a value at line 1 column 0"},
      {"[{\"path\": 1}]", "Projects file is invalid JSON: invalid type: integer `1`, expected a string at line 1 column 11"},
      {"[{}]", "Projects file is invalid JSON: missing field `path` at line 1 column 3"},
      {"\xFF", "Could not read projects: stream did not contain valid UTF-8"},
  };
  // The folder is valid, so an error from add_project can come only from the damaged file.
  std::string api = folder("api");
  for (const auto& [content, expected] : cases) {
    write_file(file, content);
    EXPECT_EQ(load_project_list(app).error(), expected);
    EXPECT_EQ(add_project(app, api).error(), expected);
    EXPECT_EQ(read_file(file), content);
  }
}

TEST_F(Registry, ConfigurationDirectoryProblemsAreReported) {
  // A plain file takes the place of the parent folder, so the directory below it cannot be made.
  // Only the start of the message is compared.
  write_file(temp / "config", "a file where a folder should be");
  auto listed = load_project_list(app);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().rfind("Could not create the application configuration directory: ", 0), 0u) << listed.error();
}

TEST(ProjectDisplayName, LastFolderOrTheWholePath) {
  EXPECT_EQ(project_display_name("/work/api"), "api");
  EXPECT_EQ(project_display_name("/work/api/"), "api");
  EXPECT_EQ(project_display_name("/"), "/");
  // A path ending in two dots has no folder name to show, so it is used whole.
  EXPECT_EQ(project_display_name("/work/.."), "/work/..");
}

}  // namespace
}  // namespace tarnwick::storage
