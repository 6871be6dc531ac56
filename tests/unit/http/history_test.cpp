// The history of sends: kept by the dispatcher for sends from the page, in the user's state
// folder, masked, bounded, and never in the project folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/storage/history.h"
#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

class NoChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class StateApp final : public AppHandle {
 public:
  explicit StateApp(fs::path root) : root_(std::move(root)) {}
  Result<fs::path> config_dir() const override { return root_ / "config"; }
  Result<fs::path> state_dir() const override { return root_ / "state"; }
  FolderChooser& folder_chooser() override { return chooser_; }

 private:
  fs::path root_;
  NoChooser chooser_;
};

class HistoryTest : public SendTest {
 protected:
  HistoryTest()
      : root_(fs::temp_directory_path() / ("tarnwick-history-" + std::to_string(::getpid()))),
        app_(root_),
        dispatcher_(app_, workers_) {
    fs::create_directories(project());
  }
  ~HistoryTest() override { fs::remove_all(root_); }

  fs::path project() const { return root_ / "project"; }
  fs::path state() const { return root_ / "state"; }

  // Dispatches and waits for the answer; sends are flushed to history before it returns.
  Answer call(const std::string& command, const std::string& args) {
    auto parsed = json::parse(args);
    EXPECT_TRUE(parsed.ok()) << args;
    auto answered = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = answered->get_future();
    EXPECT_TRUE(dispatcher_.dispatch(command, std::move(parsed).value(),
                                     [answered](Answer result) { answered->set_value(std::move(result)); }));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    Answer result = answer.get();
    storage::flush_history();
    return result;
  }

  std::string project_arg() const { return R"("projectPath":")" + project().string() + R"(")"; }

  std::string send_args(const std::string& origin, const std::string& headers, const std::string& body,
                        const std::string& history) {
    return R"({"method":"POST","domain":")" + origin + R"(","endpoint":"/items?key=s3cret","body":")" + body +
           R"(","headers":)" + headers + history + "}";
  }

  json::Value history() {
    Answer listed = call("load_history", "{" + project_arg() + "}");
    EXPECT_TRUE(listed.ok()) << listed.error();
    auto parsed = json::parse(listed.ok() ? listed.value() : "null");
    return parsed.ok() ? std::move(parsed).value() : json::Value{};
  }

  fs::path root_;
  StateApp app_;
  TaskThreads workers_;
  Dispatcher dispatcher_;
};

std::string field(const json::Value& object, std::string_view key) {
  for (const json::Member& member : object.as_object()) {
    if (member.key == key && member.value.is_string()) return member.value.as_string();
  }
  return "(missing)";
}

TEST_F(HistoryTest, SendsFromThePageAreKeptMaskedNewestFirstAndOthersAreNot) {
  LoopbackServer server{[](const ReceivedRequest& request) {
    return "HTTP/1.1 201 Created\r\nSet-Cookie: session=abc\r\nX-Echo: " + request.body +
           "\r\nContent-Length: 4\r\n\r\ndone";
  }};
  const std::string rows =
      R"([{"key":"Authorization","value":"Bearer abc","enabled":true},)"
      R"({"key":"X-Api-Key","value":"k1","enabled":true},{"key":"Accept","value":"text/plain","enabled":true}])";

  // Not from the page: nothing is kept, and the answer is what it always was.
  Answer plain = call("send_request", send_args(server.origin(), rows, "one", ""));
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_FALSE(fs::exists(state()));

  const std::string from_page = R"(,"history":{)" + project_arg() + R"(,"secrets":["s3cret"]})";
  Answer first = call("send_request", send_args(server.origin(), rows, "pw s3cret", from_page));
  Answer second = call("send_request", send_args(server.origin(), "[]", "two", from_page));
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value().find("\u2022"), std::string::npos) << "the answer itself is never masked";

  json::Value listed = history();
  ASSERT_TRUE(listed.is_array());
  ASSERT_EQ(listed.as_array().size(), 2u);
  const json::Value& newest = listed.as_array()[0];
  EXPECT_EQ(field(newest, "method"), "POST");
  EXPECT_EQ(field(newest, "statusText"), "Created");
  EXPECT_EQ(field(newest, "url"), server.origin() + "/items?key=\u2022\u2022\u2022\u2022\u2022\u2022");

  Answer entry = call("load_history_entry", "{" + project_arg() + R"(,"id":")" +
                                                field(listed.as_array()[1], "id") + R"("})");
  ASSERT_TRUE(entry.ok()) << entry.error();
  const std::string& kept = entry.value();
  for (std::string_view secret : {"Bearer abc", "k1", "s3cret", "session=abc"}) {
    EXPECT_EQ(kept.find(secret), std::string::npos) << secret << " in " << kept;
  }
  EXPECT_NE(kept.find(R"({"key":"Accept","value":"text/plain","enabled":true})"), std::string::npos) << kept;
  EXPECT_NE(kept.find(R"("body":"pw )" + std::string(storage::history_mask) + "\""), std::string::npos) << kept;

  // Owner-only files, all in the state folder, none in the project.
  EXPECT_EQ(std::distance(fs::directory_iterator(project()), fs::directory_iterator()), 0);
  for (const auto& file : fs::recursive_directory_iterator(state())) {
    if (!file.is_regular_file()) continue;
    struct stat info{};
    ASSERT_EQ(::stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file.path();
  }

  ASSERT_TRUE(call("clear_history", "{" + project_arg() + "}").ok());
  EXPECT_EQ(history().as_array().size(), 0u);
}

