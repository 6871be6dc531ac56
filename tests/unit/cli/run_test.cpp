// `run` against a loopback server: a line per request, the exit status of each --fail-on,
// the reports CI servers read, --bail, and the project files left as they were.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "project_fixture.h"
#include "tools/tarnwick-cli/commands.h"

namespace tarnwick::cli::testing {
namespace {

using tarnwick::testing::read_file;
using tarnwick::testing::write_file;

// A port on which nothing listens: bound once, then released.
std::string unreachable_origin() {
  // The returned string is built before the server is destroyed, so it outlives the port it names.
  http::testing::LoopbackServer closed([](const auto&) { return std::string(); });
  return closed.origin();
}

// Five saved requests, one for each way a request can end: a 200, a 404, a 500, a connection that
// fails, and a domain refused before anything is sent. A test names those it needs, or none to run
// them all.
class RunTest : public ProjectTest {
 protected:
  // The order of these calls is the order of the lines, report entries and test cases expected
  // below.
  void SetUp() override {
    save("Ok", "GET", server.origin(), "/ok");
    save("Missing", "GET", server.origin(), "/missing");
    save("Boom", "POST", server.origin(), "/boom", "{}");
    down_origin = unreachable_origin();
    save("Down", "GET", down_origin, "/");
    save("No scheme", "GET", "example.test", "/");
  }

  std::string down_origin;

