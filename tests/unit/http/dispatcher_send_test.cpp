// send_request through the dispatcher: it runs on a worker, so a slow server does not hold
// up the file commands, which answer at once meanwhile.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/json/parse.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "host/http/libcurl.h"
#include "loopback_server.h"
#include "send_fixture.h"
#include "test_app.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run side by side apart. Tests within one process share
// the path, so the folder has to be removed before the next test starts. Tests declare it ahead of
// the workers, so it is deleted after they have stopped.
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

// A failed expectation does not stop the test, so bad JSON is recorded and an empty value is
// handed on.
json::Value arguments(const std::string& text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return parsed.ok() ? std::move(parsed).value() : json::Value{};
}

// Holds a server's answer back until the test opens it.
class Gate {
 public:
  // Once open, the gate stays open, so a second call, as when the test and its exit guard both
  // open it, changes nothing. Notifying after the lock is released spares woken threads from
  // blocking on the mutex again.
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers both a spurious wake-up and a gate opened before the wait began.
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
  // Declared before the server, whose handler holds a reference to it and may still be waiting on
  // it.
  Gate gate;
  LoopbackServer slow{[&gate](const ReceivedRequest&) {
    gate.wait();
    return http_response(200, "slow answer");
  }};
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  OpenOnExit open_on_exit{gate};  // destroyed before the workers, which wait for the send

  std::promise<Answer> send_answer;
  std::future<Answer> sent = send_answer.get_future();
  ASSERT_TRUE(dispatcher.dispatch(
      "send_request",
      arguments(R"({"method":"GET","domain":")" + slow.origin() + R"(","endpoint":"/slow","body":"","headers":[]})"),
      [&send_answer](Answer answer) { send_answer.set_value(std::move(answer)); }));
  // Without this wait the file command could finish before the send had reached the server, and
  // the test would prove nothing.
  ASSERT_TRUE(slow.wait_for_requests(1));

  // The send is now in flight on a worker; a file command answers inside dispatch().
  std::optional<Answer> listed;
  // The callback below writes a plain local with no lock. That works because a file command runs
  // its callback on the calling thread before dispatch returns, which the next check confirms.
  std::string project = folder.path().string();
  ASSERT_TRUE(dispatcher.dispatch("load_request_list", arguments(R"({"projectPath":")" + project + R"("})"),
                                  [&listed](Answer answer) { listed = std::move(answer); }));
  ASSERT_TRUE(listed.has_value());
  ASSERT_TRUE(listed->ok()) << listed->error();
  EXPECT_EQ(listed->value(), "[]");
  // A wait of zero seconds only looks: the send must still be unanswered after the file command
  // has finished.
  EXPECT_EQ(sent.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  gate.open();
  ASSERT_EQ(sent.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  Answer answer = sent.get();
  ASSERT_TRUE(answer.ok()) << answer.error();
  // The content-length of 11 is the length of "slow answer", and the url is the domain with the
  // endpoint appended.
  EXPECT_EQ(answer.value(), R"({"method":"GET","status":200,"statusText":"OK","url":")" + slow.origin() +
                                R"(/slow","headers":[{"name":"content-length","value":"11"}],"body":"slow answer"})");
}

// Both strings are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
std::string send_args(const std::string& origin, const std::string& endpoint = "/") {
  return R"({"method":"GET","domain":")" + origin + R"(","endpoint":")" + endpoint +
         R"(","body":"","headers":[]})";
}

// Dispatches and hands back the future of its answer.
std::future<Answer> dispatch_async(Dispatcher& dispatcher, const std::string& command, const std::string& args) {
  // The callback may run on a worker after this function has returned, so it shares ownership of
  // the promise rather than pointing at a local.
  auto answered = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = answered->get_future();
  EXPECT_TRUE(dispatcher.dispatch(command, arguments(args),
                                  [answered](Answer result) { answered->set_value(std::move(result)); }));
  return answer;
}

// Looks without blocking and leaves the future usable. It must not be called once get has taken
// the answer, because the future then has no state to wait on.
bool pending(std::future<Answer>& answer) {
  return answer.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}

