// Two processes writing into the same files at once: each command's read-modify-write
// waits for the other's, so nothing either of them saved is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <thread>
#include <set>

#include "common/json/parse.h"
#include "common/records/read.h"
#include "host/storage/folder_lock.h"
#include "host/storage/registry.h"
#include "host/storage/request_store.h"
#include "child_process.h"
#include "temp_folder.h"
#include "test_app.h"

namespace tarnwick::storage {
namespace {

using testing::ChildProcess;
using testing::read_file;
using testing::TempFolder;
using testing::TestApp;

// Runs `work(process)` in two child processes at once; each exits 0 when all its work
// answered ok.
void in_two_processes(const std::function<bool(int)>& work) {
  // Runs saves in two forked processes, or in a thread against a lock the test itself holds, then
  // reads the files back to look for losses. Both children are forked before either is waited for,
  // so that their work can overlap. Only the exit status comes back from a child, so the checks on
  // content run in the parent afterwards. A flock belongs to one opening of the folder, which is
  // why a lock taken by the test also holds up a save in its own process.
  ChildProcess first([&](int) { return work(0) ? 0 : 1; });
  ChildProcess second([&](int) { return work(1) ? 0 : 1; });
  // A failure here returns from this function only, and the caller goes on. The destructors then
  // kill and reap a child that did start.
  ASSERT_TRUE(first.started() && second.started());
  EXPECT_TRUE(first.succeeded()) << "a save failed or the child died";
  EXPECT_TRUE(second.succeeded()) << "a save failed or the child died";
}

TEST(ConcurrentSaves, TwoProcessesSavingIntoOneProjectKeepEverything) {
  TempFolder project;
  const std::string path = project.path().string();
  constexpr int saves_each = 50;
  in_two_processes([&](int process) {
    for (int i = 0; i < saves_each; ++i) {
      // Process and number make each name unique, so a name found in headers.json points to
      // exactly one save.
      std::string name = "process " + std::to_string(process) + " request " + std::to_string(i);
      // The id is left empty here; the check below expects 100 different ones from the two
      // processes.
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

TEST(ConcurrentSaves, SaveWaitsWhileAnotherHoldsTheProjectLock) {
  TempFolder project;
  int folder = ::open(project.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  // A placeholder that the thread overwrites; it is read only after the join, so the two threads
  // never use it at once.
  Result<StoredRequest> saved = error("not run");
  std::thread saver([&] { saved = save_request({project.path().string(), {{"", "n", "GET", "", "", ""}, {}}}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(project / "headers.json")) << "saved while the folder was locked";
  ::close(folder);
  // The close released the lock. Joining before it would leave the saver waiting for a lock that
  // this thread still held.
  saver.join();
  EXPECT_TRUE(saved) << saved.error();
  EXPECT_TRUE(std::filesystem::exists(project / "requests.json"));
}

// A holder that never lets go gets a clear error instead of a frozen window, and the wait
// given up on leaves no lock behind once the holder is gone.
TEST(ConcurrentSaves, WaitForAStuckHolderEndsWithAnError) {
  TempFolder project;
  int folder = ::open(project.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // A shared lock serves both checks that follow: it keeps an exclusive request out but lets
  // another shared one in.
  ASSERT_EQ(::flock(folder, LOCK_SH), 0);
  auto refused = FolderLock::acquire(project.path(), LockMode::exclusive, std::chrono::milliseconds(200));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "another process has kept it locked for more than 200 ms");
  EXPECT_TRUE(FolderLock::acquire(project.path(), LockMode::shared, std::chrono::milliseconds(200)))
      << "shared locks do not wait for each other";
  ::close(folder);
  EXPECT_TRUE(FolderLock::acquire(project.path(), LockMode::exclusive, std::chrono::seconds(5)));
}

TEST(ConcurrentSaves, TwoProcessesAddingProjectsKeepEverything) {
  TempFolder temp;
  TestApp app(temp / "config");
  constexpr int adds_each = 20;
  for (int i = 0; i < 2 * adds_each; ++i) std::filesystem::create_directory(temp / ("p" + std::to_string(i)));
  in_two_processes([&](int process) {
    // Process 0 takes the even folders and process 1 the odd ones, so the 40 projects are added
    // once each and a lower total means a lost save.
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
