// Deleting and duplicating saved requests, and taking a project off the list: both files
// change together, under the folder lock, and a damaged file is never written over.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <tuple>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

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
using testing::write_file;

class RequestManagement : public ::testing::Test {
 protected:
  TempFolder project;
  std::string path = project.path().string();

  std::string save(const std::string& id, const std::string& name, std::vector<RequestHeader> rows = {}) {
    auto saved = save_request({path, {{id, name, "POST", "http://127.0.0.1", "/u", "{}"}, std::move(rows)}});
    EXPECT_TRUE(saved) << saved.error();
    return saved ? saved->request.id : "";
  }

  std::vector<std::string> names() {
    std::vector<std::string> listed;
    auto list = load_request_list(path);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const RequestData& request : *list) listed.push_back(request.name);
    }
    return listed;
  }
};

TEST_F(RequestManagement, DuplicateWritesTheCopyBesideItsOriginalWithItsRows) {
  save("a", "List users", {{"Authorization", "Bearer t", true}, {"X-Off", "1", false}});
  save("b", "Other");

  auto copy = duplicate_request(path, "a");
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->request.name, "List users (copy)");
  EXPECT_EQ(copy->request.id.rfind("request-", 0), 0u);
  EXPECT_EQ((std::tuple{copy->request.method, copy->request.domain, copy->request.endpoint, copy->request.body}),
            (std::tuple{std::string("POST"), std::string("http://127.0.0.1"), std::string("/u"), std::string("{}")}));
  EXPECT_EQ(names(), (std::vector<std::string>{"List users", "List users (copy)", "Other"}));

  auto loaded = load_request(path, copy->request.id);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, *copy);
  EXPECT_EQ(loaded->headers, (std::vector<RequestHeader>{{"Authorization", "Bearer t", true}, {"X-Off", "1", false}}));
  EXPECT_EQ(load_request(path, "a")->headers, loaded->headers) << "the original keeps its rows";
}

TEST_F(RequestManagement, CopiesTakeTheFirstFreeNumberAndIdsStayUnique) {
  save("a", "Ping");
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(duplicate_request(path, "a").value().request.id);
  // A gap left by a deleted copy is filled first; a copy of a copy is named after it.
  ASSERT_TRUE(delete_request(path, ids[1]));
  auto refill = duplicate_request(path, "a");
  auto of_copy = duplicate_request(path, ids[0]);
  ASSERT_TRUE(refill && of_copy);
  EXPECT_EQ(refill->request.name, "Ping (copy 2)");
  EXPECT_EQ(of_copy->request.name, "Ping (copy) (copy)");
  auto list = load_request_list(path).value();
  std::set<std::string> unique;
  for (const RequestData& request : list) unique.insert(request.id);
  EXPECT_EQ(unique.size(), list.size()) << "copies made within one millisecond must not share an id";
}

TEST_F(RequestManagement, DeleteRemovesTheRecordAndItsRowsOnly) {
  save("a", "A", {{"k", "1", true}});
  save("b", "B", {{"k", "2", true}});
  // Rows under a name no request carries were put there by hand; they are carried along.
  std::string headers = read_file(project / "headers.json");
  write_file(project / "headers.json", headers.substr(0, headers.size() - 2) + ",\n  \"orphan\": []\n}");

  ASSERT_TRUE(delete_request(path, "a"));
  EXPECT_EQ(read_file(project / "requests.json"),
            "[\n  {\n    \"id\": \"b\",\n    \"name\": \"B\",\n    \"method\": \"POST\",\n    \"domain\": "
            "\"http://127.0.0.1\",\n    \"endpoint\": \"/u\",\n    \"body\": \"{}\"\n  }\n]");
  EXPECT_EQ(read_file(project / "headers.json"),
            "{\n  \"B\": [\n    {\n      \"key\": \"k\",\n      \"value\": \"2\",\n      \"enabled\": true\n    }\n  ],\n"
            "  \"orphan\": []\n}");

  ASSERT_TRUE(delete_request(path, "b"));
  EXPECT_EQ(read_file(project / "requests.json"), "[]");
}

TEST_F(RequestManagement, AnIdThatIsNotThereChangesNothing) {
  save("a", "A");
  const std::string requests_before = read_file(project / "requests.json");
  const std::string headers_before = read_file(project / "headers.json");
  for (const char* id : {"gone", " a", ""}) {
    EXPECT_EQ(delete_request(path, id).error(), "The selected request no longer exists.") << id;
    EXPECT_EQ(duplicate_request(path, id).error(), "The selected request no longer exists.") << id;
  }
  EXPECT_EQ(read_file(project / "requests.json"), requests_before);
  EXPECT_EQ(read_file(project / "headers.json"), headers_before);

  EXPECT_EQ(delete_request(path + "/missing", "a").error(), "The selected project folder no longer exists.");
  EXPECT_EQ(duplicate_request(path + "/missing", "a").error(), "The selected project folder no longer exists.");
}

