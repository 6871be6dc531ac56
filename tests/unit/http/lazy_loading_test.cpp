// libcurl is opened on first use: commands that never send must leave it unloaded. Each
// test runs in its own process (one CTest test per case), so what it finds in its memory
// map is its own doing.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "send_fixture.h"
#include "temp_folder.h"

namespace tarnwick::http {
namespace {

using testing::request;

bool is_loaded(std::string_view library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

constexpr std::string_view kCurl = "/libcurl.so";

class NoChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class TestApp final : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Result<std::filesystem::path> config_dir() const override { return dir_; }
  Result<std::filesystem::path> state_dir() const override { return dir_ / "state"; }
  FolderChooser& folder_chooser() override { return chooser_; }

 private:
  std::filesystem::path dir_;
  NoChooser chooser_;
};

std::string call(Dispatcher& dispatcher, std::string_view command, const std::string& args_json) {
  auto args = json::parse(args_json);
  std::promise<Answer> answered;
  EXPECT_TRUE(dispatcher.dispatch(command, std::move(*args), [&answered](Answer answer) {
    answered.set_value(std::move(answer));
  }));
  Answer answer = answered.get_future().get();
  return answer ? "ok " + *answer : "error " + answer.error();
}

TEST(LazyLoading, CommandsThatNeverSendLeaveLibcurlUnloaded) {
  ASSERT_FALSE(is_loaded(kCurl));
  ::tarnwick::testing::TempFolder temp;
  TestApp app(temp / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);

  EXPECT_EQ(call(dispatcher, "load_project_list", "{}"), "ok []");
  EXPECT_EQ(call(dispatcher, "check_headers_gitignore", R"({"path":")" + temp.path().string() + R"("})"), "ok false");
  // A send that fails its checks never gets as far as libcurl.
  EXPECT_EQ(call(dispatcher, "send_request",
                 R"({"method":"GET","domain":"ftp://example.com","endpoint":"","body":"","headers":[]})"),
            "error Domain must be an absolute http or https URL.");

  EXPECT_FALSE(is_loaded(kCurl));
}

TEST(LazyLoading, FirstSendLoadsLibcurl) {
  for (const char* name : testing::proxy_variables) unsetenv(name);
  auto sent = send_request(request("GET", "http://127.0.0.1:1"));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "HTTP request failed: error sending request for url (http://127.0.0.1:1/)");
  EXPECT_TRUE(is_loaded(kCurl));
}

}  // namespace
}  // namespace tarnwick::http
