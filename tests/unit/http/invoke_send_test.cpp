// tarnwick-invoke sends itself and writes the body in pieces; its answer must be the
// dispatcher's answer byte for byte, for responses and for every kind of failure.

#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"
#include "loopback_server.h"
#include "send_fixture.h"
#include "tools/tarnwick-invoke/send_command.h"

namespace tarnwick::http::testing {
namespace {

// Satisfies the chooser reference that AppHandle has to hand out, and always returns nullopt, so
// no dialog can open and block a test run.
class NoChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

// Gives the dispatcher an app whose configuration lookup fails. A command that asked for the
// folder would get this error instead of touching a real one.
class NoFilesApp final : public AppHandle {
 public:
  Result<std::filesystem::path> config_dir() const override { return error("no configuration here"); }
  FolderChooser& folder_chooser() override { return chooser_; }

 private:
  NoChooser chooser_;
};

class InvokeSendTest : public SendTest {
 protected:
  NoFilesApp app;
  TaskThreads workers;
  // Members are built in declaration order and destroyed in reverse, so app and workers exist
  // before the dispatcher takes them and outlive it.
  Dispatcher dispatcher{app, workers};

  // The line the dispatcher's answer becomes, and the line tarnwick-invoke writes.
  std::pair<std::string, std::string> both_answers(const std::string& args_json) {
    auto args = json::parse(args_json);
    EXPECT_TRUE(args) << args_json;
    // The answer comes through a callback, so a promise carries it back. Waiting on the future
    // also keeps the captured promise alive until the callback has set it.
    std::promise<Answer> answered;
    EXPECT_TRUE(dispatcher.dispatch("send_request", *args, [&answered](Answer answer) {
      answered.set_value(std::move(answer));
    }));
    Answer answer = answered.get_future().get();
    std::string expected = answer ? "ok " + *answer + "\n" : "error " + answer.error() + "\n";

    std::ostringstream streamed;
    // The same arguments are sent a second time here, so a server behind them sees two requests
    // and must answer both alike for the comparison to hold.
    const int status = invoke::run_send_request(*args, streamed);
    EXPECT_EQ(status, answer ? 0 : 1);
    return {expected, streamed.str()};
  }
};

std::string get_args(const std::string& domain) {
  json::Writer out;
  out.begin_object();
  // The braced list needs one element type. String literals deduce to const char*, so domain is
  // passed as c_str() to match them.
  for (auto [key, value] : {std::pair{"method", "GET"}, std::pair{"domain", domain.c_str()},
                            std::pair{"endpoint", "/x?y=1"}, std::pair{"body", ""}}) {
    out.key(key);
    out.string(value);
  }
  out.key("headers");
  out.begin_array();
  out.end_array();
  out.end_object();
  return out.take();
}

std::string large_body_with_escapes_at_piece_edges() {
  // At 64 KiB a piece, 200,000 bytes make three full pieces and a fourth of 3,392 bytes. Each edit
  // below keeps that length, so the offsets stay valid.
  std::string body(200'000, 'a');
  body[65'535] = '"';   // last byte of the first 64 KiB piece
  body[65'536] = '\n';  // first byte of the second
  body.replace(131'071, 3, "\xE2\x82\xAC");  // a euro sign across the second edge
  body[150'000] = '\x01';
  body.back() = '\\';
  return body;
}

TEST_F(InvokeSendTest, ResponsesAreWrittenExactlyAsTheDispatcherAnswers) {
  const std::string bodies[] = {
      "",
      "plain text",
      std::string("\"quoted\" \\ \n\t\r\b\f \x01\x1f\x7f nul:") + '\0' + "end",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      "bad \xFF\xFE bytes \xC3",  // repaired to U+FFFD before writing
      large_body_with_escapes_at_piece_edges(),
  };
  for (const std::string& body : bodies) {
    LoopbackServer server([&body](const ReceivedRequest&) {
      // The repeated field name in two spellings and the quoted value put header grouping and
      // escaping under comparison too, not just the body.
      return "HTTP/1.1 200 OK\r\nX-B: 2\r\nX-A: \"1\"\r\nx-a: 3\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\n\r\n" + body;
    });
    auto [expected, streamed] = both_answers(get_args(server.origin()));
    // Two identical errors would also compare equal, so success is required first. The cut at 200
    // characters keeps a failure message readable.
    ASSERT_TRUE(expected.starts_with("ok {")) << expected.substr(0, 200);
    EXPECT_EQ(streamed, expected) << "body of " << body.size() << " bytes";
  }
}

TEST_F(InvokeSendTest, FailuresAreWrittenExactlyAsTheDispatcherAnswers) {
  // These run from missing or mistyped members, through a method with a space and a scheme that is
  // not http, to well-formed arguments that fail only when connecting.
  const std::string cases[] = {
      "{}",
      R"({"method":5,"domain":"http://127.0.0.1:1","endpoint":"","body":"","headers":[]})",
      R"({"method":"GET","domain":"http://127.0.0.1:1","endpoint":"","body":""})",
      R"({"method":"GET","domain":"http://127.0.0.1:1","endpoint":"","body":"","headers":{}})",
      R"({"method":"G T","domain":"http://127.0.0.1:1","endpoint":"","body":"","headers":[]})",
      R"({"method":"GET","domain":"ftp://example.com","endpoint":"","body":"","headers":[]})",
      get_args("http://127.0.0.1:1"),
  };
  for (const std::string& args : cases) {
    auto [expected, streamed] = both_answers(args);
    EXPECT_TRUE(expected.starts_with("error ")) << args;
    EXPECT_EQ(streamed, expected) << args;
  }
}

TEST(InvokeSendAnswer, BodyCutShortIsTheDispatchersFailure) {
  LoopbackServer server([](const ReceivedRequest&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
  });
  std::ostringstream streamed;
  auto args = json::parse(get_args(server.origin()));
  ASSERT_TRUE(args);
  EXPECT_EQ(invoke::run_send_request(*args, streamed), 1);
  // The head announced 100 bytes and 9 arrived. Comparing the whole output shows that no part of
  // an "ok" line was written before the failure was known.
  EXPECT_EQ(streamed.str(), "error Could not read response body: request or response body error for url (" +
                                server.origin() + "/x?y=1)\n");
}

}  // namespace
}  // namespace tarnwick::http::testing
