// --env and --var end to end: what reaches a loopback server, the undefined-variable and
// unknown-environment failures, secrets masked in lines, lists and reports but not in an
// exported command line, and saved requests sent exactly as before when neither is given.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "project_fixture.h"

namespace tarnwick::cli::testing {
namespace {

using http::testing::ReceivedRequest;
using tarnwick::testing::read_file;
using tarnwick::testing::write_file;

constexpr const char* secret = "s3cr3t/t0ken";

// What the server saw of a request, in one comparable text.
std::string seen(const ReceivedRequest& request) {
  std::string text = request.method + " " + request.target + "\n";
  for (const auto& [name, value] : request.fields) text += name + ": " + value + "\n";
  return text + "\n" + request.body;
}

class EnvironmentRun : public ProjectTest {
 protected:
  void SetUp() override {
    save("Get", "GET", "{{baseUrl}}", "/users/{{ id }}?key={{token}}", "",
         {{"Authorization", "Bearer {{token}}", true}, {"X-{{header}}", "{{$uuid}}", true}, {"Off", "{{nope}}", false}});
    save("Post", "POST", "{{baseUrl}}", "/items", "{\"n\": {{$randomInt}}, \"at\": \"{{$timestamp}}\"}");
    save("Undefined", "GET", "{{baseUrl}}", "/{{missing}}");
    write_file(project / "http-client.env.json",
               "{\"$shared\": {\"id\": \"7\", \"header\": \"Shared\"},\n"
               " \"local\": {\"baseUrl\": \"" + server.origin() + "\", \"header\": \"Trace\"},\n"
               " \"staging\": {\"baseUrl\": \"http://127.0.0.1:1\"}}");
    write_file(project / "http-client.private.env.json", std::string("{\"local\": {\"token\": \"") + secret + "\"}}");
  }

