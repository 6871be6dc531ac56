/*
 * Exercises saving, listing and loading of requests in a temporary project folder, where
 * requests.json holds the requests in order and headers.json holds their header rows under the
 * request's name. Because the two files are joined by name while callers select by id, the tests
 * follow renames, duplicate names and rows without a request closely. Others write the files by
 * hand to pin down which shapes are accepted, and check that damaged content is reported and stays
 * byte for byte.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "host/storage/request_store.h"
#include "temp_folder.h"

namespace tarnwick::storage {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

class RequestStore : public ::testing::Test {
 protected:
  TempFolder project;
  std::string path = project.path().string();

  // The domain and endpoint carry spaces on purpose, so each save through here also passes through
  // trimming. An empty id asks for a new request.
  Result<StoredRequest> save(const std::string& id, const std::string& name, std::vector<RequestHeader> rows = {}) {
    return save_request({path, {{id, name, "POST", " http://127.0.0.1:8080 ", " /users ", "{\"a\": 1}"}, std::move(rows)}});
  }
};

TEST_F(RequestStore, FreshProjectListsNothingAndCreatesNothing) {
  auto list = load_request_list(path);
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE(list->empty());
  EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST_F(RequestStore, FirstSaveWritesBothFilesExactly) {
  // The bytes C2 A0 are a no-break space in UTF-8, which is trimmed from the name like an ordinary
  // space. The blank, disabled row must survive the save.
  auto saved = save("", " Get user\xC2\xA0", {{"Authorization", "Bearer \"t\"", true}, {"", "", false}});
  ASSERT_TRUE(saved) << saved.error();
  const std::string& id = saved->request.id;
  EXPECT_EQ(id.rfind("request-", 0), 0u);
  // The prefix takes 8 characters and the generated part 13, 21 in all.
  EXPECT_EQ(id.size(), 8u + 13u);
  EXPECT_EQ(saved->request.name, "Get user");
  EXPECT_EQ(saved->request.domain, "http://127.0.0.1:8080");
  EXPECT_EQ(saved->request.endpoint, "/users");

  EXPECT_EQ(read_file(project / "requests.json"),
            "[\n  {\n    \"id\": \"" + id +
                "\",\n    \"name\": \"Get user\",\n    \"method\": \"POST\",\n    \"domain\": \"http://127.0.0.1:8080\",\n"
                "    \"endpoint\": \"/users\",\n    \"body\": \"{\\\"a\\\": 1}\"\n  }\n]");
  EXPECT_EQ(read_file(project / "headers.json"),
            "{\n  \"Get user\": [\n    {\n      \"key\": \"Authorization\",\n      \"value\": \"Bearer \\\"t\\\"\",\n"
            "      \"enabled\": true\n    },\n    {\n      \"key\": \"\",\n      \"value\": \"\",\n      \"enabled\": false\n"
            "    }\n  ]\n}");
  struct stat info {};
  ASSERT_EQ(::stat((project / "headers.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "header values may be credentials";

  auto loaded = load_request(path, id);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, *saved);
}

TEST_F(RequestStore, NamesAreUniqueByExactBytes) {
  ASSERT_TRUE(save("", "Get user"));
  // Trimming comes before the comparison, so the padded name collides with the stored one, while a
  // change of case alone does not.
  EXPECT_EQ(save("", " Get user ").error(), "A request with this name already exists.");
  auto other_case = save("", "get user");
  ASSERT_TRUE(other_case) << other_case.error();
  EXPECT_NE(other_case->request.id, load_request_list(path)->front().id) << "same-millisecond ids must not collide";
  EXPECT_EQ(save("", " \t").error(), "A request name is required.");
  auto headers = read_file(project / "headers.json");
  EXPECT_LT(headers.find("\"Get user\""), headers.find("\"get user\""));
}

TEST_F(RequestStore, UpdateKeepsPlaceAndRenameMovesRows) {
  auto first = save("", "A", {{"k", "1", true}});
  auto second = save("", "B2", {{"x", "y", true}});
  ASSERT_TRUE(first && second);
  // The uniqueness check has to skip the request being saved. This save passes no rows, so it also
  // empties those stored under A.
  ASSERT_TRUE(save(first->request.id, "A")) << "saving under its own name is fine";

  auto renamed = save(first->request.id, "C", {{"k", "2", false}});
  ASSERT_TRUE(renamed) << renamed.error();
  auto list = *load_request_list(path);
  // The renamed request stays first instead of moving to the end, and its rows now sit under C
  // with no key left for A.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "C");
  EXPECT_EQ(list[1].name, "B2");
  std::string headers = read_file(project / "headers.json");
  EXPECT_EQ(headers.find("\"A\""), std::string::npos);
  EXPECT_EQ(load_request(path, first->request.id)->headers, (std::vector<RequestHeader>{{"k", "2", false}}));

  // An id that matches no stored request is not an error: the request is appended under the id
  // given.
  auto given_id = save("my-id", "D");
  ASSERT_TRUE(given_id);
  EXPECT_EQ(given_id->request.id, "my-id");
  EXPECT_EQ(load_request_list(path)->back().id, "my-id");
}

TEST_F(RequestStore, RowsComeFromTheNameAndExtraKeysAreDropped) {
  // Records may be objects or arrays with the fields by position, so r2 reads as id, name, method,
  // domain, endpoint and body. The header row below uses the positional form too.
  write_file(project / "requests.json",
             R"([{"id":"r1","name":"n","method":"GET","domain":"d","endpoint":"e","body":"","extra":[1,2]},
                 ["r2","m","GET","d","e",""]])");
  write_file(project / "headers.json", R"({"orphan": [], "n": [["k","v",true]]})");
  EXPECT_EQ(load_request(path, "r1")->headers, (std::vector<RequestHeader>{{"k", "v", true}}));
  EXPECT_TRUE(load_request(path, "r2")->headers.empty());
  // Ids are compared as they are, without the trimming that names get.
  EXPECT_EQ(load_request(path, "r1 ").error(), "The selected request no longer exists.");

  // Saving r2 rewrites the whole list, so r1 loses its unknown field although it was not the one
  // edited. Header rows whose name matches no request are carried over.
  ASSERT_TRUE(save("r2", "m"));
  EXPECT_EQ(read_file(project / "requests.json").find("extra"), std::string::npos);
  EXPECT_NE(read_file(project / "headers.json").find("\"orphan\": []"), std::string::npos) << "kept as it was";
}

TEST_F(RequestStore, DamagedFilesAreReportedAndNeverOverwritten) {
  struct Case {
    std::string file, content, expected;
  };
  // C3 opens a two-byte UTF-8 sequence that never finishes, so reading fails before any parsing.
  // In the last case column 30 is the brace closing the row, where the absent field is noticed.
  const Case cases[] = {
      {"requests.json", "", "Saved requests file is invalid JSON: EOF while parsing a value at line 1 column 0"},
      {"requests.json", "{}", "Saved requests file is invalid JSON: invalid type: map, expected a sequence at line 1 column 0"},
      {"requests.json", "\xC3", "Could not read saved requests: stream did not contain valid UTF-8"},
      {"headers.json", "[]", "Saved request headers file is invalid JSON: invalid type: sequence, expected a map at line 1 column 0"},
      {"headers.json", R"({"n": [{"key":"k","value":"v"}]})",
       "Saved request headers file is invalid JSON: missing field `enabled` at line 1 column 30"},
  };
  for (const Case& c : cases) {
    // Both files are cleared so that damage from one case cannot answer for the next. A valid
    // requests.json goes in first, and the case then replaces it or adds headers.json beside it.
    std::filesystem::remove(project / "requests.json");
    std::filesystem::remove(project / "headers.json");
    write_file(project / "requests.json", R"([{"id":"r1","name":"n","method":"GET","domain":"","endpoint":"","body":""}])");
    write_file(project / c.file, c.content);
    EXPECT_EQ(save("r1", "n").error(), c.expected);
    EXPECT_EQ(read_file(project / c.file), c.content);
    // Loading one request needs both files, so damage in either one fails it with the same text as
    // the save.
    auto loaded = load_request(path, "r1");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), c.expected);
  }
}

TEST_F(RequestStore, VanishedProjectFolder) {
  std::string gone = path + "/gone";
  // The folder is checked before the id is looked up, so loading x reports the folder and not a
  // missing request.
  for (const std::string& failure : {load_request_list(gone).error(), load_request(gone, "x").error(),
                                     save_request({gone, {{"", "n", "GET", "", "", ""}, {}}}).error()}) {
    EXPECT_EQ(failure, "The selected project folder no longer exists.");
  }
}

}  // namespace
}  // namespace tarnwick::storage
