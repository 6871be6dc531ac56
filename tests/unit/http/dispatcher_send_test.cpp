// send_request through the dispatcher: it runs on a worker, so a slow server does not hold
// up the file commands, which answer at once meanwhile.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

class NoChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class TestApp final : public AppHandle {
 public:
  explicit TestApp(fs::path config) : config_(std::move(config)) {}
  Result<fs::path> config_dir() const override { return config_; }
  FolderChooser& folder_chooser() override { return chooser_; }

 private:
  fs::path config_;
  NoChooser chooser_;
};

class TempFolder {
 public:
  TempFolder() : path_(fs::temp_directory_path() / ("tarnwick-send-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

json::Value arguments(const std::string& text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return parsed.ok() ? std::move(parsed).value() : json::Value{};
}

// Holds a server's answer back until the test opens it.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Opens the gate when the test ends early, so the workers never wait forever.
struct OpenOnExit {
  Gate& gate;
  ~OpenOnExit() { gate.open(); }
};

class DispatcherSendTest : public SendTest {};

TEST_F(DispatcherSendTest, SlowSendDoesNotHoldUpFileCommands) {
  Gate gate;
  LoopbackServer slow{[&gate](const ReceivedRequest&) {
    gate.wait();
    return http_response(200, "slow answer");
  }};
  TempFolder folder;
  TestApp app(folder.path() / "config");
  WorkerPool workers(2);
  Dispatcher dispatcher(app, workers);
  OpenOnExit open_on_exit{gate};  // destroyed before the workers, which wait for the send

  std::promise<Answer> send_answer;
  std::future<Answer> sent = send_answer.get_future();
  ASSERT_TRUE(dispatcher.dispatch(
      "send_request",
      arguments(R"({"method":"GET","domain":")" + slow.origin() + R"(","endpoint":"/slow","body":"","headers":[]})"),
      [&send_answer](Answer answer) { send_answer.set_value(std::move(answer)); }));
  ASSERT_TRUE(slow.wait_for_requests(1));

  // The send is now in flight on a worker; a file command answers inside dispatch().
  std::optional<Answer> listed;
  std::string project = folder.path().string();
  ASSERT_TRUE(dispatcher.dispatch("load_request_list", arguments(R"({"projectPath":")" + project + R"("})"),
                                  [&listed](Answer answer) { listed = std::move(answer); }));
  ASSERT_TRUE(listed.has_value());
  ASSERT_TRUE(listed->ok()) << listed->error();
  EXPECT_EQ(listed->value(), "[]");
  EXPECT_EQ(sent.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  gate.open();
  ASSERT_EQ(sent.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  Answer answer = sent.get();
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), R"({"method":"GET","status":200,"statusText":"OK","url":")" + slow.origin() +
                                R"(/slow","headers":[{"name":"content-length","value":"11"}],"body":"slow answer"})");
}

TEST_F(DispatcherSendTest, FailureTextComesBackAsTheAnswer) {
  TempFolder folder;
  TestApp app(folder.path() / "config");
  WorkerPool workers(1);
  Dispatcher dispatcher(app, workers);
  std::promise<Answer> send_answer;
  ASSERT_TRUE(dispatcher.dispatch(
      "send_request", arguments(R"({"method":"GET","domain":" ","endpoint":"","body":"","headers":[]})"),
      [&send_answer](Answer answer) { send_answer.set_value(std::move(answer)); }));
  Answer answer = send_answer.get_future().get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Domain is required.");
}

}  // namespace
}  // namespace tarnwick::http::testing
