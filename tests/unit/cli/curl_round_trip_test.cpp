// The line export-curl prints, run by a real shell and curl, sends the very bytes `run`
// sends: method, target, every header field in order, body.

#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "project_fixture.h"

namespace tarnwick::cli::testing {
namespace {

// One request as saved in the project, plus the label naming it in test output. The last member of
// a row says whether the row is enabled.
struct Saved {
  const char* label;
  std::string method;
  std::string endpoint;
  std::string body;
  std::vector<RequestHeader> rows;
  std::string domain_user_info = "";  // put before the host: "user:pass@"
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const Saved& c, std::ostream* out) { *out << c.label; }

class CurlRoundTripTest : public ProjectTest, public ::testing::WithParamInterface<Saved> {};

TEST_P(CurlRoundTripTest, ExportedLineSendsWhatRunSends) {
  const Saved& c = GetParam();
  std::string domain = "http://" + c.domain_user_info + server.origin().substr(7);
  save("Request", c.method, domain, c.endpoint, c.body, c.rows);

  // `run` goes first, so its request is requests[0] below.
  Finished sent = run_cli({"run", "--fail-on", "none", folder(), "Request"});
  ASSERT_EQ(sent.exit_status, 0) << sent.out << sent.err;
  Finished exported = run_cli({"export-curl", folder(), "Request"});
  ASSERT_EQ(exported.exit_status, 0) << exported.err;
  // A body with two line breaks, as in the shell_characters_everywhere case, allows three
  // newlines: its own two and the one ending the line.
  ASSERT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'),
            std::count(c.body.begin(), c.body.end(), '\n') + 1)
      << "one line, apart from line breaks inside a quoted body:\n" << exported.out;

  // A canary in the working folder: quoting must keep `touch` in a body from running.
  tarnwick::testing::TempFolder shell_folder;
  // The exported line is pasted into the script so that the shell parses it. The folder arrives as
  // $1, with "sh" filling $0, and so needs no quoting of its own.
  Finished by_curl = run_program({"sh", "-c", "cd \"$1\" && " + exported.out, "sh", shell_folder.path().string()});
  ASSERT_EQ(by_curl.exit_status, 0) << exported.out << by_curl.err;
  EXPECT_TRUE(std::filesystem::is_empty(shell_folder.path()));

  ASSERT_TRUE(server.wait_for_requests(2));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& by_run = requests[0];
  const auto& by_line = requests[1];
  EXPECT_EQ(by_line.method, by_run.method);
  EXPECT_EQ(by_line.target, by_run.target);
  EXPECT_EQ(by_line.fields, by_run.fields) << exported.out;
  EXPECT_EQ(by_line.body, by_run.body);
  // Comparing the two senders would miss a change both make, such as turning "get" into "GET", so
  // the method is also held against the saved one.
  EXPECT_EQ(by_run.method, c.method);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CurlRoundTripTest,
    ::testing::Values(
        Saved{"get", "GET", "/items?q=1&r=[x]{y}", "dropped for GET", {{"Accept", "application/json", true}}},
        Saved{"head", "HEAD", "/", "", {}},
        Saved{"post_with_an_empty_body", "POST", "/p", "", {}},
        Saved{"odd_methods_are_sent_as_typed", "PURGE", "/cache", "x", {}},
        Saved{"lower_case_get_carries_a_body", "get", "/", "body", {}},
        Saved{"shell_characters_everywhere", "PUT", "/it's/$HOME/`id`",
              "it's \"$(touch pwned)\" `touch pwned` $HOME \\ \n second line\r\n", 
              {{"X-Quote", "it's \"$(touch pwned)\" `id` $PATH", true}, {"-H", "leading dash", true}}},
        Saved{"body_starting_with_at_or_dash", "POST", "/", "@/etc/passwd", {{"x-dash", "-v", true}}},
        Saved{"unicode", "PATCH", "/caf\xC3\xA9/\xE2\x82\xAC?\xF0\x9F\x98\x80=1", "{\"name\":\"\xC3\xA9\xE2\x82\xAC\"}",
              {{"X-Name", "caf\xC3\xA9", true}, {"Content-Type", "application/json; charset=utf-8", true}}},
        Saved{"rows_as_sending_builds_them", "DELETE", "/rows", "",
              {{"X-A", "1", true}, {"", "disabled\nrow", false}, {"x-a", "2", true}, {"X-Empty", "", true},
               {"User-Agent", "mine", true}}},
        Saved{"user_information_becomes_authorization", "GET", "/private", "", {}, "me:s%40cret@"},
        Saved{"large_body_needs_no_expect", "POST", "/big", std::string(70'000, 'b'), {}}));

}  // namespace
}  // namespace tarnwick::cli::testing
