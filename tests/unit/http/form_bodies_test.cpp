// Form bodies as the editor's helpers write them, next to what curl sends for the same -d
// and -F arguments at a recording loopback server; and the multipart form built at send
// time, with its file parts kept inside the project folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text/query_string.h"
#include "host/http/multipart_form.h"
#include "loopback_server.h"
#include "send_fixture.h"

namespace tarnwick::http::testing {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  explicit Folder(const std::string& label)
      : path_(fs::temp_directory_path() / ("tarnwick-" + label + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

// Runs curl with these arguments (constants of the tests, quoted for the shell) at `url`.
void run_curl(const std::vector<std::string>& args, const std::string& url) {
  std::string command = "curl -s -o /dev/null --noproxy '*'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " '" + url + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string boundary_of(const ReceivedRequest& request) {
  std::string type = request.field("content-type").value_or("");
  std::size_t at = type.find("boundary=");
  return at == std::string::npos ? "" : type.substr(at + 9);
}

class FormBodiesTest : public SendTest {
 protected:
  LoopbackServer server{[](const ReceivedRequest&) { return http_response(200, "ok"); }};
};

TEST_F(FormBodiesTest, FormFieldsAreEncodedAsCurlDataUrlencodeDoes) {
  const std::vector<std::pair<std::string, std::string>> fields{
      {"name", "Ana Lima"},       {"symbols", "a&b=c+d#e%f"}, {"path", "/x:y?z@w"},
      {"unicode", "\u2713 caf\u00e9"}, {"empty", ""},          {"tilde", "-._~"}};
  std::vector<std::string> args;
  std::vector<text::RawPair> pairs;
  for (const auto& [key, value] : fields) {
    args.push_back("--data-urlencode");
    args.push_back(key + "=" + value);
    pairs.push_back({text::encode_form_component(key), text::encode_form_component(value), true});
  }
  run_curl(args, server.origin() + "/form");
  EXPECT_EQ(server.only_request().body, text::join_pairs(pairs));
}

TEST_F(FormBodiesTest, MultipartBodyIsWhatCurlFormSends) {
  Folder project("multipart");
  const std::string binary("\x00\x01\r\n--not-a-boundary\r\n\xff", 25);
  project.write("files/photo.bin", binary);
  project.write("notes", "plain text\n");
  project.write("read me.TXT", "text by its name\n");
  project.write("pic.png", "\x89PNG");
  run_curl({"-F", "caption=Me at the lake", "-F", "avatar=@" + (project.path() / "files/photo.bin").string(), "-F",
            "notes=@" + (project.path() / "notes").string(), "-F", "empty=", "-F",
            "readme=@" + (project.path() / "read me.TXT").string(), "-F", "pic=@" + (project.path() / "pic.png").string(),
            "-F", "quote\"d=1"},
           server.origin() + "/upload");
  ReceivedRequest sent = server.only_request();
  const std::string boundary = boundary_of(sent);
  ASSERT_FALSE(boundary.empty());

  auto ours = multipart_body(text::read_form_parts("caption=Me at the lake\navatar=@files/photo.bin\nnotes=@notes\nempty=\n"
                                                   "readme=@read me.TXT\npic=@pic.png\nquote\"d=1"),
                             project.path().string(), boundary);
  ASSERT_TRUE(ours) << ours.error();
  EXPECT_EQ(ours.value(), sent.body);
}

TEST_F(FormBodiesTest, MultipartRequestGetsAFreshBoundaryPerSend) {
  Folder project("multipart-send");
  project.write("a.txt", "hello");
  auto args = request("POST", server.origin(), "/up", "greeting=hi\nfile=@a.txt",
                      {row("Content-Type", "multipart/form-data"), row("X-Other", "kept")});
  std::vector<std::string> boundaries;
  for (int i = 0; i < 2; ++i) {
    auto built = with_multipart_body(args, project.path().string());
    ASSERT_TRUE(built) << built.error();
    ASSERT_TRUE(send_request(built.value()));
  }
  ASSERT_EQ(server.requests().size(), 2u);
  for (const ReceivedRequest& sent : server.requests()) {
    const std::string boundary = boundary_of(sent);
    EXPECT_EQ(sent.field("content-type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(sent.field("x-other"), "kept");
    auto expected = multipart_body(text::read_form_parts(args.body), project.path().string(), boundary);
    ASSERT_TRUE(expected);
    EXPECT_EQ(sent.body, expected.value());
    boundaries.push_back(boundary);
  }
  EXPECT_NE(boundaries[0], boundaries[1]);
}

TEST_F(FormBodiesTest, FilePartsThatLeaveTheProjectAreRefused) {
  Folder outside("outside");
  outside.write("secret", "private");
  Folder project("guarded");
  project.write("inside/ok.txt", "fine");
  fs::create_directories(project.path() / "folder");
  fs::create_symlink(outside.path() / "secret", project.path() / "link-out");
  fs::create_symlink(project.path() / "inside/ok.txt", project.path() / "link-in");
  ASSERT_EQ(::mkfifo((project.path() / "pipe").c_str(), 0600), 0);

  struct Case {
    std::string path;
    std::string why;
  };
  const std::string outside_path = (outside.path() / "secret").string();
  for (const Case& c : std::vector<Case>{
           {"../" + outside.path().filename().string() + "/secret",
            "a path with \"..\" may not leave the project folder."},
           {"inside/../inside/ok.txt", "a path with \"..\" may not leave the project folder."},
           {outside_path, "give a path inside the project folder."},
           {"link-out", "it leads outside the project folder."},
           {"folder", "Is a directory (os error 21)"},
           {"pipe", "not a regular file (a named pipe)"},
           {"missing.bin", "No such file or directory (os error 2)"},
           {"", "the part names no file."},
       }) {
    auto built = with_multipart_body(request("POST", server.origin(), "/", "f=@" + c.path,
                                             {row("Content-Type", "multipart/form-data")}),
                                     project.path().string());
    ASSERT_FALSE(built) << c.path;
    EXPECT_EQ(built.error(), "Could not attach the file \"" + c.path + "\": " + c.why);
  }
  auto through_link = with_multipart_body(
      request("POST", server.origin(), "/", "f=@link-in", {row("Content-Type", "multipart/form-data")}),
      project.path().string());
  ASSERT_TRUE(through_link) << through_link.error();
  EXPECT_NE(through_link->body.find("\r\n\r\nfine\r\n"), std::string::npos);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FormBodiesTest, OtherRequestsAreLeftAsWritten) {
  const std::vector<SendRequestArgs> unchanged{
      request("POST", "http://x", "/", "raw --b--", {row("Content-Type", "multipart/form-data; boundary=b")}),
      request("POST", "http://x", "/", "f=@missing", {row("Content-Type", "multipart/form-data", false)}),
      request("POST", "http://x", "/", "{\"a\":1}", {row("Content-Type", "application/json")}),
      request("GET", "http://x", "/", "f=@missing", {row("Content-Type", "multipart/form-data")}),
      request("POST", "http://x", "/", "f=@missing"),
  };
  for (const SendRequestArgs& args : unchanged) {
    auto built = with_multipart_body(args, "/nonexistent-project");
    ASSERT_TRUE(built) << args.body;
    EXPECT_EQ(built->body, args.body);
    EXPECT_EQ(built->headers, args.headers);
  }
  EXPECT_TRUE(text::is_multipart_form({row("content-type", "text/plain"), row("Content-TYPE", " Multipart/Form-Data ")}));
  EXPECT_FALSE(text::is_multipart_form({row("Content-Type", "multipart/form-data"), row("content-type", "text/plain")}));
}

}  // namespace
}  // namespace tarnwick::http::testing
