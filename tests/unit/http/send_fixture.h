#pragma once
// Shared ground for the send tests: no proxy from the machine's environment may get
// between the client and the loopback servers, and requests are quick to write down.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/http/send_request.h"

namespace tarnwick::http::testing {

inline constexpr const char* proxy_variables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

class SendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : proxy_variables) unsetenv(name);
  }
};

inline SendRequestArgs request(std::string method, std::string domain, std::string endpoint = "",
                               std::string body = "", std::vector<RequestHeader> headers = {}) {
  return SendRequestArgs{std::move(method), std::move(domain), std::move(endpoint), std::move(body),
                         std::move(headers)};
}

inline RequestHeader row(std::string key, std::string value, bool enabled = true) {
  return RequestHeader{std::move(key), std::move(value), enabled};
}

}  // namespace tarnwick::http::testing