TEST_F(RequestManagement, DamagedFilesAreNeverWrittenOver) {
  struct Case {
    const char* requests;
    const char* headers;
    const char* error_start;
  };
  const std::string good_requests =
      R"([{"id":"a","name":"A","method":"GET","domain":"","endpoint":"","body":""}])";
  for (const Case& damaged : {
           Case{"[{\"id\":", "{}", "Saved requests file is invalid JSON: "},
           Case{nullptr, "{\"A\": [{\"key\": 1}]}", "Saved request headers file is invalid JSON: "},
           Case{nullptr, "", "Saved request headers file is invalid JSON: "},
           Case{nullptr, "{\"A\": \xFF}", "Could not read saved request headers: "},
       }) {
    write_file(project / "requests.json", damaged.requests ? damaged.requests : good_requests);
    write_file(project / "headers.json", damaged.headers);
    const std::string requests_before = read_file(project / "requests.json");
    const std::string headers_before = read_file(project / "headers.json");

    auto deleted = delete_request(path, "a");
    auto copied = duplicate_request(path, "a");
    ASSERT_FALSE(deleted);
    ASSERT_FALSE(copied);
    EXPECT_EQ(deleted.error().rfind(damaged.error_start, 0), 0u) << deleted.error();
    EXPECT_EQ(copied.error().rfind(damaged.error_start, 0), 0u) << copied.error();
    EXPECT_EQ(read_file(project / "requests.json"), requests_before);
    EXPECT_EQ(read_file(project / "headers.json"), headers_before);
  }
}

TEST_F(RequestManagement, DeleteAndDuplicateWaitWhileAnotherHoldsTheProjectLock) {
  save("a", "A");
  int folder = ::open(project.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_SH), 0);
  Status deleted = error("not run");
  Result<StoredRequest> copied = error("not run");
  std::thread worker([&] {
    copied = duplicate_request(path, "a");
    deleted = delete_request(path, "a");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(names(), (std::vector<std::string>{"A"})) << "changed while the folder was locked";
  ::close(folder);
  worker.join();
  ASSERT_TRUE(copied) << copied.error();
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(names(), (std::vector<std::string>{"A (copy)"}));
}

// The window has the request open; another process deletes it. Saving the form puts it back
// under its id with the form's rows, so the edits are not lost.
TEST_F(RequestManagement, ARequestDeletedFromAnotherProcessWhileOpen) {
  std::string id = save("", "Open one", {{"k", "v", true}});
  auto open = load_request(path, id);
  ASSERT_TRUE(open) << open.error();

  ChildProcess other([&](int) { return delete_request(path, id) ? 0 : 1; });
  ASSERT_TRUE(other.started());
  ASSERT_TRUE(other.succeeded());

  EXPECT_EQ(load_request(path, id).error(), "The selected request no longer exists.");
  EXPECT_EQ(delete_request(path, id).error(), "The selected request no longer exists.");
  EXPECT_EQ(duplicate_request(path, id).error(), "The selected request no longer exists.");
  auto resaved = save_request({path, *open});
  ASSERT_TRUE(resaved) << resaved.error();
  EXPECT_EQ(load_request(path, id).value(), *open);
}

TEST(RemoveProject, TakesOnlyThatProjectOffTheListAndLeavesItsFolder) {
  TempFolder temp;
  TestApp app(temp / "config");
  for (const char* name : {"one", "two"}) std::filesystem::create_directory(temp / name);
  write_file(temp / "one" / "requests.json", "[]");
  const std::string one = (temp / "one").string();
  const std::string two = (temp / "two").string();
  ASSERT_TRUE(add_project(app, one));
  ASSERT_TRUE(add_project(app, two));

  ASSERT_TRUE(remove_project(app, one));
  auto listed = load_project_list(app);
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().path, two);
  EXPECT_EQ(read_file(temp / "one" / "requests.json"), "[]") << "the folder and its files stay";

  // Not on the list (already removed, or spelt differently): nothing to do, nothing written.
  const std::string registry_before = read_file(temp / "config" / "projects.json");
  for (const std::string& absent : {one, two + "/", std::string()}) {
    EXPECT_TRUE(remove_project(app, absent)) << absent;
  }
  EXPECT_EQ(read_file(temp / "config" / "projects.json"), registry_before);
}

TEST(RemoveProject, ADamagedListIsReportedAndKept) {
  TempFolder temp;
  TestApp app(temp / "config");
  write_file(temp / "config" / "projects.json", "[{\"path\": ");
  auto removed = remove_project(app, "/x");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().rfind("Projects file is invalid JSON: ", 0), 0u) << removed.error();
  EXPECT_EQ(read_file(temp / "config" / "projects.json"), "[{\"path\": ");
}

}  // namespace
}  // namespace tarnwick::storage