  Finished cli(std::vector<std::string> args) { return run_cli(args); }
};

TEST_F(EnvironmentRun, RunSendsTheResolvedRequestsAndMasksTheSecretInEverythingShown) {
  const std::string report = (project / "report.json").string();
  const std::string junit = (project / "report.xml").string();
  Finished finished = cli({"run", "--env", "local", "--show-body", "--report", "json", report, "--report", "junit",
                           junit, folder(), "Get", "Post"});
  EXPECT_EQ(finished.exit_status, 0) << finished.out << finished.err;
  ASSERT_TRUE(server.wait_for_requests(2));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/users/7?key=s3cr3t/t0ken");
  EXPECT_EQ(requests[0].field("authorization"), std::optional<std::string>(std::string("Bearer ") + secret));
  ASSERT_TRUE(requests[0].field("x-trace"));
  EXPECT_TRUE(std::regex_match(*requests[0].field("x-trace"),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_FALSE(requests[0].field("off")) << "a switched-off row is neither resolved nor sent";
  EXPECT_TRUE(std::regex_match(requests[1].body, std::regex(R"(\{"n": (\d|[1-9]\d{1,2}|1000), "at": "\d{10}"\})")))
      << requests[1].body;

  const std::string masked = server.origin() + "/users/7?key=\u2022\u2022\u2022\u2022\u2022\u2022";
  EXPECT_NE(finished.out.find("ok    200 OK  GET " + masked + "  "), std::string::npos) << finished.out;
  for (const std::string& text : {finished.out, finished.err, read_file(report), read_file(junit)}) {
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
  }
  EXPECT_NE(read_file(report).find("/users/7?key=\u2022"), std::string::npos);
}

TEST_F(EnvironmentRun, AnUndefinedVariableFailsThatRequestAndSendsNothingOfIt) {
  Finished finished = cli({"run", "--env", "local", folder(), "Undefined", "Post"});
  EXPECT_EQ(finished.exit_status, 1);
  EXPECT_NE(finished.out.find("FAIL  Variable {{missing}} is not defined in environment \"local\".  GET -  "),
            std::string::npos)
      << finished.out;
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.only_request().target, "/items");
}

TEST_F(EnvironmentRun, VarAddsOrOverridesValuesAndIsMaskedLikeASecret) {
  // --var alone: only the given values, so the environment files play no part.
  Finished alone = cli({"run", "--var", "baseUrl=" + server.origin(), "--var=id=a=b", "--var", "token=cli-secret",
                        "--var", "header=H", folder(), "Get"});
  EXPECT_EQ(alone.exit_status, 0) << alone.out << alone.err;
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.requests()[0].target, "/users/a=b?key=cli-secret");
  EXPECT_EQ(alone.out.find("cli-secret"), std::string::npos) << alone.out;
  EXPECT_EQ(alone.out.find("a=b"), std::string::npos) << "every --var value is masked: " << alone.out;

  Finished missing = cli({"run", "--var", "baseUrl=" + server.origin(), folder(), "Get"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.out.find("FAIL  Variable {{id}} is not defined.  "), std::string::npos) << missing.out;

  Finished overridden = cli({"run", "--env", "local", "--var", "token=override", folder(), "Get"});
  EXPECT_EQ(overridden.exit_status, 0) << overridden.out;
  ASSERT_TRUE(server.wait_for_requests(2));
  EXPECT_EQ(server.requests()[1].target, "/users/7?key=override");
}

TEST_F(EnvironmentRun, BadEnvironmentsAndVarsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string name = folder();
  const Case cases[] = {
      {{"run", "--env", "prod", name},
       "tarnwick-cli: There is no environment \"prod\" in " + name + "; the environments there are local, staging.\n"},
      {{"list", "--env", "$shared", name},
       "tarnwick-cli: There is no environment \"$shared\" in " + name + "; the environments there are local, staging.\n"},
      {{"export-curl", "--env=", name, "Get"},
       "tarnwick-cli: --env needs the name of an environment.\nTry 'tarnwick-cli export-curl --help'.\n"},
      {{"run", "--var", "token", name},
       "tarnwick-cli: --var takes name=value; the text given has no \"=\".\nTry 'tarnwick-cli run --help'.\n"},
      {{"list", "--var", "=x", name}, "tarnwick-cli: --var needs a name before \"=\".\nTry 'tarnwick-cli list --help'.\n"},
      {{"run", "--var", "my token=x", name},
       "tarnwick-cli: --var \"my token\" is not a variable name: use letters, digits, _, - and . only.\nTry "
       "'tarnwick-cli run --help'.\n"},
      {{"import-curl", "--env", "local", name, "New"},
       "tarnwick-cli: Unknown option --env for import-curl.\nTry 'tarnwick-cli import-curl --help'.\n"},
  };
  for (const Case& c : cases) {
    Finished finished = cli(c.args);
    EXPECT_EQ(finished.exit_status, 2) << c.args[0];
    EXPECT_EQ(finished.err, c.error);
    EXPECT_EQ(finished.out, "");
  }
  write_file(project / "http-client.private.env.json", "{\"local\": ");
  Finished damaged = cli({"run", "--env", "local", name});
  EXPECT_EQ(damaged.exit_status, 2);
  EXPECT_EQ(damaged.err, "tarnwick-cli: " + name +
                             ": Environment file http-client.private.env.json is invalid JSON: EOF while parsing a "
                             "value at line 1 column 10\n");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(EnvironmentRun, ListMasksSecretsAndExportCurlPrintsWhatWouldBeSent) {
  Finished list = cli({"list", "--env", "local", folder()});
  EXPECT_EQ(list.exit_status, 0);
  EXPECT_EQ(list.out, "Get\tGET\t" + server.origin() + "/users/7?key=\u2022\u2022\u2022\u2022\u2022\u2022\n" +
                          "Post\tPOST\t" + server.origin() + "/items\n" +
                          "Undefined\tGET\tVariable {{missing}} is not defined in environment \"local\".\n");

  Finished exported = cli({"export-curl", "--env", "local", folder(), "Get"});
  EXPECT_EQ(exported.exit_status, 0) << exported.err;
  EXPECT_NE(exported.out.find("--header 'authorization: Bearer s3cr3t/t0ken'"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("--url '" + server.origin() + "/users/7?key=s3cr3t/t0ken'"), std::string::npos)
      << exported.out;

  Finished undefined = cli({"export-curl", "--env", "local", folder(), "Undefined"});
  EXPECT_EQ(undefined.exit_status, 1);
  EXPECT_EQ(undefined.err, "tarnwick-cli: Undefined: Variable {{missing}} is not defined in environment \"local\".\n");
}

// Without --env or --var nothing is resolved: saved requests holding every kind of brace
// send the same bytes whether the environment files are there, damaged or absent.
TEST(NoEnvironment, SavedRequestsSendTheSameBytesAsBefore) {
  http::testing::LoopbackServer server{answer_by_path};
  tarnwick::testing::TempFolder project;
  struct Saved {
    const char* name;
    const char* method;
    std::string endpoint;
    std::string body;
    std::vector<RequestHeader> rows;
  };
  const Saved table[] = {
      {"Plain", "GET", "/ok", "", {}},
      {"References", "POST", "/a/{{id}}?q={{ token }}", "{\"id\": \"{{$uuid}}\", \"n\": {{$randomInt}}}",
       {{"Authorization", "Bearer {{token}}", true}, {"X-Name", "{{$timestamp}}", true}}},
      {"Unbalanced", "PUT", "/b/{{open?x={close}}", "{{{nested}}} {{a b}} {{}} }}{{", {{"X-Braces", "{{ }}", true}}},
      {"Dollar", "PATCH", "/c/%7B%7Bid%7D%7D", "{{$isoTimestamp}} {{$unknown}}", {}},
  };
  for (const Saved& saved : table) {
    auto stored = storage::save_request(
        {project.path().string(), {{"", saved.name, saved.method, server.origin(), saved.endpoint, saved.body}, saved.rows}});
    ASSERT_TRUE(stored) << stored.error();
  }
  auto run_all = [&] {
    Finished finished = run_cli({"run", "--fail-on", "none", project.path().string()});
    EXPECT_EQ(finished.exit_status, 0) << finished.out << finished.err;
  };
  const std::string env_file = (project / "http-client.env.json").string();
  run_all();
  write_file(env_file, "{\"local\": {\"id\": \"1\", \"token\": \"t\", \"name\": \"n\"}}");
  run_all();
  write_file(env_file, "{damaged");
  run_all();
  ASSERT_TRUE(server.wait_for_requests(3 * std::size(table)));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3 * std::size(table));
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const ReceivedRequest& first = requests[i];
    EXPECT_EQ(first.body, table[i].body) << table[i].name;
    for (const RequestHeader& row : table[i].rows) EXPECT_EQ(first.field(row.key), row.value) << table[i].name;
    EXPECT_EQ(seen(requests[i + std::size(table)]), seen(first)) << table[i].name;
    EXPECT_EQ(seen(requests[i + 2 * std::size(table)]), seen(first)) << table[i].name;
  }
  // The URL rules encode braces in the path only, as they always did.
  EXPECT_EQ(requests[1].target, "/a/%7B%7Bid%7D%7D?q={{%20token%20}}");
}

}  // namespace
}  // namespace tarnwick::cli::testing
