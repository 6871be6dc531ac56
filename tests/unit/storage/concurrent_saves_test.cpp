// Two processes writing into the same files at once: each command's read-modify-write
// waits for the other's, so nothing either of them saved is lost.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "host/storage/registry.h"
#include "host/storage/request_store.h"
#include "temp_folder.h"
#include "test_app.h"

namespace tarnwick::storage {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::TestApp;

// Runs `work(process)` in two child processes at once; each exits 0 when all its work
// answered ok.
void in_two_processes(const std::function<bool(int)>& work) {
  pid_t children[2];
  for (int process = 0; process < 2; ++process) {
    children[process] = ::fork();
    ASSERT_GE(children[process], 0);
    if (children[process] == 0) ::_exit(work(process) ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or the child died: " << status;
  }
}

TEST(ConcurrentSaves, TwoProcessesSavingIntoOneProjectKeepEverything) {
  TempFolder project;
  const std::string path = project.path().string();
  constexpr int saves_each = 50;
  in_two_processes([&](int process) {
    for (int i = 0; i < saves_each; ++i) {
      std::string name = "process " + std::to_string(process) + " request " + std::to_string(i);
      if (!save_request({path, {{"", name, "GET", "", "", ""}, {{"X-Name", name, true}}}})) return false;
    }
    return true;
  });

  auto list = load_request_list(path);
  ASSERT_TRUE(list) << list.error();
  std::set<std::string> ids;
  for (const RequestData& request : *list) ids.insert(request.id);
  EXPECT_EQ(list->size(), 2u * saves_each);
  EXPECT_EQ(ids.size(), 2u * saves_each) << "ids must stay unique";

  std::string headers_text = read_file(project / "headers.json");
  auto parsed = json::parse(headers_text);
  ASSERT_TRUE(parsed) << parsed.error();
  auto headers = records::read_headers_file(*parsed, headers_text);
  ASSERT_TRUE(headers) << headers.error();
  EXPECT_EQ(headers->size(), 2u * saves_each);
  for (const RequestData& request : *list) {
    auto rows = headers->find(request.name);
    ASSERT_NE(rows, headers->end()) << request.name << " lost its rows";
    EXPECT_EQ(rows->second, (std::vector<RequestHeader>{{"X-Name", request.name, true}}));
  }
}

TEST(ConcurrentSaves, TwoProcessesAddingProjectsKeepEverything) {
  TempFolder temp;
  TestApp app(temp / "config");
  constexpr int adds_each = 20;
  for (int i = 0; i < 2 * adds_each; ++i) std::filesystem::create_directory(temp / ("p" + std::to_string(i)));
  in_two_processes([&](int process) {
    for (int i = process; i < 2 * adds_each; i += 2) {
      if (!add_project(app, (temp / ("p" + std::to_string(i))).string())) return false;
    }
    return true;
  });
  auto projects = load_project_list(app);
  ASSERT_TRUE(projects) << projects.error();
  EXPECT_EQ(projects->size(), 2u * adds_each);
}

}  // namespace
}  // namespace tarnwick::storage
