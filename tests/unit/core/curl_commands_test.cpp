// The window's curl commands: a pasted line read into a request without saving anything,
// the form written back as a curl line, and the clipboard where there is none.

#include <gtest/gtest.h>

#include "dispatch_fixture.h"

namespace tarnwick {
namespace {

using CurlCommandsTest = testing::DispatchFixture;

TEST_F(CurlCommandsTest, ReadsAPastedLineIntoARequestAndSavesNothing) {
  EXPECT_EQ(call("read_curl_command", R"({"commandLine": "curl -d 'a=1' -H 'X-A: 1' http://127.0.0.1:9/f?q"})"),
            R"(ok {"id":"","name":"","method":"POST","domain":"http://127.0.0.1:9","endpoint":"/f?q","body":"a=1",)"
            R"("headers":[{"key":"X-A","value":"1","enabled":true},)"
            R"({"key":"content-type","value":"application/x-www-form-urlencoded","enabled":true}]})");
  EXPECT_EQ(call("read_curl_command", R"({"commandLine": "curl -X 'GE T' http://x.test"})"),
            "error The method \"GE T\" can never be sent: a method is one word of letters, digits and "
            "!#$%&'*+-.^_`|~, with no blanks or control characters.");
  EXPECT_EQ(call("read_curl_command", R"({"commandLine": 3})"),
            "error invalid args `commandLine` for command `read_curl_command`: invalid type: integer `3`, expected a string");
  EXPECT_FALSE(std::filesystem::exists(temp / "config")) << "nothing was written";
}

TEST_F(CurlCommandsTest, WritesTheFormAsTheLineThatSendsIt) {
  EXPECT_EQ(call("write_curl_command", R"({"method": "PUT", "domain": "http://127.0.0.1:9", "endpoint": "/a b",)"
                                       R"( "body": "it's", "headers": [{"key": "X-A", "value": "1", "enabled": true},)"
                                       R"( {"key": "X-Off", "value": "2", "enabled": false}]})"),
            R"(ok "curl --disable --globoff --request 'PUT' --header 'x-a: 1' --header 'accept: */*' )"
            R"(--header 'user-agent: tarnwick' --header 'Content-Type:' --header 'Expect:' --data-binary 'it'\\''s' --url 'http://127.0.0.1:9/a%20b'")");
  EXPECT_EQ(call("write_curl_command", R"({"method": "GET", "domain": "", "endpoint": "/", "body": "", "headers": []})"),
            "error Domain is required.");
  EXPECT_EQ(call("write_curl_command", R"({"method": "GET"})"),
            "error invalid args `domain` for command `write_curl_command`: command write_curl_command missing required key domain");
}

TEST_F(CurlCommandsTest, CopyingWithoutADesktopClipboardFailsSoThePageUsesItsOwn) {
  EXPECT_EQ(call("copy_to_clipboard", R"({"text": "x"})"), "error There is no desktop clipboard here.");
  EXPECT_EQ(call("copy_to_clipboard", R"({})"),
            "error invalid args `text` for command `copy_to_clipboard`: command copy_to_clipboard missing required key text");
}

}  // namespace
}  // namespace tarnwick
