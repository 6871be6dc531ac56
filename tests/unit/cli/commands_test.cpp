// list, export-curl and import-curl as a user meets them: what they print, what they save
// through the store, and that a refused import saves nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "project_fixture.h"

namespace tarnwick::cli::testing {
namespace {

using tarnwick::testing::read_file;

using CommandsTest = ProjectTest;

TEST_F(CommandsTest, ListShowsTheUrlAsSentOrWhatSendingWouldSay) {
  save("Users", "GET", " https://Me:pw@API.example.test/v1/ ", "users?id=1");
  save("Bad row", "POST", "https://api.example.test", "/", "", {{"bad name", "x", true}});
  save("Tab\tname", "get", "", "/");
  save("Huge", "GET", "https://api.example.test", "/", "", {{"X-Big", std::string(1 << 20, 'a'), true}});
  Finished listed = run_cli({"list", folder()});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  // The text sending gives, taken from run's line for the request.
  std::string run_line = run_cli({"run", folder(), "Huge"}).out;
  std::string huge_error = run_line.substr(6, run_line.find("  GET -") - 6);
  EXPECT_EQ(listed.out,
            "Users\tGET\thttps://api.example.test/v1/users?id=1\n"
            "Bad row\tPOST\tInvalid header name: invalid HTTP header name\n"
            "Tab\xEF\xBF\xBDname\tget\tDomain is required.\n"
            "Huge\tGET\t" + huge_error + "\n");
  EXPECT_TRUE(huge_error.starts_with("Header x-big is too large to send: ")) << huge_error;
}

// A URL past what libcurl takes (8 MB) is measured like any other, not left to libcurl.
TEST_F(CommandsTest, ListNamesAUrlTooLargeToSend) {
  const std::string path = "/" + std::string(9 << 20, 'p');
  save("Huge URL", "GET", "https://api.example.test", path);
  Finished listed = run_cli({"list", folder()});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  const std::size_t url_bytes = std::string("https://api.example.test").size() + path.size() +
                                std::string("host: api.example.test\r\n").size();
  EXPECT_EQ(listed.out, "Huge URL\tGET\tURL is too large to send: it takes " + std::to_string(url_bytes) +
                            " bytes, and this request's URL and header fields may take " +
                            std::to_string((1 << 20) - 4096 - 3) + " bytes together.\n");
}

TEST_F(CommandsTest, ExportCurlQuotesEveryValueAndRefusesWhatALineCannotCarry) {
  save("Post", "POST", server.origin(), "/a", "it's", {{"X-T", "v", true}});
  save("Nul", "PUT", server.origin(), "/", std::string("a\0b", 3));
  save("Invalid", "GET", "ftp://x", "/");

  Finished post = run_cli({"export-curl", folder(), "Post"});
  EXPECT_EQ(post.out, "curl --disable --globoff --header 'x-t: v' --header 'accept: */*' --header 'user-agent: tarnwick' "
                      "--header 'Content-Type:' --header 'Expect:' --data-binary 'it'\\''s' --url '" +
                          server.origin() + "/a'\n");
  // What export-curl prints, import-curl reads back into a request that exports the same.
  Finished copied = run_cli({"import-curl", folder(), "Post copy"}, post.out);
  ASSERT_EQ(copied.exit_status, 0) << copied.err;
  EXPECT_EQ(run_cli({"export-curl", folder(), "Post copy"}).out, post.out);

  struct Case {
    const char* name;
    int exit_status;
    const char* says;
  };
  for (Case c : {Case{"Nul", 1, "Nul: The body holds a NUL byte, which a command line cannot carry."},
                 Case{"Invalid", 1, "Invalid: Domain must be an absolute http or https URL."},
                 Case{"Missing", 2, "No saved request named \"Missing\""}}) {
    Finished refused = run_cli({"export-curl", folder(), c.name});
    EXPECT_EQ(refused.exit_status, c.exit_status) << c.name;
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
  }
}

TEST_F(CommandsTest, ImportCurlSavesThroughTheStoreAndRefusalsSaveNothing) {
  Finished refused = run_cli({"import-curl", folder(), "Upload"}, "curl -F a=@b https://x.test\n");
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, "tarnwick-cli: The curl flag -F is not supported; nothing was saved.\n");
  EXPECT_FALSE(std::filesystem::exists(project / "requests.json"));

  std::string pasted = "curl 'https://api.example.test/v1/users' \\\n  -H 'Authorization: Bearer t0k' \\\n"
                       "  --json '{\"name\":\"Ann\"}'\n";
  Finished saved = run_cli({"import-curl", folder(), "  Create user "}, pasted);
  EXPECT_EQ(saved.exit_status, 0) << saved.err;
  EXPECT_EQ(saved.out, "Saved \"Create user\": POST https://api.example.test/v1/users\n");
  EXPECT_NE(read_file(project / "requests.json").find("\"endpoint\": \"/v1/users\""), std::string::npos);
  EXPECT_NE(read_file(project / "headers.json").find("\"value\": \"Bearer t0k\""), std::string::npos);
  EXPECT_EQ(std::filesystem::status(project / "headers.json").permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);

  Finished again = run_cli({"import-curl", folder(), "Create user"}, pasted);
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_EQ(again.err, "tarnwick-cli: Create user: A request with this name already exists.\n");
  Finished unnamed = run_cli({"import-curl", folder(), " "}, pasted);
  EXPECT_EQ(unnamed.err, "tarnwick-cli:  : A request name is required.\n");
  Finished nowhere = run_cli({"import-curl", (project / "gone").string(), "X"}, pasted);
  EXPECT_EQ(nowhere.exit_status, 2);
  EXPECT_EQ(nowhere.err, "tarnwick-cli: " + (project / "gone").string() + ": no such folder\n");

  Finished listed = run_cli({"list", folder()});
  EXPECT_EQ(listed.out, "Create user\tPOST\thttps://api.example.test/v1/users\n");
}

TEST(HelpTest, EveryCommandHasHelpAndImportListsTheIgnoredFlags) {
  for (const char* command : {"list", "run", "export-curl", "import-curl"}) {
    Finished help = run_cli({command, "--help"});
    EXPECT_EQ(help.exit_status, 0) << command;
    EXPECT_TRUE(help.out.starts_with(std::string("Usage: tarnwick-cli ") + command)) << help.out;
  }
  Finished program = run_cli({"--help"});
  EXPECT_EQ(program.exit_status, 0);
  EXPECT_NE(program.out.find("import-curl FOLDER NAME"), std::string::npos);
  EXPECT_NE(run_cli({"import-curl", "--help"}).out.find("-s/--silent, -S/--show-error, -v/--verbose"),
            std::string::npos);
  EXPECT_EQ(run_cli({}).exit_status, 2);
}

}  // namespace
}  // namespace tarnwick::cli::testing