  // Puts the command and the project folder in front, so {"--bail", "Ok"} becomes run FOLDER
  // --bail Ok.
  Finished run(std::vector<std::string> args) {
    args.insert(args.begin(), {"run", folder()});
    return run_cli(args);
  }
};

TEST_F(RunTest, PrintsALinePerRequestInFileOrderAndFailsTheRun) {
  std::string requests_before = read_file(project / "requests.json");
  std::string headers_before = read_file(project / "headers.json");
  Finished finished = run({});
  EXPECT_EQ(finished.exit_status, 1);
  EXPECT_EQ(finished.err, "");  // no progress display when stderr is not a terminal

  std::vector<std::string> lines;
  std::istringstream out(finished.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  // Five requests and the summary line.
  ASSERT_EQ(lines.size(), 6u) << finished.out;
  EXPECT_TRUE(lines[0].starts_with("ok    200 OK  GET " + server.origin() + "/ok  ")) << lines[0];
  // 23 is the length of {"b":1,"a":[true,null]} as the server sends it, not of the indented text
  // that --show-body prints.
  EXPECT_TRUE(lines[0].ends_with("  23 B  Ok")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("FAIL  404 Not Found  GET " + server.origin() + "/missing  ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("FAIL  500 Internal Server Error  POST ")) << lines[2];
  // Without an answer there is no status to print, so the error message takes its place, and a
  // dash stands where the body size would be.
  EXPECT_TRUE(lines[3].starts_with("FAIL  HTTP request failed: error sending request for url (")) << lines[3];
  EXPECT_TRUE(lines[3].ends_with("  -  Down")) << lines[3];
  // No URL can be built from a domain without a scheme, so a dash follows the method.
  EXPECT_TRUE(lines[4].starts_with("FAIL  Domain must start with https:// or http://.  GET -  ")) << lines[4];
  EXPECT_TRUE(lines[5].starts_with("5 requests: 1 passed, 4 failed (")) << lines[5];

  // Only import-curl writes project files.
  EXPECT_EQ(read_file(project / "requests.json"), requests_before);
  EXPECT_EQ(read_file(project / "headers.json"), headers_before);
  // Exactly requests.json and headers.json: a temporary or lock file left behind by the run would
  // make the count three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.path()), {}), 2);
}

TEST_F(RunTest, FailOnDecidesWhichStatusesFail) {
  struct Case {
    std::vector<std::string> args;
    int exit_status;
  };
  // A 404 fails by default and under 4xx but passes under 5xx. With none, statuses no longer
  // matter, yet Down and No scheme still exit with 1 because they got no answer at all. The cases
  // also cover both spellings, --fail-on 4xx and --fail-on=5xx, and options before and after the
  // names.
  for (const Case& c : {Case{{"Ok"}, 0}, Case{{"Ok", "Missing"}, 1}, Case{{"--fail-on", "4xx", "Missing"}, 1},
                        Case{{"--fail-on=5xx", "Missing"}, 0}, Case{{"--fail-on", "5xx", "Boom"}, 1},
                        Case{{"Missing", "Boom", "--fail-on", "none"}, 0}, Case{{"--fail-on", "none", "Down"}, 1},
                        Case{{"--fail-on", "none", "No scheme"}, 1}}) {
    Finished finished = run(c.args);
    EXPECT_EQ(finished.exit_status, c.exit_status) << ::testing::PrintToString(c.args) << "\n" << finished.out;
  }
}

TEST_F(RunTest, ShowBodyPrintsItAsTheResponseViewDoes) {
  Finished finished = run({"--show-body", "Ok", "Missing"});
  // The server sends "b" before "a"; the printed body has its keys sorted and is indented by two
  // blanks. The next result has to start on a line of its own although the body ends without a
  // newline.
  EXPECT_NE(finished.out.find("  Ok\n{\n  \"a\": [\n    true,\n    null\n  ],\n  \"b\": 1\n}\nFAIL  404"),
            std::string::npos)
      << finished.out;
  // A body that is not JSON is printed as received.
  EXPECT_NE(finished.out.find("  Missing\nno such thing\n2 requests"), std::string::npos) << finished.out;
}

TEST_F(RunTest, BailStopsAtTheFirstFailureAndReportsTheRestSkipped) {
  tarnwick::testing::TempFolder reports;
  // --report takes two values, the format and the file; what follows them are request names. Ok
  // passes, Missing fails with 404, and Boom must then not be sent.
  Finished finished = run({"--bail", "--report", "json", (reports / "r.json").string(), "Ok", "Missing", "Boom"});
  EXPECT_EQ(finished.exit_status, 1);
  // Counted at the server, so a request that was sent but reported as skipped would be noticed.
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_NE(finished.out.find("3 requests: 1 passed, 1 failed, 1 skipped after the first failure"), std::string::npos)
      << finished.out;

  auto report = nlohmann::json::parse(read_file(reports / "r.json"));
  EXPECT_EQ(report["passed"], 1);
  EXPECT_EQ(report["failed"], 1);
  EXPECT_EQ(report["skipped"], 1);
  ASSERT_EQ(report["requests"].size(), 3u);
  EXPECT_EQ(report["requests"][0]["status"], 200);
  EXPECT_EQ(report["requests"][0]["bodyBytes"], 23);
  EXPECT_EQ(report["requests"][1]["outcome"], "failed");
  EXPECT_EQ(report["requests"][1]["statusText"], "Not Found");
  EXPECT_EQ(report["requests"][2]["outcome"], "skipped");
  // A skipped request has no answer, so the key is left out instead of holding null or 0.
  EXPECT_FALSE(report["requests"][2].contains("status"));
}

// Read back by Python's XML parser, as a CI server would read it.
TEST_F(RunTest, JunitReportHoldsACasePerRequest) {
  // A sixth request, whose name holds characters that XML must escape inside an attribute.
  save("Odd <name> & \"quotes\"", "GET", server.origin(), "/ok");
  tarnwick::testing::TempFolder reports;
  std::string file = (reports / "junit.xml").string();
  Finished finished = run({"--report", "junit", file});
  ASSERT_EQ(finished.exit_status, 1) << finished.err;

  // With -c, argv[1] is the report and argv[2] the folder's name. The name differs from run to
  // run, so the script compares it and prints True. The tests against None are needed because an
  // ElementTree element without children can count as false.
  const char* summarise = R"(
import sys, xml.etree.ElementTree as ET
suites = ET.parse(sys.argv[1]).getroot()
suite = suites.find('testsuite')
print(suites.tag, suite.get('name') == sys.argv[2], suite.get('tests'), suite.get('failures'), suite.get('errors'))
for case in suite.findall('testcase'):
    kinds = [child.tag for child in case if child.tag in ('failure', 'error', 'skipped')]
    detail = case.find('failure') if case.find('failure') is not None else case.find('error')
    print(case.get('name'), '|', ','.join(kinds) or 'passed', '|', detail.get('message') if detail is not None else '')
)";
  Finished parsed = run_program({"python3", "-c", summarise, file, project.path().filename().string()});
  ASSERT_EQ(parsed.exit_status, 0) << parsed.err;
  // Six tests, two failures and two errors. A request answered with a failing status (404, 500) is
  // a failure; one that got no answer (Down, No scheme) is an error.
  EXPECT_EQ(parsed.out,
            "testsuites True 6 2 2\n"
            "Ok | passed | \n"
            "Missing | failure | 404 Not Found\n"
            "Boom | failure | 500 Internal Server Error\n"
            "Down | error | HTTP request failed: error sending request for url (" + down_origin + "/)\n"
                "No scheme | error | Domain must start with https:// or http://.\n"
                "Odd <name> & \"quotes\" | passed | \n");
}

TEST_F(RunTest, ProgressIsDrawnOnlyOnATerminalAndWipedBeforeEachLine) {
  std::ostringstream out, err;
  // A console built by hand, since the child process started by run_cli has no terminal on stderr.
  Console terminal{out, err, /*err_is_terminal=*/true, 40};
  EXPECT_EQ(run_command({folder(), "Ok", "Missing"}, terminal), 1);
  // "\r" goes back to the first column and ESC [K erases to the end of the line. The text is wiped
  // before it is drawn and again once the request has ended, so that the result line on stdout
  // does not land behind it.
  EXPECT_EQ(err.str(), "\r\x1B[K[1/2] Ok…\r\x1B[K\r\x1B[K[2/2] Missing…\r\x1B[K");

  std::ostringstream one_out, one_err;
  Console single{one_out, one_err, true, 40};
  EXPECT_EQ(run_command({folder(), "Ok"}, single), 0);
  EXPECT_EQ(one_err.str(), "");  // a single request needs no progress
}

// Status 2 means that the project or the arguments could not be used, which a CI job can tell
// apart from 1, where requests ran and failed.
TEST_F(RunTest, ProjectProblemsAndBadArgumentsExitWithTwo) {
  tarnwick::testing::TempFolder empty;
  write_file(empty / "damaged" / "requests.json", "[{\"id\": ");
  write_file(empty / "bad-headers" / "requests.json",
             R"([{"id": "r1", "name": "A", "method": "GET", "domain": "http://x", "endpoint": "", "body": ""}])");
  write_file(empty / "bad-headers" / "headers.json", "{");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::string damaged = (empty / "damaged").string();
  // Each message is looked for as a part of stderr, so text around it is free to change. The
  // folder `empty` has subfolders but no requests.json of its own, which gives the "not a Tarnwick
  // project" case.
  for (const Case& c : {
           Case{{"run", damaged}, damaged + "/requests.json: Saved requests file is invalid JSON: "},
           Case{{"list", damaged}, damaged + "/requests.json: Saved requests file is invalid JSON: "},
           Case{{"run", (empty / "nowhere").string()}, (empty / "nowhere").string() + ": no such folder"},
           Case{{"run", empty.path().string()}, "not a Tarnwick project (there is no requests.json)"},
           Case{{"run", folder(), "Nope"}, "No saved request named \"Nope\" in " + folder() + "/requests.json."},
           Case{{"run", folder(), "--fail-on", "3xx"}, "--fail-on takes 4xx, 5xx or none, not \"3xx\"."},
           Case{{"run", folder(), "--report", "xml", "f"}, "--report takes junit or json, not \"xml\"."},
           Case{{"run", folder(), "--report", "junit"}, "--report junit needs a FILE."},
           Case{{"run", folder(), "--bail=yes"}, "--bail takes no value."},
           Case{{"run", folder(), "--parallel"}, "Unknown option --parallel for run."},
           Case{{"run"}, "run takes a FOLDER"},
           Case{{"export-curl", folder()}, "export-curl takes a FOLDER and a NAME."},
           Case{{"list", folder(), "--json"}, "Unknown option --json for list."},
           Case{{"frobnicate"}, "Unknown command frobnicate."},
       }) {
    Finished finished = run_cli(c.args);
    EXPECT_EQ(finished.exit_status, 2) << ::testing::PrintToString(c.args);
    EXPECT_NE(finished.err.find(c.says), std::string::npos) << finished.err;
  }
  // requests.json in this folder is valid, so reading gets past it and the error has to name
  // headers.json.
  std::string bad_headers = (empty / "bad-headers").string();
  Finished finished = run_cli({"run", bad_headers});
  EXPECT_EQ(finished.exit_status, 2);
  EXPECT_NE(finished.err.find(bad_headers + "/headers.json: Saved request headers file is invalid JSON: "),
            std::string::npos)
      << finished.err;
  // Several cases above name the real project with a bad option, so this shows that arguments are
  // checked before the first request is sent.
  EXPECT_TRUE(server.requests().empty());
}

// Names and folders hold whatever their users typed or the file system holds; both reports
// must still parse, with what their formats cannot carry replaced visibly.
TEST(RunReports, ParseWhateverTheNamesAndFolderHold) {
  tarnwick::testing::TempFolder temp;
  const std::filesystem::path folder = temp / "proj\xFF";
  std::filesystem::create_directory(folder);
  http::testing::LoopbackServer server{answer_by_path};
  for (const std::string name : {"max \xEF\xBF\xBF", "swap \xEF\xBF\xBE", "bell \x07", "fine \xC3\xA9"}) {
    auto saved = storage::save_request({folder.string(), {{"", name, "GET", server.origin(), "/ok", ""}, {}}});
    ASSERT_TRUE(saved) << saved.error();
  }
  const std::string junit = (temp / "r.xml").string();
  const std::string json = (temp / "r.json").string();
  Finished finished = run_cli({"run", folder.string(), "--report", "junit", junit, "--report", "json", json});
  ASSERT_EQ(finished.exit_status, 0) << finished.err;

  Finished lint = run_program({"xmllint", "--noout", junit});
  EXPECT_EQ(lint.exit_status, 0) << lint.err;
  const char* read_both = R"(
import json, sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot().find('testsuite')
print(ascii(suite.get('name')), *[ascii(case.get('name')) for case in suite.findall('testcase')])
with open(sys.argv[2], encoding='utf-8') as f:
    report = json.load(f)
print(ascii(report['project'][-5:]), *[ascii(r['name']) for r in report['requests']])
)";
  Finished parsed = run_program({"python3", "-c", read_both, junit, json});
  ASSERT_EQ(parsed.exit_status, 0) << parsed.err;
  EXPECT_EQ(parsed.out, R"('proj\ufffd' 'max \ufffd' 'swap \ufffd' 'bell \ufffd' 'fine \xe9'
'proj\ufffd' 'max \uffff' 'swap \ufffe' 'bell \x07' 'fine \xe9'
)");
}

}  // namespace
}  // namespace tarnwick::cli::testing

namespace tarnwick::cli::testing {
namespace {

// A send that can not finish: the server takes the request and answers half a body.
class SlowRunTest : public RunTest {
 protected:
  http::testing::StallingServer stalling{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf"};
};

TEST_F(SlowRunTest, MaxTimeEndsASlowRequestAndTheRunGoesOn) {
  save("Slow", "GET", stalling.origin(), "/drip");
  Finished finished = run({"--max-time", "0.3", "Slow", "Ok"});
  EXPECT_EQ(finished.exit_status, 1);
  EXPECT_NE(finished.out.find("FAIL  The request took longer than its time limit of 0.3 s.  GET " +
                              stalling.origin() + "/drip  "),
            std::string::npos)
      << finished.out;
  EXPECT_NE(finished.out.find("ok    200 OK  GET " + server.origin() + "/ok"), std::string::npos) << finished.out;

  for (const char* bad : {"0", "soon", "-2", "1e9", ""}) {
    Finished refused = run({"--max-time", bad, "Ok"});
    EXPECT_EQ(refused.exit_status, 2) << bad;
    EXPECT_NE(refused.err.find("--max-time takes seconds from 0.001 to 86400"), std::string::npos) << refused.err;
  }
}

TEST_F(SlowRunTest, FailuresSayWhyAndVerboseShowsTheRedirects) {
  tarnwick::testing::TempFolder reports;
  Finished finished = run({"--report", "json", (reports / "r.json").string(), "Down"});
  EXPECT_NE(finished.out.find("FAIL  HTTP request failed: error sending request for url (" + down_origin +
                              "/) \u2014 Connection refused: nothing accepts connections on 127.0.0.1 port "),
            std::string::npos)
      << finished.out;
  auto report = nlohmann::json::parse(read_file(reports / "r.json"));
  EXPECT_TRUE(report["requests"][0]["cause"].get<std::string>().starts_with("Connection refused")) << report.dump();

  http::testing::LoopbackServer redirecting{[](const http::testing::ReceivedRequest& received) {
    if (received.target == "/old") return http::testing::http_response(301, "", {{"Location", "/new"}});
    return http::testing::http_response(200, "new");
  }};
  save("Moved", "GET", redirecting.origin(), "/old");
  finished = run({"--verbose", "Moved", "Ok"});
  EXPECT_NE(finished.out.find("  Moved\n      301 " + redirecting.origin() + "/old\n      200 " + redirecting.origin() +
                              "/new\nok    200 OK  GET " + server.origin() + "/ok"),
            std::string::npos)
      << finished.out;
}

TEST_F(SlowRunTest, CtrlCStopsTheSendInFlightAndReportsWhatRan) {
  save("Slow", "GET", stalling.origin(), "/drip");
  tarnwick::testing::TempFolder reports;
  std::string report_file = (reports / "r.json").string();
  std::vector<std::string> argv{TARNWICK_CLI_PATH, "run", folder(), "--report", "json", report_file, "Ok", "Slow", "Missing"};
  Finished finished = run_program(argv, "", [this](int pid) {
    if (stalling.wait_for_connection()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGINT);
  });
  EXPECT_EQ(finished.exit_status, 130) << finished.out << finished.err;
  EXPECT_NE(finished.out.find("FAIL  Request cancelled.  GET " + stalling.origin() + "/drip"), std::string::npos)
      << finished.out;
  EXPECT_NE(finished.out.find("3 requests: 1 passed, 1 failed, 1 not run after the interruption"), std::string::npos)
      << finished.out;
  EXPECT_TRUE(stalling.wait_for_close(std::chrono::seconds(5)));
  auto report = nlohmann::json::parse(read_file(reports / "r.json"));
  ASSERT_EQ(report["requests"].size(), 3u);
  EXPECT_EQ(report["requests"][2]["outcome"], "skipped");
}

}  // namespace
}  // namespace tarnwick::cli::testing

#include "tls_fixture.h"

namespace tarnwick::cli::testing {
namespace {

// The user's config folder is the test's own, so that no trust of the machine's counts.
class TrustedRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    setenv("XDG_CONFIG_HOME", (config / "config").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  tarnwick::testing::TempFolder config;
};

TEST_F(TrustedRunTest, CacertTrustsAnAuthorityForTheRun) {
  http::testing::TestAuthority authority;
  ASSERT_TRUE(authority.made());
  auto issued = authority.issue("cli-server", "IP:127.0.0.1");
  ASSERT_TRUE(issued.made);
  http::testing::TlsServer tls(issued.certificate, issued.key);
  save("Local TLS", "GET", tls.origin(), "/");

  Finished refused = run({"Local TLS"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.out.find("\u2014 The server's certificate was issued by an authority this computer does not trust."),
            std::string::npos)
      << refused.out;
  Finished trusted = run({"--cacert", authority.certificate(), "Local TLS"});
  EXPECT_EQ(trusted.exit_status, 0) << trusted.out;
  EXPECT_NE(trusted.out.find("ok    200 OK  GET " + tls.origin() + "/"), std::string::npos) << trusted.out;
}

}  // namespace
}  // namespace tarnwick::cli::testing

namespace tarnwick::cli::testing {
namespace {

using tarnwick::testing::read_file;
using tarnwick::testing::write_file;

// The gzip form of "hello, hello, hello" (gzip -n).
const std::string gzipped_hello("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\xd7\x51\xc8\x40\xa2"
                                "\x00\x9f\xa1\xca\x09\x13\x00\x00\x00",
                                29);

TEST_F(RunTest, OutputWritesEachBodyExactlyUnderItsRequestsName) {
  // Bytes that are not UTF-8 (the view repairs them; the file keeps them), an encoded body
  // (decoded), and names that would reach outside the folder or repeat.
  const std::string raw("\xff\x00\xfe body", 8);
  http::testing::LoopbackServer bytes_server{[&](const http::testing::ReceivedRequest& received) {
    if (received.target == "/gz") return http::testing::http_response(200, gzipped_hello, {{"Content-Encoding", "gzip"}});
    return http::testing::http_response(200, raw);
  }};
  save("Raw", "GET", bytes_server.origin(), "/raw");
  save("Zipped", "GET", bytes_server.origin(), "/gz");
  save("../up/and away", "GET", bytes_server.origin(), "/raw");
  save("..", "GET", bytes_server.origin(), "/raw");
  tarnwick::testing::TempFolder out;
  const std::filesystem::path dir = out / "bodies";
  Finished finished = run({"--output", dir.string(), "Raw", "Zipped", "../up/and away", "..", "Raw"});
  EXPECT_EQ(finished.exit_status, 0) << finished.out << finished.err;
  EXPECT_EQ(read_file(dir / "Raw"), raw);
  EXPECT_EQ(read_file(dir / "Raw (2)"), raw);
  EXPECT_EQ(read_file(dir / "Zipped"), "hello, hello, hello");
  EXPECT_EQ(read_file(dir / ".._up_and away"), raw);
  EXPECT_EQ(read_file(dir / "request.."), raw);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 5);
  EXPECT_FALSE(std::filesystem::exists(out / "up"));

  // A folder that cannot be made fails the run and says where.
  write_file(out / "a-file", "x");
  Finished refused = run({"--output", (out / "a-file").string(), "Zipped"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("a-file: Could not"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace tarnwick::cli::testing