TEST_F(DispatcherSendTest, SilentServersHoldUpNoOtherSendOrChooser) {
  LoopbackServer healthy{[](const ReceivedRequest&) { return http_response(200, "at once"); }};
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  SilentListener silent;  // closed before the workers are waited for

  std::vector<std::future<Answer>> stuck;
  // Six sends occupy six tasks that cannot finish while the listener stays silent. A small fixed
  // pool that queued further work would then stall the quick send and the chooser below.
  for (int i = 0; i < 6; ++i) stuck.push_back(dispatch_async(dispatcher, "send_request", send_args(silent.origin())));

  std::future<Answer> quick = dispatch_async(dispatcher, "send_request", send_args(healthy.origin()));
  ASSERT_EQ(quick.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  Answer answer = quick.get();
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_TRUE(answer->ends_with(R"("body":"at once"})")) << *answer;

  std::future<Answer> chooser = dispatch_async(dispatcher, "pick_project_folder", "{}");
  ASSERT_EQ(chooser.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(chooser.get().value(), "null");

  // Checked after both quick answers have arrived, which shows that they overtook the stuck sends
  // instead of following them.
  for (auto& send : stuck) {
    if (!pending(send)) {
      Answer early = send.get();
      ADD_FAILURE() << "answered early: " << (early.ok() ? early.value() : early.error());
    }
  }
  // A server that goes away ends its sends with the usual failure.
  silent.close();
  for (auto& send : stuck) {
    ASSERT_EQ(send.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    Answer failed = send.get();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "HTTP request failed: error sending request for url (" + silent.origin() + "/)");
  }
}

TEST_F(DispatcherSendTest, TasksBeyondTheLimitAreRefusedAtOnce) {
  TempFolder folder;
  TestApp app(folder.path() / "config");
  // A limit of two lets two silent sends use up all the room.
  TaskThreads workers(2);
  Dispatcher dispatcher(app, workers);
  SilentListener silent;

  std::future<Answer> first = dispatch_async(dispatcher, "send_request", send_args(silent.origin()));
  std::future<Answer> second = dispatch_async(dispatcher, "send_request", send_args(silent.origin()));
  std::future<Answer> refused = dispatch_async(dispatcher, "pick_project_folder", "{}");
  // No waiting is allowed here: the refusal has to be delivered before dispatch returns. The
  // command still counts as recognised, so the refusal arrives as its answer.
  ASSERT_EQ(refused.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(refused.get().error(), too_many_tasks("pick_project_folder"));
  // Refusing a third task must leave the two running ones alone.
  EXPECT_TRUE(pending(first));
  EXPECT_TRUE(pending(second));

  // Closing the listener makes both sends fail, which ends their tasks and frees their places.
  silent.close();
  first.wait();
  second.wait();
  // Room again once they have ended.
  std::future<Answer> later = dispatch_async(dispatcher, "pick_project_folder", "{}");
  ASSERT_EQ(later.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(later.get().value(), "null");
}

// Restores the product's limit when a test that shortened it ends.
struct ShortConnectTimeout {
  // The limit is shared by the whole process, so without the restore later tests would inherit the
  // short one. Tests declare this before the workers, so it is restored after they have finished.
  explicit ShortConnectTimeout(std::chrono::milliseconds limit) { set_connect_timeout_for_tests(limit); }
  ~ShortConnectTimeout() { set_connect_timeout_for_tests(kConnectTimeout); }
};

TEST_F(DispatcherSendTest, ConnectionThatIsNeverEstablishedTimesOut) {
  // Pins the product's value, which the shortened limit would otherwise hide.
  EXPECT_EQ(kConnectTimeout, std::chrono::seconds(30));
  ShortConnectTimeout short_limit(std::chrono::milliseconds(300));
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  SilentListener unreachable(0);
  // With the accept queue full, a new connection is left hanging rather than refused, so the
  // connect limit is what ends the send.
  unreachable.fill_accept_queue();

  std::future<Answer> send = dispatch_async(dispatcher, "send_request", send_args(unreachable.origin(), "/x"));
  // The 20 seconds are deliberately less than the product's 30: if the short limit were not
  // applied, this wait would run out and the test would fail.
  ASSERT_EQ(send.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  Answer answer = send.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "HTTP request failed: error sending request for url (" + unreachable.origin() + "/x)");
}

TEST_F(DispatcherSendTest, SlowAnswerAfterConnectingIsNotCutOff) {
  // The server thinks for 800 ms, four times the limit. A success therefore shows that the limit
  // covers connecting and not the wait for an answer.
  ShortConnectTimeout short_limit(std::chrono::milliseconds(200));
  LoopbackServer slow{[](const ReceivedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return http_response(200, "late");
  }};
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  Answer answer = dispatch_async(dispatcher, "send_request", send_args(slow.origin())).get();
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_TRUE(answer->ends_with(R"("body":"late"})")) << *answer;
}

// The process's address space as /proc reports it now.
std::size_t address_space_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line gives a number in kB after the seven characters of "VmSize:". The conversion skips
    // the blanks before the number and stops at the unit; 1024 turns it into bytes.
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Caps the process's address space for as long as it lives.
class AddressSpaceLimit {
 public:
  // Lowers the soft limit and leaves the hard one as it was, because a process without privileges
  // may raise its soft limit again only up to the hard one. That is what lets the destructor undo
  // the change.
  explicit AddressSpaceLimit(std::size_t bytes) {
    ::getrlimit(RLIMIT_AS, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_AS, &limited);
  }
  ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(DispatcherSendTest, RunningOutOfMemoryIsTheCommandsErrorNotAnAbort) {
  // 40 MiB of control bytes is 240 MiB of JSON text: the body fits, its answer does not.
  constexpr std::size_t body_bytes = std::size_t{40} << 20;
  const std::string response = http_response(200, std::string(body_bytes, '\x01'));
  LoopbackServer server{[&response](const ReceivedRequest&) { return response; }};
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  // Declared outside the block so the answer can be read once the limit is lifted, when the test's
  // own allocations can succeed again.
  std::future<Answer> sent;
  {
    // Room for the server's copy, the body and a fresh thread's malloc arena, not for the text.
    AddressSpaceLimit limit(address_space_bytes() + 2 * body_bytes + (std::size_t{200} << 20));
    sent = dispatch_async(dispatcher, "send_request", send_args(server.origin()));
    // If this assertion fails it returns from the test, and the limit's destructor still restores
    // the old value on the way out.
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  }
  Answer answer = sent.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Not enough memory to finish send_request.");
}

TEST_F(DispatcherSendTest, FailureTextComesBackAsTheAnswer) {
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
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

namespace tarnwick::http::testing {
namespace {

// What the page adds beside a send: an id to cancel it by and to ask for its report, and
// a time limit.
TEST_F(DispatcherSendTest, PageCancelsBySendIdAndAsksForTheReport) {
  StallingServer stalling;
  TempFolder folder;
  TestApp app(folder.path() / "config");
  TaskThreads workers;
  Dispatcher dispatcher(app, workers);
  auto sync = [&dispatcher](const std::string& command, const std::string& args) {
    std::optional<Answer> answered;
    EXPECT_TRUE(dispatcher.dispatch(command, arguments(args), [&answered](Answer a) { answered = std::move(a); }));
    EXPECT_TRUE(answered.has_value());
    return answered.value_or(error("no answer"));
  };

  std::string args = send_args(stalling.origin());
  args.insert(1, R"("sendId":"s-1",)");
  std::future<Answer> sent = dispatch_async(dispatcher, "send_request", args);
  ASSERT_TRUE(stalling.wait_for_connection());
  EXPECT_EQ(sync("send_report", R"({"sendId":"s-1"})").value(), "null");  // still running
  EXPECT_EQ(sync("cancel_send", R"({"sendId":"s-1"})").value(), "true");
  ASSERT_EQ(sent.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(sent.get().error(), "Request cancelled.");

  EXPECT_EQ(sync("send_report", R"({"sendId":"s-1"})").value(),
            R"({"hops":[],"cause":{"kind":"cancelled","text":"Request cancelled.","problem":"","certificate":null}})");
  EXPECT_EQ(sync("send_report", R"({"sendId":"s-1"})").value(), "null");  // given once
  EXPECT_EQ(sync("cancel_send", R"({"sendId":"s-1"})").value(), "false");
  EXPECT_EQ(sync("cancel_send", R"({})").error(),
            "invalid args `sendId` for command `cancel_send`: command cancel_send missing required key sendId");

  // A bad time limit is refused before anything is sent.
  std::string bad = send_args(stalling.origin());
  bad.insert(1, R"("timeLimitMs":"5",)");
  Answer refused = dispatch_async(dispatcher, "send_request", bad).get();
  EXPECT_EQ(refused.error(), "invalid args `timeLimitMs` for command `send_request`: expected a whole number from 1 to 86400000");
}

}  // namespace
}  // namespace tarnwick::http::testing
