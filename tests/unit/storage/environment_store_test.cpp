// The environment files of a project: reading both into rows, rewriting only the rows,
// refusing damaged files, the private file's permissions, the lock, and the chosen
// environment kept in the user's state folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "host/storage/environment_store.h"
#include "host/storage/ignore_check.h"
#include "temp_folder.h"
#include "test_app.h"

namespace tarnwick::storage {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

constexpr const char* public_name = "http-client.env.json";
constexpr const char* private_name = "http-client.private.env.json";

mode_t mode_of(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class EnvironmentStore : public ::testing::Test {
 protected:
  TempFolder project;
  TempFolder user;
  testing::TestApp app{user.path()};
  std::string path = project.path().string();

  Result<ProjectEnvironments> save(std::vector<EnvironmentVariable> shared, std::vector<SavedEnvironment> environments) {
    return save_environments(app, {path, std::move(shared), std::move(environments)});
  }
};

TEST_F(EnvironmentStore, ReadsBothFilesIntoRowsAndKeepsWhatAreNotTexts) {
  write_file(project / public_name, R"({
  "$shared": {"version": "v1"},
  "local": {"baseUrl": "http://localhost:8080", "port": 8080, "tls": {"verify": false}, "bad name": "x"},
  "comment": "not an environment",
  "staging": {"baseUrl": "https://staging.example.com", "baseUrl": "https://later.example.com"}
})");
  write_file(project / private_name, R"({"local": {"token": "abc", "baseUrl": "private"}, "ci": {"token": "c"}})");
  auto loaded = load_environments(app, path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->names, (std::vector<std::string>{"local", "staging", "ci"}));
  EXPECT_EQ(loaded->selected, "");
  EXPECT_EQ(loaded->shared, (Environment{"$shared", {{"version", "v1", false}}, {}}));
  ASSERT_EQ(loaded->environments.size(), 3u);
  EXPECT_EQ(loaded->environments[0],
            (Environment{"local",
                         {{"baseUrl", "http://localhost:8080", false}, {"token", "abc", true}, {"baseUrl", "private", true}},
                         {{"port", "8080", false}, {"tls", "{\"verify\":false}", false}, {"bad name", "\"x\"", false}}}));
  // A name given twice: the later value, as other readers of the file take it.
  EXPECT_EQ(loaded->environments[1].variables, (std::vector<EnvironmentVariable>{{"baseUrl", "https://later.example.com", false}}));
  EXPECT_EQ(loaded->environments[2].name, "ci");

  auto local = variables::effective_variables(*loaded, "local");
  EXPECT_EQ(local.at("baseUrl").value, "http://localhost:8080") << "the public value wins";
  EXPECT_EQ(local.at("version").value, "v1");
}

TEST_F(EnvironmentStore, NoFilesMeanNoEnvironmentsAndNothingIsCreated) {
  auto loaded = load_environments(app, path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE(loaded->names.empty());
  EXPECT_TRUE(fs::is_empty(project.path()));
  auto missing = load_environments(app, path + "/gone");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "The selected project folder no longer exists.");
}

TEST_F(EnvironmentStore, DamagedFilesAreNamedWithThePlaceAndNeverWrittenOver) {
  struct Case {
    const char* file;
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {public_name, "{\"local\": {\"a\": \"b\",}}",
       "Environment file http-client.env.json is invalid JSON: trailing comma at line 1 column 21"},
      {private_name, "{\n  \"local\": {\"token\": \"x\"\n",
       "Environment file http-client.private.env.json is invalid JSON: EOF while parsing an object at line 3 column 0"},
      {public_name, "[1, 2]",
       "Environment file http-client.env.json is invalid JSON: invalid type: sequence, expected an object of "
       "environments at line 1 column 0"},
      {private_name, "{\"a\": \"\xFF\"}",
       "Could not read environments: http-client.private.env.json: stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempFolder folder;
    const std::string other = std::string(c.file) == public_name ? private_name : public_name;
    write_file(folder / c.file, c.content);
    write_file(folder / other, "{\"local\": {}}");
    auto loaded = load_environments(app, folder.path().string());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), c.error);
    auto saved = save_environments(app, {folder.path().string(), {}, {{"local", "local", {{"k", "v", false}, {"s", "t", true}}}}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), c.error);
    EXPECT_EQ(read_file(folder / c.file), c.content);
    EXPECT_EQ(read_file(folder / other), "{\"local\": {}}");
  }
}