TEST_F(HistoryTest, CountAndBodyAreBoundedAndFailuresAreKept) {
  const std::string big(storage::history_max_body_bytes + 1000, 'x');
  LoopbackServer server{[&big](const ReceivedRequest&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big;
  }};
  const std::string from_page = R"(,"history":{)" + project_arg() + "}";
  for (std::size_t i = 0; i < storage::history_max_entries + 3; ++i) {
    ASSERT_TRUE(call("send_request", send_args(server.origin(), "[]", std::to_string(i), from_page)).ok());
  }
  json::Value listed = history();
  ASSERT_EQ(listed.as_array().size(), storage::history_max_entries);
  const fs::path folder = storage::history_folder(state(), project().string());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(storage::history_max_entries + 1));  // the entries and the index

  Answer entry = call("load_history_entry",
                      "{" + project_arg() + R"(,"id":")" + field(listed.as_array()[0], "id") + R"("})");
  ASSERT_TRUE(entry.ok());
  EXPECT_NE(entry.value().find(R"("bodyBytes":)" + std::to_string(big.size())), std::string::npos);
  EXPECT_NE(entry.value().find(R"("body":")" + std::string(storage::history_max_body_bytes, 'x') + "\""),
            std::string::npos);

  // A failed send is kept with its error text.
  Answer failed = call("send_request", R"({"method":"GET","domain":"http://127.0.0.1:1","endpoint":"/",)"
                                       R"("body":"","headers":[])" + from_page + "}");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(field(history().as_array()[0], "error"), failed.error());
}

TEST_F(HistoryTest, IdsThatAreNotOursAndDamagedFilesAreRefused) {
  for (const char* id : {"../../project/requests", "", "1/2", "ZZ"}) {
    Answer entry = call("load_history_entry", "{" + project_arg() + R"(,"id":")" + id + R"("})");
    ASSERT_FALSE(entry.ok()) << id;
    EXPECT_EQ(entry.error(), "This send is no longer in the history.");
  }

  const fs::path folder = storage::history_folder(state(), project().string());
  fs::create_directories(folder);
  { std::ofstream(folder / "index.json") << "[{\"id\":"; }
  Answer listed = call("load_history", "{" + project_arg() + "}");
  ASSERT_FALSE(listed.ok());
  EXPECT_NE(listed.error().find("index.json"), std::string::npos) << listed.error();

  // A send still answers, and the damaged index is left as it was.
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200, "ok"); }};
  ASSERT_TRUE(call("send_request", send_args(server.origin(), "[]", "b", R"(,"history":{)" + project_arg() + "}"))
                  .ok());
  std::ifstream index(folder / "index.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(index), {}), "[{\"id\":");
}

}  // namespace
}  // namespace tarnwick::http::testing
