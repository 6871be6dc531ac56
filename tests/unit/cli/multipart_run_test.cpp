// A multipart form request sent by `run` and by the window's command (through the same
// dispatcher as tarnwick-invoke): the same bytes, but for the boundary each send makes.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "host/http/multipart_form.h"
#include "project_fixture.h"

namespace tarnwick::cli::testing {
namespace {

using tarnwick::testing::write_file;

std::string boundary_of(const http::testing::ReceivedRequest& request) {
  std::string type = request.field("content-type").value_or("");
  std::size_t at = type.find("boundary=");
  return at == std::string::npos ? "" : type.substr(at + 9);
}

// The body with its boundary written as B, so two sends can be compared.
std::string without_boundary(const http::testing::ReceivedRequest& request) {
  std::string body = request.body;
  const std::string boundary = boundary_of(request);
  for (std::size_t at = body.find(boundary); !boundary.empty() && at != std::string::npos; at = body.find(boundary, at + 1)) {
    body.replace(at, boundary.size(), "B");
  }
  return body;
}

class MultipartRunTest : public ProjectTest {};

TEST_F(MultipartRunTest, CliAndWindowSendTheSameForm) {
  write_file(project.path() / "files" / "a.bin", std::string("\x00\x01\xfe", 3));
  const std::string description = "caption=Me at the lake\nfile=@files/a.bin";
  save("Upload", "POST", server.origin(), "/upload", description, {{"Content-Type", "multipart/form-data", true}});

  Finished cli = run_cli({"run", folder()});
  EXPECT_EQ(cli.exit_status, 0) << cli.out << cli.err;
  Finished window = run_program(
      {TARNWICK_INVOKE_PATH, "send_project_request",
       R"({"projectPath":")" + folder() + R"(","method":"POST","domain":")" + server.origin() +
           R"(","endpoint":"/upload","body":"caption=Me at the lake\nfile=@files/a.bin",)"
           R"("headers":[{"key":"Content-Type","value":"multipart/form-data","enabled":true}]})"});
  EXPECT_EQ(window.exit_status, 0) << window.out << window.err;

  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  auto expected = http::multipart_body(text::read_form_parts(description), folder(), boundary_of(sent[0]));
  ASSERT_TRUE(expected) << expected.error();
  EXPECT_EQ(sent[0].body, expected.value());
  EXPECT_EQ(without_boundary(sent[0]), without_boundary(sent[1]));
  EXPECT_NE(boundary_of(sent[0]), boundary_of(sent[1]));
}

TEST_F(MultipartRunTest, ExportedCurlLineSendsTheSameFormFromTheProjectFolder) {
  write_file(project.path() / "files" / "it's a.bin", std::string("\x00\x01\r\n", 4));
  save("Upload", "PUT", server.origin(), "/upload",
       "caption=\\@home; type=text/html <&> $HOME\nfile=@files/it's a.bin\nempty=",
       {{"Content-Type", "multipart/form-data", true}, {"X-Other", "kept", true}});
  Finished exported = run_cli({"export-curl", folder(), "Upload"});
  ASSERT_EQ(exported.exit_status, 0) << exported.err;
  EXPECT_EQ(exported.out.find("multipart/form-data"), std::string::npos) << exported.out;

  Finished cli = run_cli({"run", folder()});
  ASSERT_EQ(cli.exit_status, 0) << cli.out << cli.err;
  Finished by_curl = run_program({"sh", "-c", "cd \"$1\" && " + exported.out, "sh", folder()});
  ASSERT_EQ(by_curl.exit_status, 0) << exported.out << by_curl.err;

  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].method, "PUT");
  EXPECT_EQ(sent[1].field("x-other"), "kept");
  EXPECT_EQ(without_boundary(sent[1]), without_boundary(sent[0])) << exported.out;
}

TEST_F(MultipartRunTest, AFileOutsideTheProjectFailsTheRunUnsent) {
  save("Leak", "POST", server.origin(), "/upload", "f=@../../etc/passwd", {{"Content-Type", "multipart/form-data", true}});
  Finished cli = run_cli({"run", folder()});
  EXPECT_EQ(cli.exit_status, 1);
  EXPECT_NE(cli.out.find("Could not attach the file \"../../etc/passwd\": a path with \"..\" may not leave the project folder."),
            std::string::npos)
      << cli.out;
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tarnwick::cli::testing