TEST_F(EnvironmentStore, AFileThatIsNotRegularIsRefusedWithoutWaitingOnIt) {
  ASSERT_EQ(::mkfifo((project / private_name).c_str(), 0600), 0);
  auto loaded = load_environments(app, path);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "Could not read environments: http-client.private.env.json: not a regular file (a named pipe)");
}

TEST_F(EnvironmentStore, ARewriteChangesOnlyTheRowsAndKeepsEverythingElse) {
  const std::string original = R"({
  "comment": ["kept", 1.50],
  "$shared": {"version": "v1", "$auth": {"type": "x"}},
  "local": {"baseUrl": "http://localhost:8080", "port": 8080, "tls": {"verify": false}, "old": "gone"},
  "staging": {"baseUrl": "https://staging.example.com"},
  "dropped": {"a": "b"}
})";
  write_file(project / public_name, original);
  auto saved = save({{"version", "v2", false}},
                    {{"local", "local", {{"baseUrl", "http://127.0.0.1:9", false}, {"added", "1", false}}},
                     {"stage", "staging", {{"baseUrl", "https://staging.example.com", false}}},
                     {"new", "", {}}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(read_file(project / public_name), R"({
  "comment": [
    "kept",
    1.50
  ],
  "$shared": {
    "version": "v2",
    "$auth": {
      "type": "x"
    }
  },
  "local": {
    "baseUrl": "http://127.0.0.1:9",
    "port": 8080,
    "tls": {
      "verify": false
    },
    "added": "1"
  },
  "stage": {
    "baseUrl": "https://staging.example.com"
  },
  "new": {}
}
)");
  EXPECT_FALSE(fs::exists(project / private_name)) << "no secret, no private file";
  EXPECT_EQ(saved->names, (std::vector<std::string>{"local", "stage", "new"}));

  // Saving what is there writes nothing: the file keeps its own layout.
  write_file(project / public_name, original);
  auto same = save({{"version", "v1", false}},
                   {{"local", "local", {{"baseUrl", "http://localhost:8080", false}, {"old", "gone", false}}},
                    {"staging", "staging", {{"baseUrl", "https://staging.example.com", false}}},
                    {"dropped", "dropped", {{"a", "b", false}}}});
  ASSERT_TRUE(same) << same.error();
  EXPECT_EQ(read_file(project / public_name), original);
}

TEST_F(EnvironmentStore, SecretsGoToTheOwnerOnlyPrivateFileAndLeaveThePublicOne) {
  write_file(project / public_name, R"({"local": {"token": "abc", "baseUrl": "http://h"}})");
  write_file(project / "requests.json", "[]");
  write_file(project / "headers.json", "{}");
  auto saved = save({}, {{"local", "local", {{"baseUrl", "http://h", false}, {"token", "abc", true}}}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(read_file(project / public_name), "{\n  \"local\": {\n    \"baseUrl\": \"http://h\"\n  }\n}\n");
  EXPECT_EQ(read_file(project / private_name), "{\n  \"local\": {\n    \"token\": \"abc\"\n  }\n}\n");
  EXPECT_EQ(mode_of(project / private_name), 0600u);
  EXPECT_EQ(read_file(project / "requests.json"), "[]");
  EXPECT_EQ(read_file(project / "headers.json"), "{}");
  for (const auto& entry : fs::directory_iterator(project.path())) {
    const std::string name = entry.path().filename().string();
    if (name != private_name) {
      EXPECT_EQ(read_file(entry.path()).find("abc"), std::string::npos) << name;
    }
  }

  // A private file another tool made readable by others is made the owner's again.
  ASSERT_EQ(::chmod((project / private_name).c_str(), 0644), 0);
  ASSERT_TRUE(save({}, {{"local", "local", {{"baseUrl", "http://h", false}, {"token", "new", true}}}}));
  EXPECT_EQ(mode_of(project / private_name), 0600u);
  EXPECT_EQ(mode_of(project / public_name) & 0600, 0600u);

  // Deleting the environment takes it out of both files.
  ASSERT_TRUE(save({}, {}));
  EXPECT_EQ(read_file(project / public_name), "{}\n");
  EXPECT_EQ(read_file(project / private_name), "{}\n");
}

TEST_F(EnvironmentStore, BadSavesAreRefusedWithAReasonAndWriteNothing) {
  struct Case {
    std::vector<EnvironmentVariable> shared;
    std::vector<SavedEnvironment> environments;
    std::string error;
  };
  const Case cases[] = {
      {{}, {{" ", "", {}}}, "An environment name is required."},
      {{}, {{"$shared", "", {}}}, "\"$shared\" is reserved for the values every environment shares; choose another name."},
      {{}, {{"a", "", {}}, {"a", "", {}}}, "Environment names must differ: \"a\" is given twice."},
      {{}, {{"a", "", {{"my token", "x", false}}}}, "\"my token\" is not a variable name: use letters, digits, _, - and . only."},
      {{}, {{"a", "", {{"", "x", true}}}}, "A variable name is required in environment \"a\"."},
      {{{"x", "1", true}, {"x", "2", true}}, {}, "Variable \"x\" is given twice in environment \"$shared\"."},
  };
  for (const Case& c : cases) {
    auto saved = save(c.shared, c.environments);
    ASSERT_FALSE(saved) << c.error;
    EXPECT_EQ(saved.error(), c.error);
  }
  EXPECT_TRUE(fs::is_empty(project.path()));
  // The same name in both files is allowed: the editor warns about it.
  EXPECT_TRUE(save({}, {{"a", "", {{"x", "1", false}, {"x", "2", true}}}}));
}

TEST_F(EnvironmentStore, ASaveWaitsWhileAnotherHoldsTheProjectLock) {
  int folder = ::open(project.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  Result<ProjectEnvironments> saved = error("not run");
  std::thread saver([&] { saved = save({}, {{"local", "", {{"a", "b", false}}}}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(project / public_name)) << "saved while the folder was locked";
  ::close(folder);
  saver.join();
  EXPECT_TRUE(saved) << saved.error();
  EXPECT_TRUE(fs::exists(project / public_name));
}

TEST_F(EnvironmentStore, TheChoiceIsKeptInTheStateFolderAndFollowsARename) {
  write_file(project / public_name, R"({"local": {}, "staging": {}})");
  ASSERT_TRUE(select_environment(app, path, "staging"));
  EXPECT_EQ(load_environments(app, path)->selected, "staging");
  EXPECT_NE(read_file(user / "state/environments.json").find("staging"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(project.path()), fs::directory_iterator()), 1)
      << "nothing of the choice is in the project";

  Status unknown = select_environment(app, path, "prod");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "There is no environment \"prod\" in this project.");
  EXPECT_EQ(load_environments(app, path)->selected, "staging");

  auto renamed = save({}, {{"local", "local", {}}, {"stage", "staging", {}}});
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(renamed->selected, "stage");
  auto deleted = save({}, {{"local", "local", {}}});
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(deleted->selected, "") << "a choice that is gone is no choice";

  ASSERT_TRUE(select_environment(app, path, "local"));
  ASSERT_TRUE(select_environment(app, path, ""));
  EXPECT_EQ(load_environments(app, path)->selected, "");

  // A state file that can not be read does not keep the environments from the window.
  write_file(user / "state/environments.json", "{broken");
  auto loaded = load_environments(app, path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->selected, "");
}

TEST_F(EnvironmentStore, ThePrivateFileIsCheckedAgainstTheIgnoreRules) {
  write_file(project / ".gitignore", "headers.json\n");
  EXPECT_FALSE(*check_private_env_gitignore(path));
  write_file(project / ".gitignore", "headers.json\n*.private.env.json\n");
  EXPECT_TRUE(*check_private_env_gitignore(path));
  EXPECT_TRUE(*check_headers_gitignore(path));
}

}  // namespace
}  // namespace tarnwick::storage
